package com.vantorsoft.luckburrow;

import android.content.Context;
import android.opengl.GLSurfaceView;
import android.view.MotionEvent;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * The drawing surface. Its renderer's thread is the game's: the renderer calls the entry points,
 * and touches and the life cycle are queued onto that thread. It draws only when the game has a
 * frame to show (FramePacer): after input, a store event or a new surface, and when the game's
 * next timer is due.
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
        setRenderer(new GameRenderer(pacer));
        setRenderMode(RENDERMODE_WHEN_DIRTY);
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
        private boolean contextIsNew;

        GameRenderer(FramePacer pacer) {
            this.pacer = pacer;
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
        }
    }
}
