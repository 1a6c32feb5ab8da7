#include "hosts/desktop/DesktopHost.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/audio/AudioEngine.h"
#include "engine/backends/sdl/SdlAudioEngine.h"
#include "engine/backends/sdl/SdlRenderBackend.h"
#include "engine/backends/sdl/SdlSystem.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/base/Log.h"
#include "engine/core/Assets.h"
#include "engine/core/Random.h"
#include "engine/core/TextInput.h"
#include "engine/director/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/io/KeyValueStore.h"
#include "engine/net/CurlHttpClient.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Menu.h"
#include "game/app/GameApp.h"
#include "game/app/GameSettingsLoader.h"
#include "game/app/WayBack.h"
#include "game/slot/Outcomes.h"
#include "hosts/desktop/DataFolderLock.h"
#include "hosts/desktop/FixedStepper.h"
#include "hosts/desktop/GlProbe.h"
#include "hosts/desktop/InstalledPaths.h"
#include "hosts/desktop/OutputFile.h"
#include "hosts/desktop/SceneDump.h"
#include "hosts/desktop/SoundDevice.h"
#include "hosts/desktop/store/DesktopHostStore.h"
#include "version/Version.h"

namespace {

constexpr char kTitle[] = "Luck Burrow";
/// The window's icon, in the asset folder.
constexpr char kWindowIcon[] = "icons/luckburrow-64.png";
/// The game's saved values, in the data folder.
constexpr char kUserDefaultsFile[] = "user_defaults.sqlite";
/// At most this many steps run to catch up after a stall; the rest of the time is dropped.
constexpr int kMaxCatchUpSteps = 5;
/// The longest sleep over quiet steps (then at most this many seconds of them run at once).
constexpr double kMaxQuietSleep = 1.0;
/// The touch id the Space key presses the spin button with.
constexpr int kKeyTouchId = 2000;

void say(const std::string& message) { std::fprintf(stderr, "luckburrow: %s\n", message.c_str()); }

}  // namespace

DesktopHost::DesktopHost(DesktopOptions options, StartScenes scenes)
    : options_(std::move(options)), scenes_(std::move(scenes)) {}

DesktopHost::~DesktopHost() { shutdown(); }

// --- start -------------------------------------------------------------------------------------

int DesktopHost::run() {
    engine::log("%s", lb::versionLine("luckburrow").c_str());
    if (options_.start == DesktopOptions::Start::Machine && !scenes_.machine) {
        say("--start machine: the host was given no slot scene to open");
        return kExitFailure;
    }
    ParsedScript parsed;
    if (!options_.scriptPath.empty()) {
        std::optional<std::string> text =
            engine::FileUtils::shared().readFile(options_.scriptPath, 1u << 20);
        if (!text) {
            say("cannot read the script \"" + options_.scriptPath + "\"");
            return kExitUsage;
        }
        parsed = parseScript(*text);
        if (!parsed.error.empty()) {
            say(options_.scriptPath + ": " + parsed.error);
            return kExitUsage;
        }
    }
    if (int status = prepareData(); status != kExitOk) return status;
    if (int status = openGraphics(); status != kExitOk) return status;
    openAudio();
    if (int status = launch(); status != kExitOk) return status;

    if (options_.scriptPath.empty()) {
        const int status = runWindow();
        enterBackground();  // leaving saves the player's progress, as the background does
        return status;
    }
    const ScriptOutcome outcome = [&] {
        const Uint64 start = SDL_GetPerformanceCounter();
        const unsigned long long frames = engine::Director::shared().getTotalFrames();
        ScriptOutcome result = ::runScript(parsed.commands, *this);
        if (options_.showFps) {
            const double seconds = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                                   static_cast<double>(SDL_GetPerformanceFrequency());
            reportFps(static_cast<int>(engine::Director::shared().getTotalFrames() - frames),
                      seconds);
        }
        return result;
    }();
    enterBackground();
    if (outcome.status != ScriptOutcome::kFinished) {
        say(options_.scriptPath + ": " + outcome.message);
        return outcome.status == ScriptOutcome::kMissingAsset ? kExitMissingAsset : kExitUsage;
    }
    return kExitOk;
}

