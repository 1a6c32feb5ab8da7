#pragma once
// PurchaseLayer: the shop, pushed in a scene of its own over the lobby or the slot screen. Two
// pages, coin packs and booster packs; buying only hands a product id to the host's store, which
// charges, credits the balances it holds and then reports the purchase. The prices shown are
// the shop's own fixed texts.

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

namespace engine {
class Label;
class Menu;
class Scene;
}  // namespace engine

/// The shop's pages.
enum viewType : int {
    kCoinView = 0,
    kBoosterView = 1,
};

/// The booster kinds of the booster page.
enum BuyBoosterType : int {
    kBuyBooster2x = 0,
    kBuyBooster3x = 1,
    kBuyBooster5x = 2,
    kBuyBooster10x = 3,
};

class PurchaseLayer : public engine::Layer {
  public:
    static constexpr int kCoinTabTag = 301;
    static constexpr int kBoosterTabTag = 302;
    static constexpr int kItemTag = 500;
    static constexpr int kPageTag = 1000;
    static constexpr int kFirstCoinPackTag = 601;     ///< 601 ... 606, top to bottom
    static constexpr int kFirstBoosterBuyTag = 701;   ///< 701 ... 704: 10, 50, 100, 200 boosters
    static constexpr int kFirstBoosterKindTag = 801;  ///< 801 ... 804: x2, x3, x5, x10
    static constexpr char kProductPrefix[] = "com.vantorsoft.luckburrow";
    /// A buy button takes no tap this long after the shop appears: a tap aimed at the screen
    /// before it must not buy.
    static constexpr double kPurchaseArmDelay = 0.4;

    /// Whether a shop has been shown in this process.
    static bool& isStoreOpened;

    /// A new scene holding a shop that shows the page (autoreleased).
    static engine::Scene* scene(int page);
    /// The shop layer alone (autoreleased), or nullptr.
    static PurchaseLayer* createWithViewType(int page);
    bool initWithViewType(int page);
    const char* typeName() const override { return "PurchaseLayer"; }

    virtual engine::Layer* getCoinView() const { return coinView_.get(); }
    virtual void setCoinView(engine::Layer* view) { coinView_ = view; }
    virtual engine::Layer* getBoosterView() const { return boosterView_.get(); }
    virtual void setBoosterView(engine::Layer* view) { boosterView_ = view; }
    virtual BuyBoosterType getCurBoosterType() const { return curBoosterType_; }
    virtual void setCurBoosterType(BuyBoosterType type) { curBoosterType_ = type; }

    void changeView(engine::Ref* sender);
    /// Pops the shop once; later presses while it leaves do nothing.
    void closeView(engine::Ref* sender = nullptr);
    void getFreeCoins(engine::Ref* sender = nullptr);
    void buyCoins(engine::Ref* sender);
    void boosterButtonClicked(engine::Ref* sender);
    void buyBoosters(engine::Ref* sender);

    /// The click, then the host's offer wall. Uses no shop state (the lobby calls it directly).
    static void getTapjoyFreeCoins();
    /// The host's offer wall, without the click.
    static void showTapjoyOffer();

    /// Chooses a booster kind (0 ... 3; anything else does nothing): its button plain, the
    /// others dark, its prices shown.
    void changeBoosterView(int kind);
    /// Only the four price labels, from the kind's row of prices.
    void updateBoosterViewWithType(int kind);
    /// The item of a booster-kind menu gets its dark (or plain) image; other menus are left alone.
    void setMenuIsSelected(engine::Menu* menu, bool dark);
    /// "com.vantorsoft.luckburrow" followed by the suffix.
    static std::string productIdWithPrefix(const std::string& suffix);

    /// The first shop of the process tells the host's store that it opens.
    void onBecameVisible() override;

    int getCurrentView() const { return currentView_; }
    engine::Label* getPriceLabel(int index) const;

  private:
    void showPage(int page);
    void fillCoinPage(engine::Layer* page);
    void fillBoosterPage(engine::Layer* page);
    void markTabs();
    bool takesPurchases() const;

    bool closing_ = false;
    double shownAt_ = 0;  // the director's time when the shop last appeared
    engine::RefPtr<engine::Layer> coinView_;
    engine::RefPtr<engine::Layer> boosterView_;
    engine::Menu* coinTab_ = nullptr;
    engine::Menu* boosterTab_ = nullptr;
    int currentView_ = kCoinView;
    engine::Menu* boosterKindMenus_[4] = {};
    engine::Label* priceLabels_[4] = {};
    BuyBoosterType curBoosterType_ = kBuyBooster2x;
};
