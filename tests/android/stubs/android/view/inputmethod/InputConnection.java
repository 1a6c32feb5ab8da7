package android.view.inputmethod;

import android.view.KeyEvent;

/** The part of Android's InputConnection the glue uses. */
public interface InputConnection {
    boolean commitText(CharSequence text, int newCursorPosition);

    boolean deleteSurroundingText(int beforeLength, int afterLength);

    boolean performEditorAction(int editorAction);

    boolean sendKeyEvent(KeyEvent event);
}