namespace {

/// Outcomes and cosmetics each get a stream of their own from the one seed, so the stops of
/// spin N do not depend on how the spins before it were played or shown.
void seedRandomStreams(uint64_t seed) {
    constexpr uint64_t kCosmeticStream = 0x636F736D65746963ull;
    outcomeStream().setSource(std::make_shared<engine::SeededRandomSource>(seed));
    engine::setRandomSource(std::make_shared<engine::SeededRandomSource>(seed ^ kCosmeticStream));
}

}  // namespace

int DesktopHost::prepareData() {
    // The settings file lives in the data folder, so the folder is chosen before they load.
    // An installed game finds its assets beside its binary; a build tree uses the build's default.
    GameSettings::install(loadGameSettings(options_.dataDir, installedAssetRoot(programFolder())));
    const GameSettings& settings = GameSettings::current();
    engine::log("assets: %s", settings.assetRoot.c_str());
    if (!engine::FileUtils::makeDirectories(settings.dataDir)) {
        say("cannot make the data folder \"" + settings.dataDir + "\"");
        return kExitFailure;
    }
    // Before any file of the folder is opened, and kept until the host goes.
    std::string refused;
    dataLock_ = DataFolderLock::take(settings.dataDir, &refused);
    if (!dataLock_) {
        say(refused);
        return kExitFailure;
    }
    engine::FileUtils::shared().setAssetRoot(settings.assetRoot);
    if (options_.seed) seedRandomStreams(*options_.seed);
    engine::setUserDefaults(engine::openSqliteStore(settings.dataDir + "/" + kUserDefaultsFile));
    auto hostStore = std::make_shared<DesktopHostStore>(
        settings.dataDir, HostCatalogue::load(DesktopHostStore::kCatalogueFileName));
    hostStore->setTraceCalls(options_.verbose);
    hostStore->setQuitHandler([this] { quit_ = true; });
    setHostBackend(hostStore);
    engine::HttpClientOptions http;
    http.caFile = settings.caFile;
    engine::setHttpClient(engine::createCurlHttpClient(http));
    return kExitOk;
}

int DesktopHost::openGraphics() {
    if (options_.offscreen) {
        // No display, no sound card: SDL's dummy drivers, and pixels from the software renderer.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        backend_ = engine::SdlRenderBackend::createOffscreen(options_.width, options_.height);
        if (!backend_) return kExitFailure;
        backend_->setFrameDrawingSuspended(true);  // frames are drawn for screenshots only
    } else {
        if (!openWindowAndRenderer()) {
            if (window_) return kExitFailure;
            say("no display to open a window on; to play without one, run a script offscreen:\n"
                "  luckburrow --offscreen --script FILE");
            return kExitFailure;
        }
        window_->setIcon(engine::FileUtils::shared().fullPathForFilename(kWindowIcon));
        translator_ = std::make_unique<engine::SdlEventTranslator>(
            *this, [this](float x, float y) { return windowToDesign(x, y); });
        const engine::Size size = window_->windowSize();
        translator_->setWindowSize(size.width, size.height);
        fitDrawThreads();
    }
    engine::Director& director = engine::Director::shared();
    director.setRenderBackend(backend_);
    const engine::Size output = backend_->outputSize();
    director.setFrameSize(output.width, output.height);

    if (window_) {
        // The edit box's keyboard: SDL's text input, which opens the platform's on-screen
        // keyboard where there is one; the desktop's keys stand in for it everywhere else.
        SDL_StopTextInput();
        engine::TextInput::shared().setKeyboardListener([](bool open) {
            if (open)
                SDL_StartTextInput();
            else
                SDL_StopTextInput();
        });
    }
    return kExitOk;
}

