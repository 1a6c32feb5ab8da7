#include "game/lobby/AskUserNameLayer.h"

#include "engine/actions/Actions.h"
#include "engine/base/WeakCallback.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "game/lobby/NineSlice.h"
#include "game/player/PlayerName.h"
#include "game/player/VantorConfig.h"
#include "game/ui/Navigation.h"
#include "game/ui/ScreenParts.h"

namespace {
constexpr float kRemoveDelaySeconds = 0.2f;
constexpr float kBoxInset = 14;
constexpr engine::Color3B kRefusalColour{147, 30, 0};
}  // namespace

AskUserNameLayer* AskUserNameLayer::create() {
    return engine::createAutoreleased<AskUserNameLayer>();
}

bool AskUserNameLayer::init() {
    const engine::Size win = engine::Director::shared().getWinSize();
    if (!initWithColor({0, 0, 0, 180}, win.width, win.height)) return false;
    ScreenParts::setUpDialog(this);

    engine::Sprite* picture = engine::Sprite::create("NameBG@2x.png");
    ScreenParts::placeTopLeft(picture, {240, 540});
    addChild(picture);

    editBox_ = engine::EditBox::create({420, 84}, "inputBk.png");
    if (!editBox_) return false;
    editBox_->setPosition(480, 422);
    editBox_->setFontColor(engine::colors::kBlack);
    editBox_->setMaxLength(kMaxNameLength);
    editBox_->setReturnType(engine::KeyboardReturnType::Done);
    editBox_->setDelegate(this);
    // The box's frame is drawn nine-sliced, so its rounded corners keep their shape at any size.
    if (engine::Sprite* stretched = editBox_->getBackground()) stretched->setVisible(false);
    if (engine::Node* frame = NineSlice::create("inputBk.png", {420, 84}, kBoxInset)) {
        frame->setName("nameBoxFrame");
        editBox_->addChild(frame, -2);
    }
    // Placed on the dialog, over the picture's upper half: measured from the picture's own
    // corner the box would sit above the screen.
    addChild(editBox_.get(), 2);

    // A visible OK: Return confirms as well.
    engine::Menu* ok =
        ScreenParts::tintedButton("OKButton@2x.png",
                                  engine::weakCallback(this,
                                                       [this](engine::Ref*) {
                                                           if (editBox_->isEditing()) {
                                                               editBox_->endEditing();
                                                           } else {
                                                               editBoxEditingDidEnd(editBox_.get());
                                                           }
                                                       }),
                                  {480, 330}, {0.5f, 0.5f});
    ok->setName("nameOkButton");
    addChild(ok, 2);
    return true;
}

void AskUserNameLayer::onEnter() {
    LayerColor::onEnter();
    if (!nameTaken_) editBox_->beginEditing();
}

void AskUserNameLayer::editBoxEditingDidEnd(engine::EditBox* editBox) {
    // Editing may end again (a second touch on the box): the name is taken once.
    if (nameTaken_ || !editBox) return;
    const std::string name = PlayerName::clean(editBox->getText());
    if (name.empty()) {
        refuseEmptyName();
        return;
    }
    nameTaken_ = true;
    VantorConfig* config = VantorConfig::sharedConfig();
    config->setUserName(engine::String::create(name));
    config->saveState();
    navigation().uploadMatchFromCurrentSlot();
    runAction(engine::Sequence::create(
        engine::DelayTime::create(kRemoveDelaySeconds),
        engine::CallFunc::create(this, &AskUserNameLayer::removeCallback)));
}

void AskUserNameLayer::refuseEmptyName() {
    // The empty box says what it needs, in the dark red the game writes on parchment.
    editBox_->setText("");
    editBox_->setPlaceholderFontColor(kRefusalColour);
    editBox_->setPlaceHolder(kEmptyNameLine);
    // The keyboard opens again once this editing has wound down.
    scheduleOnce([this](float) { editBox_->beginEditing(); }, 0, "reopen-keyboard");
}

void AskUserNameLayer::removeCallback() {
    editBox_->setDelegate(nullptr);
    removeFromParent();
}
