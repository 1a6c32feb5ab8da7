#pragma once
// Game: the process-wide object that holds the player profile and knows which screens are alive,
// so that code without a reference to a screen (store events, the tournament, the booster dialog)
// can reach it. The screen references are weak: a screen registers and unregisters itself, and a
// screen that is gone reads as none even if it forgot to.

#include <cstddef>
#include <functional>

#include "engine/base/RefPtr.h"
#include "game/player/User.h"

class Reelvane;
class VantorConfig;

/// A screen that shows the player's coins or boosters and redraws them on request. The lobby
/// (HomeLayer::refreshStatusLabels) and the booster dialog (BoosterUseLayer::refreshLabels)
/// implement it; both are engine objects.
class PlayerStatusView {
  public:
    virtual void refreshPlayerStatus() = 0;

  protected:
    ~PlayerStatusView() = default;
};

class Game : public engine::Ref {
  public:
    /// The game object the composition root built. Its profile is loaded on the first call, the
    /// first scene's (or a settlement's just before it), so after the host store has started.
    static Game* sharedGame();
    /// The game object once its profile has been loaded, else nullptr; loads nothing.
    static Game* existingGame();
    /// Makes game the instance (the composition root).
    static void install(engine::RefPtr<Game> game);
    /// A store (the saved values, the host's store) could not be written: logged each time, and
    /// the player is told once in the process, on screen, that progress is not being saved. The
    /// stores keep what was not written and try again with their next write.
    static void storeNotWritten(const char* store);
    /// The text of that notice.
    static constexpr char kNotSavedNotice[] = "Progress is not being saved";

    virtual Reelvane* getCurSlot() const;
    /// The open machine. Instantiated where the machine is known (game/slot), so the game object
    /// knows no screen: it keeps the model weakly and redraws the model's layer's labels.
    template <class Slot>
    void setCurSlot(Slot* slot) {
        if (!slot) return setCurSlot(nullptr);
        setCurSlotObject(slot, slot, [slot] {
            if (auto* layer = slot->getLayer()) layer->refreshUserStatusLabel();
        });
    }
    void setCurSlot(std::nullptr_t) { setCurSlotObject(nullptr, nullptr, {}); }
    virtual PlayerStatusView* getCurHomeLayer() const;
    virtual void setCurHomeLayer(PlayerStatusView* lobby);
    virtual PlayerStatusView* getCurBoosterUseLayer() const;
    virtual void setCurBoosterUseLayer(PlayerStatusView* dialog);
    virtual bool getIsNeedUploadMatchScore() const { return isNeedUploadMatchScore_; }
    virtual void setIsNeedUploadMatchScore(bool need) { isNeedUploadMatchScore_ = need; }
    virtual User* getUser() const { return user_.get(); }
    virtual void setUser(User* user) { user_ = user; }

    /// Saves the profile.
    void save();
    /// Redraws the player's coins and boosters wherever they are shown: the lobby, or else the
    /// open slot machine; and the booster dialog when it is open.
    void refreshUserLabel();

    /// A game object holding profile, not loaded yet: nothing is read until the profile's load,
    /// which reads the configuration's launch mark and the host's balances.
    explicit Game(engine::RefPtr<User> profile);
    ~Game() override;
    /// The configuration the profile's load reads (built after the game object).
    void setConfiguration(engine::RefPtr<VantorConfig> config);
    /// Loads the profile (User::loadUserInfo) unless it has been loaded.
    void loadProfile();
    /// The profile, loaded first if it has not been.
    User* profile() {
        loadProfile();
        return user_.get();
    }
    bool isProfileLoaded() const { return profileLoaded_; }

  private:
    void setCurSlotObject(Reelvane* slot, engine::Ref* alive, std::function<void()> refreshLabels);

    struct ScreenRef {
        engine::WeakPtr<engine::Ref> alive;
        PlayerStatusView* view = nullptr;
        PlayerStatusView* get() const { return alive ? view : nullptr; }
        void set(PlayerStatusView* next);
    };

    engine::WeakPtr<engine::Ref> curSlotAlive_;
    Reelvane* curSlot_ = nullptr;
    std::function<void()> refreshCurSlotLabels_;
    ScreenRef curHomeLayer_;
    ScreenRef curBoosterUseLayer_;
    bool isNeedUploadMatchScore_ = false;
    engine::RefPtr<User> user_;
    engine::RefPtr<VantorConfig> config_;
    bool profileLoaded_ = false;
};
