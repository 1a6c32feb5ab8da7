/*
 * Shows the tournament rules as a dialog in a scene of its own. scene() wraps the layer, init lays
 * out the frame, buttons and text, and both buttons lead to closeView, which pops the running
 * scene. The scene therefore has to be pushed over the one to return to.
 */
#include "game/tournament/MatchModeHelpLayer.h"

#include "engine/base/WeakCallback.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/ui/ScreenParts.h"

namespace {

struct RulesLine {
    float y;  // below the top edge
    const char* text;
};

// The rules are fixed texts: they speak of 3 minutes whatever the match length is set to.
constexpr RulesLine kRules[] = {
    {166, "\u2022 You have 3 minutes to play in Lucky Mode"},
    {204, "to attend daily tournament"},
    {256, "\u2022 Your total win in Lucky Mode would be your  "},
    {290, "score in tournament leaderboard"},
    {338, "\u2022 You can check your position in tournament"},
    {374, "leaderboard and win big prize every 24 hours"},
    {424, "\u2022 The more people play in the Lucky mode,"},
    {462, "the more coins that jackpot would have"},
};

constexpr float kBulletX = 144;
// Further right than the bullet, so that a wrapped line starts under the words and not under the
// bullet itself.
constexpr float kContinuationX = 170;

// Searching backwards from position 0 can only match at the very start, which makes this a prefix
// test.
bool startsWithBullet(const char* text) { return std::string(text).rfind("\u2022", 0) == 0; }

}  // namespace

engine::Scene* MatchModeHelpLayer::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (MatchModeHelpLayer* layer = create()) scene->addChild(layer);
    return scene;
}

MatchModeHelpLayer* MatchModeHelpLayer::create() {
    return engine::createAutoreleased<MatchModeHelpLayer>();
}

bool MatchModeHelpLayer::init() {
    const engine::Size win = engine::Director::shared().getWinSize();
    if (!initWithColor({0, 0, 0, 180}, win.width, win.height)) return false;
    // Heights are given as distances below the top edge and subtracted from it: in a window 640
    // high, the rule at 166 is placed at 474.
    const float top = win.height;
    ScreenParts::setUpDialog(this);

    engine::Sprite* frame = engine::Sprite::create("WaitingViewFrame@2x.png");
    frame->setScale(1.25f);
    frame->setPosition(480, top - 320);
    addChild(frame);

    auto close = engine::weakCallback(this, &MatchModeHelpLayer::closeView);
    addChild(ScreenParts::tintedButton("close@2x.png", close, {820, top - 46}), 3);
    addChild(ScreenParts::tintedButton("OKButton@2x.png", close, {380, top - 546}), 3);

    engine::Label* title = ScreenParts::label("Help", 70, {800, 162});
    ScreenParts::placeTopLeft(title, {80, top - 70});
    addChild(title);

    for (const RulesLine& line : kRules) {
        engine::Label* text = ScreenParts::label(line.text, 32, {1100, 80}, engine::HAlign::Left);
        ScreenParts::placeTopLeft(
            text, {startsWithBullet(line.text) ? kBulletX : kContinuationX, top - line.y});
        addChild(text);
    }
    return true;
}

void MatchModeHelpLayer::closeView(engine::Ref*) {
    // A second tap, or a tap on the other button, must not pop again, or the scene underneath
    // would go too.
    if (closing_) return;
    closing_ = true;
    engine::Director::shared().popScene();
}
