// The device's drawing path, on the desktop: the game session started on the GLES2 platform
// (Gles2Platform.cpp, the file the device build takes) in a window-sized EGL surface of Mesa's,
// then the drawing context lost as a device loses it while the app is away. After the host's
// second renderer initialisation the lobby shows the same pixels: labels, images and the
// render-texture strokes are all back, and the game goes on.

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/backends/headless/RecordingAudioEngine.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "hosts/android/jni/GameSession.h"
#include "hosts/android/jni/Platform.h"
#include "tests/support/host/RecordingHost.h"

// What the device build's AndroidPlatform.cpp gives besides drawing: a device's log is not part
// of this test.
namespace platform {
void installLog() {}
}  // namespace platform

namespace {

constexpr int kWidth = 480, kHeight = 320;

// A pbuffer surface with a GLES2 context on Mesa's surfaceless platform: the surface a device's
// view would give, which a lost context takes with it.
class DeviceSurface {
  public:
    DeviceSurface() {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay == nullptr) return;
        display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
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
        if (!eglChooseConfig(display_, attributes, &config_, 1, &configs) || configs == 0) return;
        eglBindAPI(EGL_OPENGL_ES_API);
        ready_ = make();
    }
    ~DeviceSurface() { lose(); }
    DeviceSurface(const DeviceSurface&) = delete;
    DeviceSurface& operator=(const DeviceSurface&) = delete;

    bool ready() const { return ready_; }
    /// The context and its surface go, and new ones are made current.
    bool replace() {
        lose();
        ready_ = make();
        return ready_;
    }
    /// What the surface shows, bottom row first.
    std::vector<unsigned char> pixels() const {
        std::vector<unsigned char> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

  private:
    bool make() {
        const EGLint size[] = {EGL_WIDTH, kWidth, EGL_HEIGHT, kHeight, EGL_NONE};
        surface_ = eglCreatePbufferSurface(display_, config_, size);
        const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, version);
        return surface_ != EGL_NO_SURFACE && context_ != EGL_NO_CONTEXT &&
               eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE;
    }
    void lose() {
        if (display_ == EGL_NO_DISPLAY) return;
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
        if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
        context_ = EGL_NO_CONTEXT;
        surface_ = EGL_NO_SURFACE;
    }

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLConfig config_ = nullptr;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
    bool ready_ = false;
};

std::size_t differingPixels(const std::vector<unsigned char>& a,
                            const std::vector<unsigned char>& b) {
    std::size_t differing = 0;
    for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++differing;
    return differing;
}

TEST(Gles2Session, TheLobbyLooksTheSameAfterTheDrawingContextWasLost) {
    DeviceSurface device;
    if (!device.ready()) GTEST_SKIP() << "no EGL pbuffer with GLES2 here";
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("lb-gles2-session-" + std::to_string(getpid()));
    std::filesystem::remove_all(data);
    GameSession session;
    HostServices services;  // recorded sound, no HTTP
    services.host = std::make_shared<testhost::RecordingHost>();
    services.audio = std::make_shared<engine::RecordingAudioEngine>();
    session.begin(std::move(services));  // resets the process, its clock too
    engine::setWallClock([] { return 1.8e9; });
    session.setDirectories(data.string(), std::string(LB_SOURCE_DIR) + "/assets");
    ASSERT_TRUE(session.start(kWidth, kHeight));
    for (int i = 0; i < 8; ++i) session.step({});  // the lobby, settled
    engine::Director& director = engine::Director::shared();
    director.drawScene();
    const std::vector<unsigned char> before = device.pixels();
    ASSERT_GT(differingPixels(before, std::vector<unsigned char>(before.size(), 0)), 10000u)
        << "the lobby drew nothing";

    session.enterBackground();  // where a device may lose the context
    ASSERT_TRUE(device.replace());
    session.enterForeground();
    session.reloadSurface(kWidth, kHeight);
    director.drawScene();
    EXPECT_EQ(differingPixels(before, device.pixels()), 0u);

    // A device's view swaps after every frame and keeps nothing of it: a step that changes
    // nothing still leaves the whole lobby in the window.
    const unsigned long long presented = director.getFramesPresented();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);  // what a swap may leave behind
    session.step({});
    EXPECT_EQ(director.getFramesPresented(), presented) << "nothing changed, nothing drawn";
    EXPECT_EQ(differingPixels(before, device.pixels()), 0u);
    session.shutdown();
    engine::setWallClock({});
    std::filesystem::remove_all(data);
}

}  // namespace
