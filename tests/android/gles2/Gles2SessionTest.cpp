// The device's drawing path, on the desktop: the game session started on the GLES2 platform
// (Gles2Platform.cpp, the file the device build takes) in a window-sized EGL surface of Mesa's,
// then the drawing context lost as a device loses it while the app is away. After the host's
// second renderer initialisation the lobby shows the same pixels: labels, images and the
// render-texture strokes are all back, and the game goes on.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/backends/headless/RecordingAudioEngine.h"
#include "engine/core/Clock.h"
#include "engine/director/Director.h"
#include "hosts/android/jni/GameSession.h"
#include "hosts/android/jni/Platform.h"
#include "tests/engine/backends/gles2/EglTestContext.h"
#include "tests/support/host/RecordingHost.h"

// What the device build's AndroidPlatform.cpp gives besides drawing: a device's log is not part
// of this test.
namespace platform {
void installLog() {}
}  // namespace platform

namespace {

constexpr int kWidth = 480, kHeight = 320;

// What the window shows, bottom row first.
std::vector<unsigned char> windowPixels() {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

std::size_t differingPixels(const std::vector<unsigned char>& a,
                            const std::vector<unsigned char>& b) {
    std::size_t differing = 0;
    for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++differing;
    return differing;
}

TEST(Gles2Session, TheLobbyLooksTheSameAfterTheDrawingContextWasLost) {
    // A pbuffer stands for the device's view, whose context a lost context takes with it.
    EglContext& device = EglContext::shared();
    if (!device.ready() || !device.useSurface(kWidth, kHeight))
        GTEST_SKIP() << "no EGL pbuffer with GLES2 here";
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
    const std::vector<unsigned char> before = windowPixels();
    ASSERT_GT(differingPixels(before, std::vector<unsigned char>(before.size(), 0)), 10000u)
        << "the lobby drew nothing";

    session.enterBackground();  // where a device may lose the context
    ASSERT_TRUE(device.replace());
    session.enterForeground();
    session.reloadSurface(kWidth, kHeight);
    director.drawScene();
    EXPECT_EQ(differingPixels(before, windowPixels()), 0u);

    // A device's view swaps after every frame and keeps nothing of it: a step that changes
    // nothing still leaves the whole lobby in the window.
    const unsigned long long presented = director.getFramesPresented();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);  // what a swap may leave behind
    session.step({});
    EXPECT_EQ(director.getFramesPresented(), presented) << "nothing changed, nothing drawn";
    EXPECT_EQ(differingPixels(before, windowPixels()), 0u);
    session.shutdown();
    engine::setWallClock({});
    std::filesystem::remove_all(data);
}

}  // namespace
