/*
 * Serves the game's shop and host calls on the desktop from one local store, which holds item
 * balances, the device identifier, the offer wall's pay times and the game's records. What can be
 * bought comes from a catalogue that is filtered as it is read. A purchase looks up its product,
 * credits the items and then tells the game in the next frame. Changes are set in the store first
 * and written by a flush, so values that belong together are all set before the same flush.
 */
#include "hosts/desktop/store/DesktopHostStore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/core/Clock.h"
#include "engine/director/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"
#include "game/host/HostItems.h"
#include "game/host/HostStoreEvents.h"
#include "game/player/Game.h"

namespace {

constexpr char kDeviceIdKey[] = "deviceid";
// "offerWallPay0" ... : the times (seconds since the epoch) of the offer wall's last pays.
const std::string kOfferWallPayKey = "offerWallPay";
constexpr char kProductsKey[] = "Products";
constexpr char kFreeCashKey[] = "FreeCash";

bool isHostItem(const std::string& itemId) {
    return std::any_of(std::begin(HostItem::kAll), std::end(HostItem::kAll),
                       [&](const char* known) { return itemId == known; });
}

// Keeps an entry only when its key is one of HostItem::kAll and its value is a String holding a
// positive amount; a value of another type counts as 0. A bad entry is logged and dropped by
// itself, and the rest of the pack stands.
HostCatalogue::Items readItems(const engine::Dictionary& items, const std::string& source,
                               const std::string& entry) {
    HostCatalogue::Items read;
    for (const auto& [itemId, value] : items.textEntries()) {
        const auto* amount = dynamic_cast<const engine::String*>(value.get());
        const int64_t credited = amount ? amount->int64Value() : 0;
        if (!isHostItem(itemId) || credited <= 0) {
            engine::log("host store: %s: %s credits %s badly; skipped", source.c_str(),
                        entry.c_str(), itemId.c_str());
            continue;
        }
        read.emplace_back(itemId, credited);
    }
    return read;
}

// 128 random bits as 32 hex digits. Not from the engine's random source: the game's draws (and
// the scripted draws of tests) must not depend on when the identifier is first asked for.
std::string newDeviceId() {
    std::random_device device;
    std::string id;
    for (int word = 0; word < 4; ++word) {
        char hex[9];
        // Padding with zeros keeps each word at 8 digits (0x1f becomes 0000001f), so the
        // identifier always has the same length. The ninth char of the buffer is for the
        // terminator.
        std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(device()));
        id += hex;
    }
    return id;
}

// held + amount, at most the largest balance.
int64_t addedTo(int64_t held, int64_t amount) {
    int64_t sum = 0;
    // The builtin returns true when the sum does not fit. Clamping to the maximum is right only
    // for amounts that are not negative; readItems and addCurrencyAmount turn the others away.
    if (__builtin_add_overflow(held, amount, &sum)) sum = std::numeric_limits<int64_t>::max();
    return sum;
}

}  // namespace

// An unreadable file gives an empty catalogue, not a failure: balances and records still work, and
// a purchase ends as an unknown product.
HostCatalogue HostCatalogue::load(const std::string& file) {
    engine::Dictionary* root = engine::readPlistDictionary(file);
    if (!root) {
        engine::log("host store: no catalogue in %s; nothing can be bought", file.c_str());
        return {};
    }
    return fromDictionary(root, file);
}

HostCatalogue HostCatalogue::fromDictionary(const engine::Dictionary* root,
                                            const std::string& source) {
    HostCatalogue catalogue;
    if (!root) return catalogue;
    // The two sections are read independently, so a file that lacks one still supplies the other.
    if (const auto* products = root->get<engine::Dictionary>(kProductsKey)) {
        for (const auto& [productId, value] : products->textEntries()) {
            const auto* items = dynamic_cast<const engine::Dictionary*>(value.get());
            if (!items) {
                engine::log("host store: %s: product %s is not a dictionary; skipped",
                            source.c_str(), productId.c_str());
                continue;
            }
            catalogue.products[productId] = readItems(*items, source, productId);
        }
    } else {
        engine::log("host store: %s has no \"%s\"", source.c_str(), kProductsKey);
    }
    if (const auto* freeCash = root->get<engine::Dictionary>(kFreeCashKey)) {
        catalogue.freeCash = readItems(*freeCash, source, kFreeCashKey);
    } else {
        engine::log("host store: %s has no \"%s\"", source.c_str(), kFreeCashKey);
    }
    return catalogue;
}

