#pragma once
// The desktop host: sets up the player's data folder, the stores, the random source and the
// HTTP client; opens a window (or an offscreen software renderer) and the audio; launches the
// game; then runs the frame loop (fixed 1/60 s steps from an accumulator, vsync) or plays a
// script. Window and input events reach the game as touches, text, keys and life-cycle events.
// Depends on the SDL backend, the game and the desktop's local host store.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/backends/gles2window/Gles2Window.h"
#include "engine/backends/sdl/SdlEvents.h"
#include "engine/scene/KeyNavigation.h"
#include "hosts/desktop/DesktopOptions.h"
#include "hosts/desktop/FixedStepper.h"
#include "hosts/desktop/ScriptRunner.h"
#include "hosts/desktop/StartScenes.h"

namespace engine {
class SdlAudioEngine;
class SdlRenderBackend;
class SdlWindow;
}  // namespace engine

class DataFolderLock;
class GameApp;

/// The exit statuses of `luckburrow`.
enum ExitStatus {
    kExitOk = 0,
    kExitFailure = 1,       ///< the game could not start, or crashed
    kExitUsage = 2,         ///< a wrong command line or script
    kExitMissingAsset = 3,  ///< a scripted run met a missing asset
};

class DesktopHost : public engine::SdlEventSink, public ScriptHost {
  public:
    DesktopHost(DesktopOptions options, StartScenes scenes);
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    /// Runs the game to its end; returns the exit status (messages go to stderr).
    int run();

    // SdlEventSink
    void touchesBegan(const std::vector<engine::TouchPoint>& touches) override;
    void touchesMoved(const std::vector<engine::TouchPoint>& touches) override;
    void touchesEnded(const std::vector<engine::TouchPoint>& touches) override;
    void touchesCancelled(const std::vector<engine::TouchPoint>& touches) override;
    void textTyped(const std::string& text) override;
    void keyPressed(engine::HostKey key) override;
    void enteredBackground() override { enterBackground(); }
    void enteringForeground() override { enterForeground(); }
    void surfaceResized() override;
    void surfaceExposed() override;
    void renderDeviceReset() override;
    void quitRequested() override { quit_ = true; }

    // ScriptHost
    void stepFrames(int frames) override;
    double frameInterval() const override;
    void touchBegan(int id, engine::Point at) override;
    void touchMoved(int id, engine::Point at) override;
    void touchEnded(int id, engine::Point at) override;
    bool typeText(const std::string& text) override;
    void pressKey(engine::HostKey key) override;
    bool saveScreenshot(const std::string& path) override;
    bool saveDump(const std::string& path) override;
    bool setNextStops(const std::array<int, 5>& stops) override;
    void enterBackground() override;
    void enterForeground() override;
    bool hasEnded() const override;
    size_t pendingRequests() const override;
    void waitForReply(double maxSeconds) override;

  private:
    engine::KeyNavigation keys_;  // Tab, the arrows, Return and Escape over the screen
    int prepareData();
    int openGraphics();
    void openAudio();
    int launch();
    int runWindow();
    void shutdown();
    // Handles the window's events; returns how many there were.
    int pumpEvents();
    // hostQuiet: no event reached the game since the last step (see Director::step).
    void stepOnce(bool draw, bool hostQuiet = false);
    void waitForNextStep(const FixedStepper& stepper);
    // After a quiet step (Director::quietSecondsAhead): sleeps until a callback is due or an
    // event comes, then runs the steps the time asks for before the events are read.
    void sleepWhileQuiet(FixedStepper& stepper, std::uint64_t& last);
    // Opens the window and its backend: GLES2 when asked and it starts, by default only where
    // its renderer is not a software one; else SDL's software renderer. false: no window, or
    // no backend for it (then window_ is set).
    bool openWindowAndRenderer();
    // A software window's draw threads for its surface's size (engine::windowDrawThreads).
    void fitDrawThreads();
    void pressSpinButton();
    engine::Point windowToDesign(float x, float y) const;
    void reportFps(int frames, double seconds);
    // With --real-time: sleeps until the next scripted frame is due by the wall clock.
    void waitForScriptFrame();

    DesktopOptions options_;
    StartScenes scenes_;
    std::unique_ptr<DataFolderLock> dataLock_;  // held for the whole run: one game per folder
    std::unique_ptr<engine::SdlWindow> window_;
    std::shared_ptr<engine::SurfaceRenderBackend> backend_;
    std::shared_ptr<engine::SdlRenderBackend> software_;  // the window's, when it draws in software
    std::unique_ptr<engine::Gles2Window> gles2_;  // the window's GLES2 context, when it draws
    std::shared_ptr<engine::SdlAudioEngine> audio_;
    std::unique_ptr<engine::SdlEventTranslator> translator_;
    std::unique_ptr<GameApp> app_;
    bool inBackground_ = false;
    bool quit_ = false;
    std::uint64_t scriptClockStart_ = 0;  // performance counter at the first paced frame
    std::uint64_t pacedFrames_ = 0;
};