void DesktopHost::openAudio() {
    // Without any sound device SDL's ALSA driver prints a screen of errors before it gives up;
    // SDL's dummy audio plays silently instead, said in one line. A driver the user chose stays.
    if (!options_.offscreen && std::getenv("SDL_AUDIODRIVER") == nullptr &&
        !soundDeviceLikely(SoundPlaces::ofThisMachine())) {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        engine::log("audio: no sound device; sounds are silent (SDL's dummy audio)");
    }
    audio_ = std::make_shared<engine::SdlAudioEngine>();
    engine::setAudioEngine(audio_);
}

int DesktopHost::launch() {
    if (options_.start == DesktopOptions::Start::Machine) {
        const int bet = options_.betIndex;
        const bool tournament = options_.tournament;
        auto machine = scenes_.machine;
        GameApp::hooks().firstScene = [machine, bet, tournament] {
            return machine(bet, tournament);
        };
    }
    app_ = std::make_unique<GameApp>();
    if (app_->run() != 0) {
        say("the game did not launch (see the log above)");
        return kExitFailure;
    }
    return kExitOk;
}

void DesktopHost::shutdown() {
    engine::Director& director = engine::Director::shared();
    if (app_) director.end();
    engine::setHttpClient(nullptr);
    engine::TextInput::shared().setKeyboardListener(nullptr);
    director.purge();
    director.setRenderBackend(nullptr);
    app_.reset();
    engine::setAudioEngine(nullptr);
    audio_.reset();
    translator_.reset();
    software_.reset();
    backend_.reset();
    gles2_.reset();
    window_.reset();
    engine::userDefaults().flush();
    engine::stopSdl();
}

// --- the window's loop
// -----------------------------------------------------------------------------

int DesktopHost::runWindow() {
    engine::Director& director = engine::Director::shared();
    FixedStepper stepper(director.getAnimationInterval(), kMaxCatchUpSteps);
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter(), fpsStart = last;
    int fpsFrames = 0;
    bool eventsSinceStep = true;
    while (!quit_ && !director.isEnded()) {
        if (pumpEvents() > 0) eventsSinceStep = true;
        const Uint64 now = SDL_GetPerformanceCounter();
        const double elapsed = static_cast<double>(now - last) / frequency;
        last = now;
        if (inBackground_) {
            eventsSinceStep = true;
            stepper.reset();
            SDL_WaitEventTimeout(nullptr, 100);  // nothing to draw until the window is back
            continue;
        }
        const int steps = stepper.advance(elapsed);
        if (steps == 0) {
            if (!eventsSinceStep && director.quietSecondsAhead() > director.getAnimationInterval())
                sleepWhileQuiet(stepper, last);
            else
                waitForNextStep(stepper);
            continue;
        }
        // Catch-up steps tick the world without drawing; the last one draws (and waits for vsync).
        for (int i = 0; i < steps; ++i) {
            stepOnce(i + 1 == steps, !eventsSinceStep);
            eventsSinceStep = false;
        }
        ++fpsFrames;
        const double sinceReport = static_cast<double>(now - fpsStart) / frequency;
        if (options_.showFps && sinceReport >= 1) {
            reportFps(fpsFrames, sinceReport);
            fpsFrames = 0;
            fpsStart = now;
        }
    }
    return kExitOk;
}

void DesktopHost::waitForNextStep(const FixedStepper& stepper) {
    // Idle frames present nothing, so vsync no longer paces the loop: sleep until the next step
    // is due, waking at once for input or an exposed window. Rounded up to whole milliseconds,
    // so that one wait reaches it (rounded down, most steps took a second wait of 1 ms).
    const double due = engine::Director::shared().getAnimationInterval() - stepper.pending();
    SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(std::ceil(due * 1000))));
}

