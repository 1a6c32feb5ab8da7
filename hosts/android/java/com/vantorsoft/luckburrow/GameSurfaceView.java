package com.vantorsoft.luckburrow;

import android.content.Context;
import android.opengl.GLSurfaceView;
import android.view.MotionEvent;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * The drawing surface. Its renderer's thread is the game's: the renderer calls the entry points,
 * and touches and the life cycle are queued onto that thread.
 */
final class GameSurfaceView extends GLSurfaceView {
    GameSurfaceView(Context context) {
        super(context);
        setEGLContextClientVersion(2);
        setPreserveEGLContextOnPause(true);
        setRenderer(new GameRenderer());
    }

    @Override
    public void onPause() {
        queueEvent(GameNatives::nativeOnPause);
        super.onPause();
    }

    @Override
    public void onResume() {
        super.onResume();
        queueEvent(GameNatives::nativeOnResume);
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
                queueEvent(() -> GameNatives.nativeTouchesBegin(id, x, y));
                return true;
            case MotionEvent.ACTION_MOVE:
                queueEvent(() -> GameNatives.nativeTouchesMove(ids, xs, ys));
                return true;
            case MotionEvent.ACTION_UP:
            case MotionEvent.ACTION_POINTER_UP:
                queueEvent(() -> GameNatives.nativeTouchesEnd(id, x, y));
                return true;
            case MotionEvent.ACTION_CANCEL:
                queueEvent(() -> GameNatives.nativeTouchesCancel(ids, xs, ys));
                return true;
            default:
                return super.onTouchEvent(event);
        }
    }

    private static final class GameRenderer implements GLSurfaceView.Renderer {
        private boolean contextIsNew;

        @Override
        public void onSurfaceCreated(GL10 unused, EGLConfig config) {
            // A new drawing context: the next size (it always follows) initialises the game in it.
            contextIsNew = true;
        }

        @Override
        public void onSurfaceChanged(GL10 unused, int width, int height) {
            if (!contextIsNew) return;
            contextIsNew = false;
            GameNatives.nativeInit(width, height);
        }

        @Override
        public void onDrawFrame(GL10 unused) {
            GameNatives.nativeRender();
        }
    }
}
