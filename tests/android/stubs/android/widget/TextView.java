package android.widget;

import android.content.Context;
import android.view.View;

/** The part of Android's TextView the glue uses. */
public class TextView extends View {
    public TextView(Context context) {
        super(context);
    }

    public void setText(CharSequence text) {}

    public void setGravity(int gravity) {}
}
