// Touches through the dispatcher: menus and touch-enabled layers front to back, claimed touches
// staying with their claimer, and the items that must not take a touch.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/stage/TestStage.h"

using namespace engine;

namespace {

// A one-by-one layer that claims touches inside its rectangle and writes what it hears.
class Pad : public Layer {
  public:
    // The journal is borrowed and has to outlive the pad. The mode decides whether the
    // single-touch callbacks or the all-at-once ones are heard, so one class serves for both
    // kinds.
    static Pad* create(std::string name, Rect area, std::vector<std::string>* journal,
                       TouchMode mode) {
        auto* pad = createAutoreleased<Pad>();
        pad->name_ = std::move(name);
        pad->area_ = area;
        pad->journal_ = journal;
        pad->setTouchEnabled(true);
        pad->setTouchMode(mode);
        return pad;
    }
    bool onTouchBegan(Touch* touch) override {
        // Returning false leaves the touch to the handlers behind, and it goes unrecorded, so a
        // ".began" entry always means a claim.
        if (!area_.containsPoint(touch->getLocation())) return false;
        journal_->push_back(name_ + ".began");
        return true;
    }
    // Neither this nor the end checks the rectangle, so a claimed touch dragged outside still
    // shows up in the journal.
    void onTouchMoved(Touch*) override { journal_->push_back(name_ + ".moved"); }
    void onTouchEnded(Touch*) override { journal_->push_back(name_ + ".ended"); }
    // The batch size is part of the entry, which shows how many touches were left over after the
    // claims.
    void onTouchesBegan(const std::vector<Touch*>& touches) override {
        journal_->push_back(name_ + ".all-began" + std::to_string(touches.size()));
    }
    void onTouchesEnded(const std::vector<Touch*>& touches) override {
        journal_->push_back(name_ + ".all-ended" + std::to_string(touches.size()));
    }

  private:
    std::string name_;
    Rect area_;
    std::vector<std::string>* journal_ = nullptr;
};

class Touches : public ::testing::Test {
  protected:
    void SetUp() override {
        scene_ = Scene::create();
        stage_.run(scene_);
    }
    // A 100 × 40 button (an empty sprite sized by hand) in a menu of its own at position.
    MenuItemSprite* button(Point position, Node* parent, const char* name) {
        Sprite* normal = Sprite::create();
        normal->setContentSize({100, 40});
        Sprite* selected = Sprite::create();
        selected->setContentSize({100, 40});
        // The handler keeps the name as a bare pointer, so callers have to pass a string that
        // outlives the item, such as a literal.
        MenuItemSprite* item = MenuItemSprite::create(
            normal, selected, nullptr, [this, name](Ref*) { journal_.emplace_back(name); });
        Menu* menu = Menu::create(item);
        menu->setPosition(position);
        parent->addChild(menu);
        return item;
    }