namespace {

// The store file's path; its folder is made first, so a new installation gets a file too.
std::string storePath(const std::string& dataDir) {
    // A failure here is only logged; the path is returned all the same and the store is opened
    // with it.
    if (!engine::FileUtils::makeDirectories(dataDir)) {
        engine::log("host store: cannot make the data directory %s", dataDir.c_str());
    }
    return dataDir + "/" + DesktopHostStore::kStoreFileName;
}

}  // namespace

// storePath runs inside the initializer, so the folder is made before SQLite opens the file in it.
DesktopHostStore::DesktopHostStore(const std::string& dataDir, HostCatalogue catalogue)
    : store_(engine::openSqliteStore(storePath(dataDir))), catalogue_(std::move(catalogue)) {}

void DesktopHostStore::initialize(bool enable) {
    if (traceCalls_) engine::log("host store: ready (%zu products)", catalogue_.products.size());
}

void DesktopHostStore::storeOpening() {
    if (traceCalls_) engine::log("host store: shop opened");
}

void DesktopHostStore::buyCurrencyPack(const std::string& productId) {
    auto product = catalogue_.products.find(productId);
    if (product == catalogue_.products.end()) {
        engine::log("host store: unknown product %s; nothing bought", productId.c_str());
        return;
    }
    // The credit comes before the notice, so the new balance is already there when the game hears
    // of the purchase. An unknown product has returned above and sends no notice.
    credit(product->second);
    deliverPurchaseNextFrame(productId);
}

// Seconds until the offer wall can pay again, 0 when it can pay now. Because the oldest pay
// decides, at most kOfferWallPaysPerDay pays fit into one window, counted back from now and not
// from midnight. slot, which may be null, receives the index of that oldest pay even when there is
// still a wait.
double DesktopHostStore::offerWallWait(int* slot) const {
    // Each slot holds the time of one pay; the oldest is reused once it is a day old.
    const double now = engine::wallClockSeconds();
    int oldest = 0;
    double oldestTime = 0;
    for (int i = 0; i < kOfferWallPaysPerDay; ++i) {
        const double paid =
            static_cast<double>(store_->getInt64(kOfferWallPayKey + std::to_string(i)));
        // The first slot sets the starting value; after that only a strictly earlier time replaces
        // it, so the lowest index wins a tie.
        if (i == 0 || paid < oldestTime) {
            oldest = i;
            oldestTime = paid;
        }
    }
    if (slot) *slot = oldest;
    // A pay time in the future (a clock set back) counts as paid now.
    const double since = now - std::min(oldestTime, now);
    // since cannot be negative, so the wait lies between 0 and the whole window. With now at 5000,
    // a pay at 4000 leaves the window less 1000 s, and one at 9000 leaves the whole window.
    return since >= kOfferWallWindow ? 0 : kOfferWallWindow - since;
}

void DesktopHostStore::getTapjoyFreeCash() {
    // Tested before the wait, so that an empty offer does not use up one of the pay slots.
    if (catalogue_.freeCash.empty()) {
        engine::log("host store: the offer wall has nothing to give");
        return;
    }
    int slot = 0;
    const double wait = offerWallWait(&slot);
    if (wait > 0) {
        engine::log("host store: the offer wall has paid %d times today; it pays again in %.0f s",
                    kOfferWallPaysPerDay, std::ceil(wait));
        return;
    }
    // The pay's time and its coins go in one commit: a stop can keep neither without the other.
    store_->setInt64(kOfferWallPayKey + std::to_string(slot),
                     static_cast<int64_t>(engine::wallClockSeconds()));
    credit(catalogue_.freeCash);
    // The notice names the coins, whichever items the catalogue's free cash credited.
    deliverPurchaseNextFrame(HostItem::kCoins);
}

// Quitting is the one action with an effect here, and only when a quit handler is set; others are
// at most logged.
void DesktopHostStore::easyJavaCall(const std::string& action) {
    if (traceCalls_) engine::log("host: %s", action.c_str());
    if (action == HostAction::kQuitGame && quit_) quit_();
}

std::string DesktopHostStore::easyJavaStringCall(const std::string& action) {
    if (action == HostAction::kOfferWallWait) {
        // Rounded up before the conversion, which would cut the fraction off: 0.2 s left must read
        // as "1", as "0" says that the wall can pay now.
        return std::to_string(static_cast<int64_t>(std::ceil(offerWallWait(nullptr))));
    }
    if (action != HostAction::kDeviceId) {
        engine::log("host: no string value %s", action.c_str());
        return {};
    }
    // Made on the first request and flushed at once, so that later requests and later runs get the
    // same identifier.
    std::string id = store_->getString(kDeviceIdKey);
    if (id.empty()) {
        id = newDeviceId();
        store_->setString(kDeviceIdKey, id);
        store_->flush();
    }
    return id;
}

