#pragma once
// One EGL display and GLES2 context for a test or benchmark program, current on the main thread, on
// Mesa's surfaceless platform (no display needed): drawing into framebuffers of the backend's own,
// or into a window-like pbuffer surface; and a lost context, as a device loses it.

#include <EGL/egl.h>
#include <EGL/eglext.h>

class EglContext {
  public:
    static EglContext& shared() {
        static EglContext context;
        return context;
    }
    bool ready() const { return ready_; }
    /// Loses the context as a device does (every object in it goes, its surface too) and makes
    /// a new one current, with a new surface of the old one's size when there was one.
    bool replace() {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
        surface_ = EGL_NO_SURFACE;
        eglDestroyContext(display_, context_);
        const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, version);
        ready_ = context_ != EGL_NO_CONTEXT &&
                 eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
        if (ready_ && surfaceWidth_ > 0) ready_ = useSurface(surfaceWidth_, surfaceHeight_);
        return ready_;
    }
    /// Draws into a window-like surface of width × height pixels (a pbuffer) from now on, or
    /// into none again (0 × 0); false when the driver gives none.
    bool useSurface(int width, int height) {
        if (surface_ != EGL_NO_SURFACE) {
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
            eglDestroySurface(display_, surface_);
            surface_ = EGL_NO_SURFACE;
        }
        surfaceWidth_ = width;
        surfaceHeight_ = height;
        if (width == 0) return true;
        const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        surface_ = eglCreatePbufferSurface(display_, config_, size);
        return surface_ != EGL_NO_SURFACE &&
               eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE;
    }

  private:
    EglContext() {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        display_ = getPlatformDisplay ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA,
                                                           EGL_DEFAULT_DISPLAY, nullptr)
                                      : EGL_NO_DISPLAY;
        if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr)) return;
        const EGLint attributes[] = {EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_ES2_BIT,
                                     EGL_SURFACE_TYPE,
                                     EGL_PBUFFER_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_ALPHA_SIZE,
                                     8,
                                     EGL_NONE};
        EGLint configs = 0;
        if (!eglChooseConfig(display_, attributes, &config_, 1, &configs) || configs == 0) {
            const EGLint any[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
            if (!eglChooseConfig(display_, any, &config_, 1, &configs) || configs == 0) return;
        }
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, version);
        if (context_ == EGL_NO_CONTEXT) return;
        ready_ = eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
    }
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLConfig config_ = nullptr;
    EGLContext context_ = EGL_NO_CONTEXT;
    EGLSurface surface_ = EGL_NO_SURFACE;
    int surfaceWidth_ = 0, surfaceHeight_ = 0;
    bool ready_ = false;
};