void DesktopHost::sleepWhileQuiet(FixedStepper& stepper, std::uint64_t& last) {
    // Nothing changes on screen until the step that runs the next callback: sleep until it is
    // due. Its steps then run as they would have one by one (the events that woke the loop, if
    // any, are read after them, as they came after them).
    engine::Director& director = engine::Director::shared();
    const double interval = director.getAnimationInterval();
    const double quiet = std::min(director.quietSecondsAhead(), kMaxQuietSleep);
    const double due = std::ceil(quiet / interval) * interval - stepper.pending();
    SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(std::ceil(due * 1000))));
    const Uint64 now = SDL_GetPerformanceCounter();
    const double elapsed =
        static_cast<double>(now - last) / static_cast<double>(SDL_GetPerformanceFrequency());
    last = now;
    const int steps = stepper.advance(elapsed, static_cast<int>(kMaxQuietSleep / interval) + 2);
    for (int i = 0; i < steps; ++i) stepOnce(i + 1 == steps, true);
}

void DesktopHost::stepOnce(bool draw, bool hostQuiet) {
    backend_->setFrameDrawingSuspended(!draw);
    engine::Director::shared().step(static_cast<float>(frameInterval()), hostQuiet);
}

int DesktopHost::pumpEvents() {
    if (!translator_) return 0;
    int handled = 0;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        translator_->handle(event);
        ++handled;
    }
    return handled;
}

void DesktopHost::reportFps(int frames, double seconds) {
    const double fps = seconds > 0 ? frames / seconds : 0;
    char line[96];
    std::snprintf(line, sizeof line, "%.1f frames per second", fps);
    engine::log("fps: %s (%d frames in %.2f s)", line, frames, seconds);
    if (window_) window_->setTitle(std::string(kTitle) + " - " + line);
}

engine::Point DesktopHost::windowToDesign(float x, float y) const {
    // Mouse positions are in window units; the surface may have more pixels (high density).
    const engine::Size window = window_ ? window_->windowSize() : engine::Size(1, 1);
    const engine::Size output = backend_->outputSize();
    const float sx = window.width > 0 ? output.width / window.width : 1;
    const float sy = window.height > 0 ? output.height / window.height : 1;
    return engine::Director::shared().convertToDesign(engine::Point(x * sx, y * sy));
}

// --- events --------------------------------------------------------------------------------------

void DesktopHost::touchesBegan(const std::vector<engine::TouchPoint>& touches) {
    engine::Director::shared().getTouchDispatcher().touchesBegan(touches);
}

void DesktopHost::touchesMoved(const std::vector<engine::TouchPoint>& touches) {
    engine::Director::shared().getTouchDispatcher().touchesMoved(touches);
}

void DesktopHost::touchesEnded(const std::vector<engine::TouchPoint>& touches) {
    engine::Director::shared().getTouchDispatcher().touchesEnded(touches);
}

void DesktopHost::touchesCancelled(const std::vector<engine::TouchPoint>& touches) {
    engine::Director::shared().getTouchDispatcher().touchesCancelled(touches);
}

void DesktopHost::textTyped(const std::string& text) {
    if (engine::TextInput::shared().isEditing()) engine::TextInput::shared().insertText(text);
}

