/*
 * Runs one game from library load to unload: installs the host's services and settings, launches
 * the game, then feeds it frames, store events, touches, keys and pauses. The order is begin,
 * setDirectories (start calls it if it was left out), start, then any number of steps and input
 * calls, and shutdown. Input and surface changes do not draw; they set stirred_, which makes the
 * next step a full one instead of a quiet one. The time of the last step and the answer it gave
 * let the following step make up for a wait.
 */
#include "hosts/android/jni/GameSession.h"

#include <chrono>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/TextInput.h"
#include "engine/director/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/io/KeyValueStore.h"
#include "engine/net/WorkerHttpClient.h"
#include "engine/scene/Menu.h"
#include "engine/scene/TextureCache.h"
#include "game/app/Composition.h"
#include "game/app/GameApp.h"
#include "game/app/GameSettingsLoader.h"
#include "game/app/WayBack.h"
#include "game/context/GameSettings.h"
#include "game/host/HostBackend.h"
#include "game/host/HostStoreEvents.h"
#include "hosts/android/jni/Platform.h"
#include "hosts/desktop/FixedStepper.h"

namespace {
/// The game's saved values, in the data folder.
constexpr char kUserDefaultsFile[] = "user_defaults.sqlite";
/// The longest wait whose skipped steps are run afterwards (quiet steps cost next to nothing);
/// the rest of a longer one is dropped.
constexpr double kMaxCatchUpSeconds = 30;
}  // namespace

// Defined here and not in the header, where GameApp is only declared: the unique_ptr needs the
// complete type to destroy it.
GameSession::GameSession() = default;
GameSession::~GameSession() = default;

void GameSession::begin(HostServices services) {
    // The reset comes first because it also clears the host bridge, which would undo
    // setHostBackend.
    composition::resetProcess();
    settingsInstalled_ = false;
    services_ = std::move(services);
    setHostBackend(services_.host);
}

void GameSession::setDirectories(const std::string& dataDir, const std::string& assetRoot) {
    // The settings file lives in the data folder, so the folder is chosen before they load; the
    // host's asset root takes the place of the settings'.
    GameSettings loaded = loadGameSettings(dataDir);
    if (!assetRoot.empty()) loaded.assetRoot = assetRoot;
    GameSettings::install(std::move(loaded));
    settingsInstalled_ = true;

    // Read back from the installed settings, so that empty arguments end up as the folders the
    // settings chose.
    const GameSettings& settings = GameSettings::current();
    if (!engine::FileUtils::makeDirectories(settings.dataDir))
        engine::log("android: cannot make the data folder \"%s\"", settings.dataDir.c_str());
    engine::FileUtils::shared().setAssetRoot(settings.assetRoot);
    // The old store is closed (and its file released) before the new one opens.
    engine::setUserDefaults(engine::makeMemoryStore());
    engine::setUserDefaults(engine::openSqliteStore(settings.dataDir + "/" + kUserDefaultsFile));
    engine::HttpClientOptions options;
    options.caFile = settings.caFile;
    std::shared_ptr<engine::HttpClient> http =
        services_.makeHttpClient ? services_.makeHttpClient(options) : nullptr;
    // Tested before the move below, which leaves http null in either case.
    if (!http) engine::log("android: no HTTP client in this build; score requests are skipped");
    engine::setHttpClient(std::move(http));
}

bool GameSession::start(int width, int height) {
    // Empty names leave both folders to the settings.
    if (!settingsInstalled_) setDirectories({}, {});
    engine::Director& director = engine::Director::shared();
    renderer_ = platform::createRenderBackend(width, height);
    if (!renderer_) {
        engine::log("android: no drawing backend for the surface; the game did not launch");
        return false;
    }
    director.setRenderBackend(renderer_);
    director.setFrameSize(static_cast<float>(width), static_cast<float>(height));
    if (services_.audio) engine::setAudioEngine(services_.audio);
    // Made last: the director has its backend and frame size, and the audio is in place, by the
    // time run launches the game.
    app_ = std::make_unique<GameApp>();
    if (app_->run() != 0) {
        engine::log("android: the game did not launch");
        return false;
    }
    return true;
}

void GameSession::reloadSurface(int width, int height) {
    engine::log("android: the surface was re-created; reloading the drawing state and textures");
    engine::Director& director = engine::Director::shared();
    // The drawing state is rebuilt before the textures are reloaded, since they have to be created
    // in the new context.
    if (renderer_) platform::resetRenderBackend(*renderer_, width, height);
    director.setFrameSize(static_cast<float>(width), static_cast<float>(height));
    engine::TextureCache::shared().reloadAllTextures();
    stirred_ = true;
}

void GameSession::resize(int width, int height) {
    engine::log("android: the surface is now %d x %d", width, height);
    if (renderer_) platform::resizeRenderBackend(*renderer_, width, height);
    engine::Director::shared().setFrameSize(static_cast<float>(width), static_cast<float>(height));
    stirred_ = true;
}

