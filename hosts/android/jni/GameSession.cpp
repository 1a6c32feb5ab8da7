#include "hosts/android/jni/GameSession.h"

#include <cstdlib>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/Settings.h"
#include "engine/scene/TextureCache.h"
#include "game/app/GameApp.h"
#include "game/host/HostBackend.h"
#include "game/host/HostStoreEvents.h"
#include "hosts/android/jni/Platform.h"

namespace {
/// The game's saved values, in the data folder.
constexpr char kUserDefaultsFile[] = "user_defaults.sqlite";
}  // namespace

GameSession::GameSession() = default;
GameSession::~GameSession() = default;

void GameSession::installHost(std::shared_ptr<HostBackend> backend) {
    setHostBackend(std::move(backend));
}

void GameSession::setDirectories(const std::string& dataDir, const std::string& assetRoot) {
    // The settings file lives in the data folder, so the folder is chosen before they load.
    if (!dataDir.empty()) setenv("LUCKBURROW_DATA_DIR", dataDir.c_str(), 1);
    const engine::Settings& settings = engine::Settings::current();
    if (!engine::FileUtils::makeDirectories(settings.dataDir))
        engine::log("android: cannot make the data folder \"%s\"", settings.dataDir.c_str());
    engine::FileUtils::shared().setAssetRoot(assetRoot.empty() ? settings.assetRoot : assetRoot);
    engine::setUserDefaults(engine::openSqliteStore(settings.dataDir + "/" + kUserDefaultsFile));
}

bool GameSession::start(int width, int height) {
    engine::Director& director = engine::Director::shared();
    renderer_ = platform::createRenderBackend();
    director.setRenderBackend(renderer_);
    director.setFrameSize(static_cast<float>(width), static_cast<float>(height));
    engine::setAudioEngine(platform::createAudioEngine());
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
    if (renderer_) platform::resetRenderBackend(*renderer_);
    director.setFrameSize(static_cast<float>(width), static_cast<float>(height));
    engine::TextureCache::shared().reloadAllTextures();
}

void GameSession::step(const std::vector<StoreEvent>& events) {
    for (const StoreEvent& event : events) deliver(event);
    engine::Director::shared().step();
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
    for (const PixelTouch& touch : pixels)
        points.push_back({touch.id, director.convertToDesign(engine::Point(touch.x, touch.y))});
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

void GameSession::enterBackground() {
    if (inBackground_ || !app_) return;
    inBackground_ = true;
    app_->applicationDidEnterBackground();
}

void GameSession::enterForeground() {
    if (!inBackground_ || !app_) return;
    inBackground_ = false;
    app_->applicationWillEnterForeground();
}

void GameSession::shutdown() {
    engine::Director& director = engine::Director::shared();
    if (app_) director.end();
    director.purge();
    director.setRenderBackend(nullptr);
    app_.reset();
    engine::setAudioEngine(nullptr);
    renderer_.reset();
    engine::userDefaults().flush();
    setHostBackend(nullptr);
}
