package com.vantorsoft.luckburrow;

import android.content.Context;
import android.opengl.GLSurfaceView;
import android.text.InputType;
import android.view.KeyEvent;
import android.view.MotionEvent;
import android.view.inputmethod.BaseInputConnection;
import android.view.inputmethod.EditorInfo;
import android.view.inputmethod.InputConnection;
import android.view.inputmethod.InputMethodManager;
import java.util.function.Consumer;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * The drawing surface. Its renderer's thread is the game's: the renderer calls the entry points,
 * and touches and the life cycle are queued onto that thread. It draws only when the game has a
 * frame to show (FramePacer): after input, a store event or a new surface, and when the game's
 * next timer is due. While the game edits a text, the platform's keyboard is open and types into
 * it through the view's input connection.
 */
final class GameSurfaceView extends GLSurfaceView {
    private final Runnable delayedFrame = this::requestRender;
    private final FramePacer pacer =
            new FramePacer(
                    new FramePacer.Frames() {
                        @Override
                        public void requestNow() {
                            requestRender();
                        }

                        @Override
                        public void requestAfter(long millis) {
                            removeCallbacks(delayedFrame);
                            postDelayed(delayedFrame, millis);
                        }

                        @Override
                        public void cancelDelayed() {
                            removeCallbacks(delayedFrame);
                        }
                    });

    GameSurfaceView(Context context) {
        super(context);
        setEGLContextClientVersion(2);
        setPreserveEGLContextOnPause(true);
        setRenderer(new GameRenderer(pacer, open -> post(() -> showKeyboard(open))));
        setRenderMode(RENDERMODE_WHEN_DIRTY);
        setFocusable(true);
        setFocusableInTouchMode(true);
    }

    // --- the platform's keyboard ---------------------------------------------------------------

    private boolean keyboardOpen;

    private void showKeyboard(boolean open) {
        keyboardOpen = open;
        InputMethodManager keyboard =
                (InputMethodManager) getContext().getSystemService(Context.INPUT_METHOD_SERVICE);
        if (keyboard == null) return;
        if (open) {
            requestFocus();
            keyboard.showSoftInput(this, InputMethodManager.SHOW_IMPLICIT);
        } else {
            keyboard.hideSoftInputFromWindow(getWindowToken(), 0);
        }
    }

    @Override
    public boolean onCheckIsTextEditor() {
        return true;
    }

    @Override
    public InputConnection onCreateInputConnection(EditorInfo info) {
        info.inputType = InputType.TYPE_CLASS_TEXT;
        info.imeOptions =
                EditorInfo.IME_ACTION_DONE
                        | EditorInfo.IME_FLAG_NO_FULLSCREEN
                        | EditorInfo.IME_FLAG_NO_EXTRACT_UI;
        return new BaseInputConnection(this, false) {
            @Override
            public boolean commitText(CharSequence text, int newCursorPosition) {
                // A line break from the keyboard ends editing as its return key does.
                String[] lines = text.toString().split("\n", -1);
                for (int i = 0; i < lines.length; ++i) {
                    final String line = lines[i];
                    if (!line.isEmpty()) queueInput(() -> GameNatives.nativeTextInsert(line));
                    if (i + 1 < lines.length) queueInput(GameNatives::nativeTextReturn);
                }
                return true;
            }

            @Override
            public boolean deleteSurroundingText(int beforeLength, int afterLength) {
                for (int i = 0; i < beforeLength; ++i) queueInput(GameNatives::nativeTextDelete);
                return true;
            }

            @Override
            public boolean performEditorAction(int editorAction) {
                queueInput(GameNatives::nativeTextReturn);
                return true;
            }

            @Override
            public boolean sendKeyEvent(KeyEvent event) {
                if (event.getAction() != KeyEvent.ACTION_DOWN) return true;
                if (event.getKeyCode() == KeyEvent.KEYCODE_DEL) {
                    queueInput(GameNatives::nativeTextDelete);
                } else if (event.getKeyCode() == KeyEvent.KEYCODE_ENTER) {
                    queueInput(GameNatives::nativeTextReturn);
                }
                return true;
            }
        };
    }