// Balances are stored under the bare item id, beside the device identifier and the pay times, so
// an id is checked here before it serves as a key.
bool DesktopHostStore::isKnownItem(const std::string& itemId) const {
    if (isHostItem(itemId)) return true;
    engine::log("host store: unknown item %s", itemId.c_str());
    return false;
}

int64_t DesktopHostStore::getCurrencyBalance(const std::string& itemId) {
    return isKnownItem(itemId) ? store_->getInt64(itemId) : 0;
}

// Returns the balance after the call. A negative amount changes nothing and returns what is held;
// a sum too large stops at the largest int64_t.
int64_t DesktopHostStore::addCurrencyAmount(const std::string& itemId, int64_t amount) {
    if (!isKnownItem(itemId)) return 0;
    const int64_t held = store_->getInt64(itemId);
    if (amount < 0) {
        engine::log("host store: a negative amount was not added to %s", itemId.c_str());
        return held;
    }
    const int64_t sum = addedTo(held, amount);
    return setBalance(itemId, sum);
}

int64_t DesktopHostStore::removeCurrencyAmount(const std::string& itemId, int64_t amount) {
    if (!isKnownItem(itemId)) return 0;
    const int64_t held = store_->getInt64(itemId);
    if (amount < 0) {
        engine::log("host store: a negative amount was not removed from %s", itemId.c_str());
        return held;
    }
    // Compared before subtracting, so a balance does not go below zero: removing 50 from 30 leaves
    // 0, and that 0 is stored and returned.
    if (amount > held) {
        engine::log("host store: %s holds less than was removed; it is now 0", itemId.c_str());
        return setBalance(itemId, 0);
    }
    return setBalance(itemId, held - amount);
}

// Applies signed changes to several balances and replaces one record. Nothing is flushed inside
// the loop, because a flush there could leave some balances written without the record. An unknown
// item is skipped and the others still apply.
bool DesktopHostStore::changeBalancesKeepingRecord(const BalanceChanges& changes,
                                                   const std::string& key,
                                                   const std::string& record) {
    for (const auto& [itemId, delta] : changes) {
        if (!isKnownItem(itemId)) continue;
        const int64_t held = store_->getInt64(itemId);
        int64_t balance = 0;
        // On overflow the wrapped result is useless, so the sign of delta picks the limit. A
        // result that fits but is negative is handled next: 100 held with a delta of -150 gives
        // -50, which becomes 0.
        if (__builtin_add_overflow(held, delta, &balance))
            balance = delta > 0 ? std::numeric_limits<int64_t>::max() : 0;
        if (balance < 0) {
            engine::log("host store: %s holds less than was removed; it is now 0", itemId.c_str());
            balance = 0;
        }
        store_->setInt64(itemId, balance);
    }
    // An empty record removes the entry; keptRecord answers "" for a key that is absent, so to the
    // reader both are the same. The prefix keeps record keys apart from the item ids.
    if (record.empty()) {
        store_->remove(kRecordPrefix + key);
    } else {
        store_->setString(kRecordPrefix + key, record);
    }
    // One flush is one transaction: the balances and the record are written together.
    if (!store_->flush()) Game::storeNotWritten("the host's store");
    return true;
}

std::string DesktopHostStore::keptRecord(const std::string& key) {
    return store_->getString(kRecordPrefix + key, "");
}

// Flushes on every call, so a change that must be written together with others does not go through
// here.
int64_t DesktopHostStore::setBalance(const std::string& itemId, int64_t balance) {
    store_->setInt64(itemId, balance);
    commit();
    return balance;
}

void DesktopHostStore::commit() {
    // What is not written stays pending and goes with the next change.
    if (!store_->flush()) Game::storeNotWritten("the host's store");
}

// Flushes by itself, so whatever must share the transaction, such as the offer wall's pay time,
// has to be set before the call.
void DesktopHostStore::credit(const HostCatalogue::Items& items) {
    // Every item of a pack (and whatever the caller changed before) in one commit.
    for (const auto& [itemId, amount] : items)
        store_->setInt64(itemId, addedTo(store_->getInt64(itemId), amount));
    commit();
}

// The notice is put off so that the game is not called back from inside its own purchase call. The
// counter gives each delivery its own key, so two purchases in one frame are two separate timers.
void DesktopHostStore::deliverPurchaseNextFrame(const std::string& itemId) {
    // A one-shot global timer: the scheduler starts it in the next frame, on the main thread.
    const std::string key = "host-store-purchase-" + std::to_string(nextDelivery_++);
    // itemId is captured by value, since the caller's string may be gone when the timer fires.
    engine::Director::shared().getScheduler().schedule(
        [itemId](float) { HostStoreEvents::marketPurchase(itemId); }, nullptr, 0, 0, 0, false, key);
}
