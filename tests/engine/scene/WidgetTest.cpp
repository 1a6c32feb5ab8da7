// The widgets built on nodes: labels, progress bars, render textures, the edit box and the slider,
// driven through the stage as a player would.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Utf8.h"
#include "engine/core/TextInput.h"
#include "engine/director/Director.h"
#include "engine/scene/EditBox.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Slider.h"
#include "tests/engine/scene/CapturingBackend.h"
#include "tests/support/stage/TestStage.h"

using namespace engine;

namespace {

using Widgets = scenetest::CapturingScene;

TEST_F(Widgets, ALabelInABoxTakesTheBoxAndOneWithoutMeasuresItsText) {
    Label* boxed = Label::create("90", "Arial", 28, {120, 40}, HAlign::Center, VAlign::Center);
    EXPECT_EQ(boxed->getContentSize(), Size(120, 40));
    // Twenty digits at size 28 are meant to overfill a box 120 wide; the size must stay that of
    // the box, whatever the text.
    boxed->setString("12345678901234567890");
    EXPECT_EQ(boxed->getContentSize(), Size(120, 40));
    Label* free = Label::create("abc", "Arial", 20);
    const Size one = free->getContentSize();
    free->setString("abcabc");
    EXPECT_GT(free->getContentSize().width, one.width);
    EXPECT_EQ(free->getContentSize().height, one.height);
    scene_->addChild(boxed);
    stage_.advanceFrames(1);
    // Just the boxed label was added to the scene, so the unboxed one contributes no vertices.
    EXPECT_EQ(backend_->vertices.size(), 6u);  // the text's quad
}

TEST_F(Widgets, ABarProgressTimerDrawsTheFilledShareFromItsMidpoint) {
    struct Case {
        Point midpoint, rate;
        float percentage{};
        Rect expected;  // the drawn rectangle in the bar's space (the image is 8 × 6)
    };
    // The rate picks the axis that shrinks, and an axis with rate 0 keeps its full extent. The
    // midpoint is the fixed end: at 25 % along x with midpoint 1, the bar is 8 · 0.25 = 2 wide and
    // touches the right edge, so it starts at 6.
    const Case cases[] = {
        {{0, 0}, {1, 0}, 50, {0, 0, 4, 6}},
        {{0, 0}, {1, 0}, 100, {0, 0, 8, 6}},
        {{1, 0}, {1, 0}, 25, {6, 0, 2, 6}},
        {{0, 0}, {0, 1}, 50, {0, 0, 8, 3}},
    };
    for (const auto& c : cases) {
        ProgressTimer* bar = ProgressTimer::create(Sprite::create("box.png"));
        bar->setType(ProgressType::Bar);
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percentage);
        // With the anchor in the corner and no position set, the captured vertices can be compared
        // directly with the bar's own space.
        bar->setAnchorPoint({0, 0});
        scene_->addChild(bar);
        stage_.advanceFrames(1);
        ASSERT_EQ(backend_->vertices.size(), 6u);
        // The bounds start inverted so that the first vertex replaces all four of them. The test
        // compares the extent drawn, not the order of the vertices.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const auto& v : backend_->vertices) {
            minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
        }
        EXPECT_EQ(Rect(minX, minY, maxX - minX, maxY - minY), c.expected);
        // Without this the next case would draw two bars, and both the count of 6 and the bounds
        // would be wrong.
        bar->removeFromParent();
    }
    ProgressTimer* clamped = ProgressTimer::create(Sprite::create("box.png"));
    clamped->setPercentage(140);
    EXPECT_EQ(clamped->getPercentage(), 100);
}

TEST_F(Widgets, ARadialProgressTimerSweepsAFanAroundItsMidpoint) {
    ProgressTimer* clock = ProgressTimer::create(Sprite::create("box.png"));
    scene_->addChild(clock);
    clock->setPercentage(25);
    stage_.advanceFrames(1);
    // The count has to be saved now, because the next frame empties the captured vertices.
    const std::size_t quarter = backend_->vertices.size();
    clock->setPercentage(100);
    stage_.advanceFrames(1);
    EXPECT_EQ(quarter, 2u * 3);  // to the top-right corner, then to the middle of the right side
    // The fan starts at the middle of the top side, so that side is cut in two: with the other
    // three sides this makes five edges, and one triangle for each.
    EXPECT_EQ(backend_->vertices.size(), 5u * 3);  // the four corners split the full turn
}