    // Declared before the stage and so destroyed after it: pads and button handlers hold on to
    // this journal while the stage is torn down.
    std::vector<std::string> journal_;
    teststage::Stage stage_;
    Scene* scene_ = nullptr;
};

TEST_F(Touches, AMenuItemActivatesOnReleaseInsideItAndShowsItsSelectedImageMeanwhile) {
    MenuItemSprite* item = button({200, 200}, scene_, "pressed");
    stage_.press({210, 205});
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    // The press alone must not call the handler; that waits for the release.
    EXPECT_TRUE(journal_.empty());
    stage_.release({210, 205});
    EXPECT_EQ(journal_, std::vector<std::string>{"pressed"});
    EXPECT_TRUE(item->getNormalImage()->isVisible());

    journal_.clear();
    stage_.press({210, 205});
    // Leaving the item drops its highlight while the touch goes on, and the release out there must
    // not activate it.
    stage_.move({600, 600});
    EXPECT_FALSE(item->isSelected());
    stage_.release({600, 600});
    EXPECT_TRUE(journal_.empty());  // released outside: nothing
}

TEST_F(Touches, ADisabledOrHiddenItemTakesNoTouch) {
    struct Case {
        const char* name;
        // It gets all three levels, item, menu and the layer above, since being disabled or hidden
        // at any of them has to block the touch.
        std::function<void(MenuItem*, Menu*, Layer*)> spoil;
    };
    const std::vector<Case> cases = {
        {"as built", [](MenuItem*, Menu*, Layer*) {}},
        {"item disabled", [](MenuItem* i, Menu*, Layer*) { i->setEnabled(false); }},
        {"item hidden", [](MenuItem* i, Menu*, Layer*) { i->setVisible(false); }},
        {"menu disabled", [](MenuItem*, Menu* m, Layer*) { m->setEnabled(false); }},
        {"menu hidden", [](MenuItem*, Menu* m, Layer*) { m->setVisible(false); }},
        {"parent hidden", [](MenuItem*, Menu*, Layer* p) { p->setVisible(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal_.clear();
        Layer* dialog = Layer::create();
        scene_->addChild(dialog);
        MenuItemSprite* item = button({480, 320}, dialog, "hit");
        // button() puts each item straight into a menu of its own, which makes this cast valid.
        c.spoil(item, static_cast<Menu*>(item->getParent()), dialog);
        // A pad behind everything sees the touches the menu did not take.
        Pad* behind = Pad::create("behind", {0, 0, 960, 640}, &journal_, TouchMode::OneByOne);
        // The negative order places the pad behind the dialog although it is added later.
        scene_->addChild(behind, -1);
        stage_.tap({480, 320});
        // Wrapped in a string so that the text is compared and not two pointers. This row is the
        // control: it shows that the tap does hit the item when nothing is spoiled.
        if (std::string(c.name) == "as built")
            EXPECT_EQ(journal_, std::vector<std::string>{"hit"});
        else
            EXPECT_EQ(journal_, (std::vector<std::string>{"behind.began", "behind.ended"}));
        // Both go before the next row, or this row's button or pad could take the touch meant for
        // the new ones.
        dialog->removeFromParent();
        behind->removeFromParent();
    }
}

TEST_F(Touches, TheFrontmostClaimerKeepsTheTouchUntilItEnds) {
    scene_->addChild(Pad::create("back", {0, 0, 960, 640}, &journal_, TouchMode::OneByOne), 0);
    scene_->addChild(Pad::create("front", {0, 0, 480, 640}, &journal_, TouchMode::OneByOne), 1);
    // It lies in front of both pads and covers them, yet the expected journal has no entry from
    // it: touches claimed one by one never reach an all-at-once layer, whatever its order.
    scene_->addChild(Pad::create("all", {0, 0, 960, 640}, &journal_, TouchMode::AllAtOnce), 2);
    stage_.press({100, 100});
    stage_.move({800, 100});  // over the back pad only, yet it stays with the front one
    stage_.release({800, 100});
    // A new touch is offered afresh. The front pad ends at x = 480 and refuses it, so the back one
    // claims it.
    stage_.tap({800, 100});
    EXPECT_EQ(journal_, (std::vector<std::string>{"front.began", "front.moved", "front.ended",
                                                  "back.began", "back.ended"}));
}

TEST_F(Touches, AllAtOnceLayersGetTheTouchesNobodyClaimed) {
    scene_->addChild(Pad::create("pad", {0, 0, 100, 100}, &journal_, TouchMode::OneByOne), 1);
    scene_->addChild(Pad::create("all", {0, 0, 960, 640}, &journal_, TouchMode::AllAtOnce), 0);
    // Both touches go in as one batch, each with an id and a position. The pad claims the first at
    // (50, 50), so the layer hears of one touch and not two, and the same split has to hold when
    // they end.
    Director::shared().getTouchDispatcher().touchesBegan({{1, {50, 50}}, {2, {500, 500}}});
    Director::shared().getTouchDispatcher().touchesEnded({{1, {50, 50}}, {2, {500, 500}}});
    EXPECT_EQ(journal_, (std::vector<std::string>{"pad.began", "all.all-began1", "pad.ended",
                                                  "all.all-ended1"}));
}

TEST_F(Touches, AToggleMovesToItsNextFaceBeforeItsHandlerRuns) {
    // Builds a new item on each call, because the toggle needs two separate faces.
    auto face = [] {
        Sprite* image = Sprite::create();
        image->setContentSize({60, 60});
        return MenuItemSprite::create(image, nullptr);
    };
    std::vector<std::size_t> seen;
    MenuItemToggle* toggle = MenuItemToggle::create({face(), face()}, [&](Ref* sender) {
        seen.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex());
    });
    Menu* menu = Menu::create(toggle);
    menu->setPosition(300, 300);
    scene_->addChild(menu);
    stage_.tap({300, 300});
    stage_.tap({300, 300});
    stage_.tap({300, 300});
    // The toggle starts at face 0. The first tap moves it to 1 before the handler looks, the
    // second wraps round to 0 and the third gives 1 again.
    EXPECT_EQ(seen, (std::vector<std::size_t>{1, 0, 1}));
}

TEST_F(Touches, AHandlerMayTearDownTheSceneItsMenuIsIn) {
    Layer* dialog = Layer::create();
    scene_->addChild(dialog);
    Sprite* image = Sprite::create();
    image->setContentSize({100, 40});
    // The handler removes the dialog that holds its own menu and item, then asks for a new scene.
    // Menu, item and handler must therefore last until the call returns, though nothing in the
    // scene holds them any more.
    MenuItemSprite* item = MenuItemSprite::create(image, nullptr, nullptr, [&](Ref*) {
        dialog->removeFromParentAndCleanup(true);
        Director::shared().replaceScene(Scene::create());
    });
    Menu* menu = Menu::create(item);
    menu->setPosition(480, 320);
    dialog->addChild(menu);
    stage_.tap({480, 320});
    // The first frame carries out the replacement; the second runs with the old scene already
    // gone.
    stage_.advanceFrames(2);
    EXPECT_NE(Director::shared().getRunningScene(), scene_);
}

TEST_F(Touches, ARemovedClaimerHearsNothingMoreAndNothingCrashes) {
    // This reference keeps the pad alive after its removal, so its silence comes from the
    // dispatcher and not from the object's destruction.
    RefPtr<Pad> pad(Pad::create("pad", {0, 0, 960, 640}, &journal_, TouchMode::OneByOne));
    scene_->addChild(pad.get());
    stage_.press({10, 10});
    // The removal falls between press and move, while the pad still holds a claimed touch.
    pad->removeFromParentAndCleanup(true);
    stage_.move({20, 20});
    stage_.release({20, 20});
    EXPECT_EQ(journal_, std::vector<std::string>{"pad.began"});
    // The touch itself has to be forgotten as well, not just withheld from the pad.
    EXPECT_EQ(Director::shared().getTouchDispatcher().activeTouchCount(), 0u);
}

TEST_F(Touches, ATouchReportedTwiceWithoutItsEndDoesNotWedgeAMenu) {
    button({200, 200}, scene_, "pressed");
    stage_.press({210, 205});
    stage_.press({210, 205});  // the host lost the release
    stage_.release({210, 205});
    stage_.tap({210, 205});
    // Two entries: one from the release that follows the doubled press and one from the tap after
    // it. The repeated press adds no activation, and the menu is ready for the next touch.
    EXPECT_EQ(journal_, (std::vector<std::string>{"pressed", "pressed"}));
}

}  // namespace
