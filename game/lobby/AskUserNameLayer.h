#pragma once
// AskUserNameLayer: asks for the player's display name before a finished tournament match is
// uploaded, when no name is known yet. The keyboard opens at once; when it closes, the name is
// cleaned (PlayerName), stored, the upload starts and the dialog goes 0.2 s later. A name with
// nothing left after cleaning is refused: the empty box says so in one line and the keyboard
// opens again.

#include "engine/base/RefPtr.h"
#include "engine/scene/EditBox.h"
#include "engine/scene/Layer.h"
#include "game/player/PlayerName.h"

class AskUserNameLayer : public engine::LayerColor, public engine::EditBoxDelegate {
  public:
    static constexpr int kMaxNameLength = static_cast<int>(PlayerName::kMaxCharacters);
    /// The line the empty box shows when an empty name was refused.
    static constexpr char kEmptyNameLine[] = "Please type a name.";

    static AskUserNameLayer* create();
    bool init() override;
    const char* typeName() const override { return "AskUserNameLayer"; }

    void editBoxEditingDidBegin(engine::EditBox* editBox) override {}
    /// Takes the name: stores it, starts the upload, removes the dialog after 0.2 s.
    void editBoxEditingDidEnd(engine::EditBox* editBox) override;
    void editBoxTextChanged(engine::EditBox* editBox, const std::string& text) override {}
    void editBoxReturn(engine::EditBox* editBox) override {}
    virtual void keyboardWillHide() {}
    virtual void keyboardDidHide() {}
    virtual void keyboardWillShow() {}
    virtual void keyboardDidShow() {}

    /// Removes the dialog from its parent.
    void removeCallback();
    /// Opens the keyboard as if the box had been touched.
    void onEnter() override;
    /// Modal: claims the touches its controls leave.
    bool onTouchBegan(engine::Touch*) override { return true; }

    engine::EditBox* getEditBox() const { return editBox_.get(); }

  private:
    void refuseEmptyName();

    engine::RefPtr<engine::EditBox> editBox_;
    bool nameTaken_ = false;
};