    @Override
    public boolean onKeyPreIme(int keyCode, KeyEvent event) {
        // Back closes an open keyboard: the game's editing ends without return.
        if (keyboardOpen
                && keyCode == KeyEvent.KEYCODE_BACK
                && event.getAction() == KeyEvent.ACTION_UP) {
            keyboardOpen = false;
            queueInput(GameNatives::nativeKeyboardClosed);
        }
        return super.onKeyPreIme(keyCode, event);
    }

    /** The platform's Back, for the game to answer on its thread. */
    void back() {
        queueInput(GameNatives::nativeBack);
    }

    /** Runs action on the game's thread, then draws a frame. */
    void queueInput(Runnable action) {
        queueEvent(action);
        pacer.wake();
    }

    @Override
    public void onPause() {
        pacer.detach();
        queueEvent(GameNatives::nativeOnPause);
        super.onPause();
    }

    @Override
    public void onResume() {
        super.onResume();
        pacer.attach();
        queueInput(GameNatives::nativeOnResume);
    }

    @Override
    public boolean onTouchEvent(MotionEvent event) {
        final int count = event.getPointerCount();
        final int[] ids = new int[count];
        final float[] xs = new float[count];
        final float[] ys = new float[count];
        for (int i = 0; i < count; ++i) {
            ids[i] = event.getPointerId(i);
            xs[i] = event.getX(i);
            ys[i] = event.getY(i);
        }
        final int index = event.getActionIndex();
        final int id = ids[index];
        final float x = xs[index], y = ys[index];
        switch (event.getActionMasked()) {
            case MotionEvent.ACTION_DOWN:
            case MotionEvent.ACTION_POINTER_DOWN:
                queueInput(() -> GameNatives.nativeTouchesBegin(id, x, y));
                return true;
            case MotionEvent.ACTION_MOVE:
                queueInput(() -> GameNatives.nativeTouchesMove(ids, xs, ys));
                return true;
            case MotionEvent.ACTION_UP:
            case MotionEvent.ACTION_POINTER_UP:
                queueInput(() -> GameNatives.nativeTouchesEnd(id, x, y));
                return true;
            case MotionEvent.ACTION_CANCEL:
                queueInput(() -> GameNatives.nativeTouchesCancel(ids, xs, ys));
                return true;
            default:
                return super.onTouchEvent(event);
        }
    }

    private static final class GameRenderer implements GLSurfaceView.Renderer {
        private final FramePacer pacer;
        private final Consumer<Boolean> keyboard;
        private boolean contextIsNew;
        private boolean keyboardWanted;

        GameRenderer(FramePacer pacer, Consumer<Boolean> keyboard) {
            this.pacer = pacer;
            this.keyboard = keyboard;
        }

        @Override
        public void onSurfaceCreated(GL10 unused, EGLConfig config) {
            // A new drawing context: the next size (it always follows) initialises the game in it.
            contextIsNew = true;
        }

        @Override
        public void onSurfaceChanged(GL10 unused, int width, int height) {
            if (contextIsNew) {
                contextIsNew = false;
                GameNatives.nativeInit(width, height);
            } else {
                // The same context at another size: split screen, a resized window.
                GameNatives.nativeResize(width, height);
            }
            pacer.wake();
        }

        @Override
        public void onDrawFrame(GL10 unused) {
            pacer.frameDone(GameNatives.nativeRender());
            // The keyboard follows the game's editing (an edit box focused, then ended).
            boolean wanted = GameNatives.nativeWantsKeyboard();
            if (wanted != keyboardWanted) {
                keyboardWanted = wanted;
                keyboard.accept(wanted);
            }
        }
    }
}