void DesktopHost::keyPressed(engine::HostKey key) {
    engine::TextInput& input = engine::TextInput::shared();
    switch (key) {
        case engine::HostKey::Space:
            // While editing, the space arrives as text.
            if (!input.isEditing()) pressSpinButton();
            break;
        case engine::HostKey::Return:
            // Typing, Return ends the text; else it presses the focused button or answers the
            // top dialog.
            if (input.isEditing()) {
                input.pressReturn();
            } else {
                keys_.press(engine::NavKey::Confirm);
            }
            break;
        case engine::HostKey::Backspace:
            input.deleteBackward();
            break;
        case engine::HostKey::Escape:
            // Typing, Escape ends the text; else it is the way back, as Android's Back key.
            if (input.isEditing()) {
                input.closeKeyboard();
            } else {
                goBack(keys_);
            }
            break;
        case engine::HostKey::FullScreen:
            if (window_) window_->toggleFullScreen();
            break;
        case engine::HostKey::Tab:
        case engine::HostKey::Down:
            keys_.press(engine::NavKey::Next);
            break;
        case engine::HostKey::BackTab:
        case engine::HostKey::Up:
            keys_.press(engine::NavKey::Previous);
            break;
        case engine::HostKey::Left:
            keys_.press(engine::NavKey::Left);
            break;
        case engine::HostKey::Right:
            keys_.press(engine::NavKey::Right);
            break;
    }
}

void DesktopHost::pressSpinButton() {
    engine::MenuItem* item = scenes_.spinButton ? scenes_.spinButton() : nullptr;
    if (item == nullptr || !item->isEnabled() || !item->isVisibleInTree()) return;
    // A tap on its centre, so whatever covers the button (a dialog) stops it as it stops a finger.
    const engine::Size size = item->getContentSize();
    const engine::Point centre =
        item->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2));
    engine::TouchDispatcher& touches = engine::Director::shared().getTouchDispatcher();
    touches.touchBegan(kKeyTouchId, centre);
    touches.touchEnded(kKeyTouchId, centre);
}

bool DesktopHost::openWindowAndRenderer() {
    using Renderer = DesktopOptions::Renderer;
    const int w = options_.width, h = options_.height;
    std::string why = " (--renderer software)";
    bool tryGles2 = options_.renderer != Renderer::Software;
    const auto drawsOnTheProcessor = [&why](const std::string& gl) {
        why = ": OpenGL's renderer here, " + gl +
              ", draws on the processor and costs more (--renderer gles2 uses it anyway)";
    };
    if (options_.renderer == Renderer::Default) {
        // Asked in a process of its own: a window that then draws in software loads no driver.
        const std::optional<std::string> gl = probeGlRenderer();
        if (gl && engine::Gles2Window::drawsInSoftware(*gl)) {
            drawsOnTheProcessor(*gl);
            tryGles2 = false;
        }
    }
    if (tryGles2) {
        why = " (no GLES2 context here)";
        // Hidden until the renderer is chosen: a window that keeps no GL context is opened anew
        // without one.
        window_ = engine::SdlWindow::open(kTitle, w, h, true, true);
        if (window_) gles2_ = engine::Gles2Window::create(window_->handle(), true);
        if (gles2_) {
            const std::string gl = gles2_->rendererName();
            if (options_.renderer == Renderer::Gles2 || !engine::Gles2Window::drawsInSoftware(gl)) {
                gles2_->backend()->setKeepLastFrame(!options_.scriptPath.empty());
                backend_ = gles2_->backend();
                window_->show();
                engine::log("window: drawing with gles2 (OpenGL renderer: %s)", gl.c_str());
                return true;
            }
            drawsOnTheProcessor(gl);
        }
        gles2_.reset();
        window_.reset();
    }
    // The software renderer: by request, because GLES2 does not start here, or cheaper here.
    window_ = engine::SdlWindow::open(kTitle, w, h);
    if (!window_) return false;
    auto software = engine::SdlRenderBackend::createForWindow(window_->handle());
    if (!software) return false;
    software->setKeepLastFrame(!options_.scriptPath.empty());
    engine::log("window: drawing with SDL's %s renderer%s%s", software->rendererName(),
                software->drawsOnFastPaths() ? " into the window's surface" : "", why.c_str());
    backend_ = software;
    software_ = software;
    return true;
}

void DesktopHost::fitDrawThreads() {
    if (software_ && software_->drawsOnFastPaths())
        software_->limitDrawThreads(engine::windowDrawThreads(software_->outputSize()));
}

