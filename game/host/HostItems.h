#pragma once
// The ids of the balances the host's store holds for the player: coins and the four booster kinds.

namespace HostItem {

inline constexpr char kCoins[] = "currency_coins";
inline constexpr char kBooster2x[] = "currency_booster2x";
inline constexpr char kBooster3x[] = "currency_booster3x";
inline constexpr char kBooster5x[] = "currency_booster5x";
inline constexpr char kBooster10x[] = "currency_booster10x";

/// Every item id the host defines, coins first.
inline constexpr const char* kAll[] = {kCoins, kBooster2x, kBooster3x, kBooster5x, kBooster10x};

}  // namespace HostItem

/// Named actions the game sends through HostStore::easyJavaCall.
namespace HostAction {

inline constexpr char kShowChartboost[] = "showchartboost";
inline constexpr char kShowBannerAds[] = "showbannerads";
inline constexpr char kHideBannerAds[] = "hidebannerads";
inline constexpr char kSingleSlotEnter[] = "on_single_slot_enter";
inline constexpr char kSingleSlotBackHome[] = "on_single_slot_backhome";
/// The player chose to leave the game (the lobby's question): the host ends the app.
inline constexpr char kQuitGame[] = "quitgame";

/// The only named string value the game asks the host for (HostStore::easyJavaStringCall).
inline constexpr char kDeviceId[] = "deviceid";
/// String call: whole seconds until the offer wall pays again ("0" or empty: it pays now).
inline constexpr char kOfferWallWait[] = "offerwallwait";

}  // namespace HostAction