TEST_F(Widgets, ARenderTextureHasItsPixelSizeAndTakesDrawing) {
    RenderTexture* target = RenderTexture::create(104, 24);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->getSprite()->getContentSize(), Size(104, 24));
    Label* label = Label::create("Win", "Arial", 20, {100, 20});
    target->begin();
    EXPECT_NE(RenderTexture::activeContext(), nullptr);
    // The same label is visited at twelve places, one point apart, and each visit adds its own
    // quad. No stage frame runs before the count, which would clear the capture; the target's
    // drawing reaches the backend directly.
    for (int i = 0; i < 12; ++i) {
        label->setPosition(52 + i, 12);
        label->visit();
    }
    target->end();
    EXPECT_EQ(RenderTexture::activeContext(), nullptr);
    EXPECT_EQ(backend_->vertices.size(), 12u * 6);
    EXPECT_FALSE(target->saveToFile("/tmp/never.png"));  // headless: no pixels, logged
    EXPECT_EQ(stage_.logs().count("never.png"), 1u);
}

// A data source of n rows of 55 points whose cells count how often they were built.
class Recorder : public EditBoxDelegate {
  public:
    // Events are kept as strings in the order they arrive, with the text they carried, so one
    // comparison checks order and content together.
    void editBoxEditingDidBegin(EditBox*) override { events.emplace_back("begin"); }
    void editBoxEditingDidEnd(EditBox* box) override { events.push_back("end:" + box->getText()); }
    void editBoxTextChanged(EditBox*, const std::string& text) override {
        events.push_back("text:" + text);
    }
    void editBoxReturn(EditBox*) override { events.emplace_back("return"); }
    std::vector<std::string> events;
};

TEST_F(Widgets, AnEditBoxTakesTypedTextUpToItsLimitAndTellsItsDelegate) {
    Recorder recorder;
    EditBox* box = EditBox::create({420, 84}, "box.png");
    box->setMaxLength(5);
    box->setReturnType(KeyboardReturnType::Done);
    box->setDelegate(&recorder);
    box->setPosition(480, 320);
    scene_->addChild(box);
    bool keyboardOpen = false;
    // The listener lives in the shared text input and refers to a local variable, so it has to be
    // removed before the test returns.
    TextInput::shared().setKeyboardListener([&](bool open) { keyboardOpen = open; });

    stage_.tap({480, 320});
    EXPECT_TRUE(box->isEditing());
    EXPECT_TRUE(keyboardOpen);
    TextInput::shared().insertText("Ann");
    // Three characters are taken, leaving room for two of these four: "ér" goes in and "ic" is
    // cut. The backspace then removes the r, a whole character.
    TextInput::shared().insertText("éric");  // cut at five characters, not bytes
    TextInput::shared().deleteBackward();
    TextInput::shared().pressReturn();
    EXPECT_FALSE(keyboardOpen);
    // Return closes the editing first, so the delegate hears the end, with the final text, before
    // the return itself.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"begin", "text:Ann", "text:Annér",
                                                         "text:Anné", "end:Anné", "return"}));
    TextInput::shared().setKeyboardListener(nullptr);
}

TEST_F(Widgets, AnEditBoxKeepsOnlyValidUtf8WithinItsLimitInCharactersAndBytes) {
    Recorder recorder;
    EditBox* box = EditBox::create({420, 84}, "box.png");
    box->setMaxLength(60);
    box->setDelegate(&recorder);
    scene_->addChild(box);
    box->beginEditing();

    // One letter and 10,000 continuation bytes: the letter alone is one character.
    TextInput::shared().insertText("a" + std::string(10000, '\x80'));
    // The stray bytes must go before the limit is applied and must not use up any of the 60
    // characters.
    EXPECT_EQ(box->getText(), "a");
    // Overlong forms and surrogates are dropped; the good characters around them stay.
    TextInput::shared().insertText(
        "\xC0\xAF\xE0\x80\xAF\xF0\x80\x80\xAF"
        "b\xED\xA0\x80\xED\xBF\xBF"
        "c");
    // The a is left from the insertion before; typed text is appended, and just b and c survive
    // from this one.
    EXPECT_EQ(box->getText(), "abc");
    // Four-byte characters up to the limit: 60 characters, 240 bytes at most.
    std::string clovers;
    // Each round is one four-byte character followed by two stray continuation bytes. Three
    // characters are already in the box, so 57 of the 100 fit, which makes 3 + 57 · 4 = 231 bytes.
    for (int i = 0; i < 100; ++i) clovers += "\xF0\x9F\x8D\x80\x80\xBF";
    TextInput::shared().insertText(clovers);
    EXPECT_EQ(utf8Length(box->getText()), 60u);
    EXPECT_LE(box->getText().size(), 60u * kMaxUtf8CharBytes);
    EXPECT_EQ(box->getText(), validUtf8(box->getText()));
    // What the delegate heard was valid too.
    for (const std::string& event : recorder.events) EXPECT_EQ(event, validUtf8(event));

    // There are more bad bytes than the limit allows characters. Cutting to 60 before dropping
    // them would lose the name at the end.
    box->setText(std::string(70, '\xFF') + "Zoe");
    EXPECT_EQ(box->getText(), "Zoe");
    // The scene still holds the box when the local recorder goes out of scope, so editing ends
    // while the delegate is there to be told.
    box->endEditing();
}