void DesktopHost::surfaceResized() {
    if (gles2_) gles2_->updateSize();
    const engine::Size output = backend_->outputSize();
    engine::Director::shared().setFrameSize(output.width, output.height);
    fitDrawThreads();
    if (window_ && translator_) {
        const engine::Size size = window_->windowSize();
        translator_->setWindowSize(size.width, size.height);
    }
}

void DesktopHost::surfaceExposed() {
    // While the game is paused nothing steps, so the window is drawn from here.
    if (!inBackground_) {
        engine::Director::shared().redrawNextFrame();
        return;
    }
    backend_->setFrameDrawingSuspended(false);
    engine::Director::shared().drawScene();
}

void DesktopHost::renderDeviceReset() {
    engine::log("render device reset: re-creating every texture");
    backend_->recreateTextures();
}

void DesktopHost::enterBackground() {
    if (inBackground_ || !app_) return;
    inBackground_ = true;
    app_->applicationDidEnterBackground();
}

void DesktopHost::enterForeground() {
    if (!inBackground_ || !app_) return;
    inBackground_ = false;
    app_->applicationWillEnterForeground();
}

// --- scripts
// ---------------------------------------------------------------------------------------

double DesktopHost::frameInterval() const {
    return engine::Director::shared().getAnimationInterval();
}

bool DesktopHost::hasEnded() const { return quit_ || engine::Director::shared().isEnded(); }

void DesktopHost::waitForScriptFrame() {
    const auto frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    if (pacedFrames_ == 0) scriptClockStart_ = SDL_GetPerformanceCounter();
    const double due = static_cast<double>(pacedFrames_) * frameInterval();
    pacedFrames_ += 1;
    const double now =
        static_cast<double>(SDL_GetPerformanceCounter() - scriptClockStart_) / frequency;
    if (due > now) SDL_Delay(static_cast<Uint32>((due - now) * 1000));
}

void DesktopHost::stepFrames(int frames) {
    for (int i = 0; i < frames && !hasEnded(); ++i) {
        if (options_.realTime) waitForScriptFrame();
        pumpEvents();
        // Offscreen, frames are drawn only for screenshots; a window shows every one.
        stepOnce(!options_.offscreen);
    }
}

size_t DesktopHost::pendingRequests() const {
    engine::HttpClient* http = engine::httpClient();
    return http ? http->pendingCount() : 0;
}

void DesktopHost::waitForReply(double maxSeconds) {
    if (engine::HttpClient* http = engine::httpClient()) http->waitForCompletions(maxSeconds);
}

void DesktopHost::touchBegan(int id, engine::Point at) { touchesBegan({{id, at}}); }
void DesktopHost::touchMoved(int id, engine::Point at) { touchesMoved({{id, at}}); }
void DesktopHost::touchEnded(int id, engine::Point at) { touchesEnded({{id, at}}); }

bool DesktopHost::typeText(const std::string& text) {
    if (!engine::TextInput::shared().isEditing()) return false;
    engine::TextInput::shared().insertText(text);
    return true;
}

void DesktopHost::pressKey(engine::HostKey key) { keyPressed(key); }

bool DesktopHost::saveScreenshot(const std::string& path) {
    const bool suspended = backend_->isFrameDrawingSuspended();
    backend_->setFrameDrawingSuspended(false);
    engine::Director::shared().drawScene();
    backend_->setFrameDrawingSuspended(suspended);
    return mayReplaceFile(path, "shot") && backend_->saveFramePng(path);
}

bool DesktopHost::setNextStops(const std::array<int, 5>& stops) {
    if (!options_.offscreen) return false;
    outcomeStream().setNextStops(stops);
    return true;
}

bool DesktopHost::saveDump(const std::string& path) {
    return mayReplaceFile(path, "dump") &&
           engine::FileUtils::writeFileAtomically(
               path, dumpSceneGraph(engine::Director::shared()) + "\n");
}