// Makes up for skipped steps, delivers the store events, runs one step and works out how long the
// view may rest. The director always advances by the fixed interval, never by the measured time;
// the clock only decides how many skipped steps to run.
double GameSession::step(const std::vector<StoreEvent>& events) {
    engine::Director& director = engine::Director::shared();
    const double interval = director.getAnimationInterval();
    const auto now = std::chrono::steady_clock::now();
    // After a wait the view was allowed, the steps it skipped run first, quietly (nothing
    // reached the game meanwhile, or its step below would not have been skipped).
    if (toldToWait_ && lastStep_) {
        // The cap is a number of steps: at an interval of 1/60 s, about 1800.
        FixedStepper stepper(interval, static_cast<int>(kMaxCatchUpSeconds / interval));
        // One step is left for the regular call below: a count of 6 runs 5 here, and a count of 0
        // gives -1, which runs none.
        const int skipped =
            stepper.advance(std::chrono::duration<double>(now - *lastStep_).count()) - 1;
        for (int i = 0; i < skipped; ++i) director.step(static_cast<float>(interval), true);
    }
    // Takes the time read on entry, so what the catch-up itself used counts towards the next
    // measurement.
    lastStep_ = now;
    // Delivered before the step, so that the same step already works with what the events changed.
    for (const StoreEvent& event : events) deliver(event);
    const bool quiet = events.empty() && !stirred_;
    stirred_ = false;
    // Read after the skipped steps, so the comparison below tells whether this one step presented
    // a frame. If it did not, the kept frame is shown again.
    const unsigned long long presented = director.getFramesPresented();
    director.step(static_cast<float>(interval), quiet);
    if (renderer_ && director.getFramesPresented() == presented)
        platform::showUnchangedFrame(*renderer_);
    // Only a quiet step may promise a wait, and only one longer than an interval. At 1/60 s, 0.01
    // s ahead returns 0 and 2 s ahead returns 2, which also arms the catch-up of the next step.
    const double ahead = quiet ? director.quietSecondsAhead() : 0;
    toldToWait_ = ahead > interval;
    return toldToWait_ ? ahead : 0;
}

void GameSession::deliver(const StoreEvent& event) {
    switch (event.kind) {
        case StoreEvent::kPurchase:
            HostStoreEvents::marketPurchase(event.text);
            break;
        case StoreEvent::kRefund:
            HostStoreEvents::marketRefund(event.text);
            break;
        case StoreEvent::kPurchaseStarted:
            HostStoreEvents::marketPurchaseStarted(event.text);
            break;
        case StoreEvent::kBillingSupported:
            HostStoreEvents::billingSupported();
            break;
        case StoreEvent::kBillingNotSupported:
            HostStoreEvents::billingNotSupported();
            break;
        case StoreEvent::kStoreOpened:
            HostStoreEvents::storeOpened();
            break;
        case StoreEvent::kStoreClosed:
            HostStoreEvents::storeClosed();
            break;
        case StoreEvent::kUnexpectedError:
            HostStoreEvents::unexpectedError(event.text);
            break;
        case StoreEvent::kGoodsBought:
            HostStoreEvents::goodsBought(event.text);
            break;
        case StoreEvent::kGoodEquipped:
            HostStoreEvents::goodEquipped(event.text);
            break;
    }
}

void GameSession::touches(TouchPhase phase, const std::vector<PixelTouch>& pixels) {
    engine::Director& director = engine::Director::shared();
    std::vector<engine::TouchPoint> points;
    points.reserve(pixels.size());
    // The host reports surface pixels, while the dispatcher is given design coordinates; the ids
    // pass through unchanged, so a finger keeps its id from Began to Ended.
    for (const PixelTouch& touch : pixels)
        points.push_back({touch.id, director.convertToDesign(engine::Point(touch.x, touch.y))});
    stirred_ = true;
    engine::TouchDispatcher& dispatcher = director.getTouchDispatcher();
    switch (phase) {
        case TouchPhase::Began:
            dispatcher.touchesBegan(points);
            break;
        case TouchPhase::Moved:
            dispatcher.touchesMoved(points);
            break;
        case TouchPhase::Ended:
            dispatcher.touchesEnded(points);
            break;
        case TouchPhase::Cancelled:
            dispatcher.touchesCancelled(points);
            break;
    }
}

void GameSession::typed(const std::string& text) {
    stirred_ = true;
    engine::TextInput& input = engine::TextInput::shared();
    // Text that arrives when no box is being edited is dropped.
    if (input.isEditing() && !text.empty()) input.insertText(text);
}

void GameSession::key(Key key) {
    stirred_ = true;
    engine::TextInput& input = engine::TextInput::shared();
    switch (key) {
        case Key::Delete:
            input.deleteBackward();
            break;
        case Key::Return:
            input.pressReturn();
            break;
        case Key::Closed:
            input.closeKeyboard();
            break;
    }
}

void GameSession::back() {
    stirred_ = true;
    engine::TextInput& input = engine::TextInput::shared();
    // While a text is being edited, Back only closes the keyboard; it takes another press to leave
    // the screen.
    if (input.isEditing()) {
        input.closeKeyboard();
        return;
    }
    goBack(keys_);
}

// Testing app_ first gives false before the start and after shutdown.
bool GameSession::wantsKeyboard() const { return app_ && engine::TextInput::shared().isEditing(); }

void GameSession::enterBackground() {
    // A repeated call, or one before the game exists, does nothing, so the game sees each change
    // once. enterForeground mirrors this and acts only after a matching enterBackground.
    if (inBackground_ || !app_) return;
    inBackground_ = true;
    app_->applicationDidEnterBackground();
    if (renderer_) platform::keepRenderBackendContent(*renderer_);
}

void GameSession::enterForeground() {
    if (!inBackground_ || !app_) return;
    inBackground_ = false;
    stirred_ = true;
    app_->applicationWillEnterForeground();
}

void GameSession::shutdown() {
    if (app_) engine::Director::shared().end();
    // Must come before the reset, which takes the saved values' store away.
    engine::userDefaults().flush();
    // The engine's state (director, render backend, audio, HTTP client, saved values) and the
    // game's (game object, host bridge, hooks and handlers) go in one call.
    composition::resetProcess();
    app_.reset();
    renderer_.reset();
    // From here the fields return to their initial values, so no wait or pause carries over. The
    // host bridge went with the reset, and begin is what installs one again.
    settingsInstalled_ = false;
    inBackground_ = false;
    stirred_ = true;
    lastStep_.reset();
    toldToWait_ = false;
}