TEST_F(Widgets, AnEditBoxShowsOneLineEndingWithTheLastTypedCharacters) {
    EditBox* box = EditBox::create({420, 84}, "box.png");
    scene_->addChild(box);
    Label* shown = nullptr;
    // The box doesn't hand out its label here, so the test looks for it among the children.
    for (const auto& child : box->getChildren())
        if (auto* label = dynamic_cast<Label*>(child.get())) shown = label;
    ASSERT_NE(shown, nullptr);
    box->beginEditing();
    const std::string typed = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij";
    TextInput::shared().insertText(typed);
    EXPECT_EQ(box->getText(), typed);
    const std::string& line = shown->getString();
    ASSERT_FALSE(line.empty());
    EXPECT_LT(line.size(), typed.size());
    // What is shown must be the exact tail of the typed text, without an ellipsis or other mark in
    // front.
    EXPECT_EQ(typed.compare(typed.size() - line.size(), line.size(), line), 0) << line;
    const float width = shown->getDimensions().width;
    // Two bounds pin the length: the shown text fits the label's width, and the same text with one
    // more character before it doesn't. If 20 of the 36 characters were shown, the second measure
    // would take the last 21.
    EXPECT_LE(estimateTextSize(line, shown->getFontSize()).width, width);
    EXPECT_GT(
        estimateTextSize(typed.substr(typed.size() - line.size() - 1), shown->getFontSize()).width,
        width)
        << "as much of the end as fits";
    TextInput::shared().deleteBackward();
    EXPECT_EQ(shown->getString().back(), 'i');
    box->endEditing();
}

TEST_F(Widgets, AnEditBoxLeavingTheScreenStopsEditingQuietly) {
    Recorder recorder;
    EditBox* box = EditBox::create({200, 40}, "missing-background.png");
    box->setDelegate(&recorder);
    scene_->addChild(box);
    box->beginEditing();
    box->removeFromParent();
    // Typing after the removal must reach nobody: a box still listening would add a text event to
    // the list below.
    TextInput::shared().insertText("x");
    EXPECT_FALSE(TextInput::shared().isEditing());
    // No end event is expected: leaving the scene stops the editing without telling the delegate.
    EXPECT_EQ(recorder.events, std::vector<std::string>{"begin"});
    EXPECT_EQ(stage_.logs().count("missing-background.png"), 1u);
}

TEST_F(Widgets, ASliderFollowsTheFingerWithinItsEndsAndReportsChangesAndTheRelease) {
    // Bare sprites with a size and no image are enough, as the slider's geometry is all that is
    // tested.
    auto image = [](float w, float h) {
        Sprite* s = Sprite::create();
        s->setContentSize({w, h});
        return s;
    };
    // A 300-point track from x 200 to 500, 16 high at y 300; the thumb's centre runs 220 … 480.
    ControlSlider* slider = ControlSlider::create(image(300, 16), image(300, 16), image(40, 40));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(ControlSlider::create(image(300, 16), nullptr, image(40, 40)), nullptr);
    slider->setAnchorPoint({0, 0.5f});
    slider->setPosition(200, 300);
    slider->setValue(0.5f);
    scene_->addChild(slider);
    std::vector<float> changes;
    int releases = 0;
    slider->setValueChangedHandler(
        [&](Ref* sender) { changes.push_back(static_cast<ControlSlider*>(sender)->getValue()); });
    slider->setReleasedHandler([&](Ref*) { ++releases; });

    // The touch lands at x 285, a quarter of the way along. It is 20 points above the middle line,
    // beyond the track's half height of 8 but within the touch area's 22.
    stage_.tap({220 + 260 * 0.25f, 300 + 20});  // inside the 44-point touch area, off the track
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FLOAT_EQ(changes.back(), 0.25f);
    EXPECT_EQ(releases, 1);

    stage_.drag({350, 300}, {900, 300}, 0.2);  // past the right end
    EXPECT_FLOAT_EQ(slider->getValue(), 1);
    stage_.drag({400, 300}, {100, 300}, 0.2);  // past the left end
    EXPECT_FLOAT_EQ(slider->getValue(), 0);
    // One release from the tap and one from each drag, though both drags let go well outside the
    // slider.
    EXPECT_EQ(releases, 3);
    // The number of changes a drag reports isn't fixed by the test, so the count so far serves as
    // the baseline for the silent cases.
    const std::size_t reported = changes.size();

    slider->setValue(2);  // by code: clamped, not reported
    EXPECT_FLOAT_EQ(slider->getValue(), 1);
    stage_.tap({350, 300 + 30});  // outside the touch area
    slider->setEnabled(false);
    // The value is 1 and this touch is at (350 - 220) / 260 = 0.5, so an enabled slider would have
    // reported a change and a release.
    stage_.tap({350, 300});
    EXPECT_EQ(changes.size(), reported);
    EXPECT_EQ(releases, 3);
}

}  // namespace
