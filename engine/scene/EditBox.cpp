/*
 * Keeps the entered text in a string and shows it through a child label, which is refreshed after
 * each change of text, font or colour. A touch released inside the box starts editing and attaches
 * the box to the shared TextInput service, whose callbacks change the text only while editing_ is
 * true. When editing ends by return or by the service, editing_ is cleared before the delegate
 * hears of it, so a repeated ending does nothing.
 */
#include "engine/scene/EditBox.h"

#include <algorithm>

#include "engine/base/Utf8.h"
#include "engine/scene/SceneHost.h"
#include "engine/scene/Touch.h"

namespace engine {

namespace {
constexpr float kTextPadding = 8;

// text made valid UTF-8 and cut to at most limit characters (limit <= 0: whole), so that the
// limit holds in characters and in bytes (at most kMaxUtf8CharBytes a character).
std::string accepted(const std::string& text, int limit) {
    std::string valid = validUtf8(text);
    if (limit <= 0) return valid;
    return utf8Prefix(valid, static_cast<std::size_t>(limit));
}

// The width of text on one line in the label's font.
float lineWidth(const std::string& text, const Label& label) {
    TextStyle style = label.getTextStyle();
    // Clears the label's own box from the copied style, so the measurement is not bound to its
    // dimensions.
    style.box = Size();
    if (RenderBackend* backend = sceneHost().getRenderBackend())
        return backend->measureText(text, style).width;
    return estimateTextSize(text, style.fontSize).width;
}

// The end of text that fits on one line of the given width: a long entry scrolls so that its
// last characters, where typing goes on, stay in view.
std::string visibleTail(const std::string& text, const Label& label, float width) {
    std::size_t start = 0;
    while (start < text.size() && lineWidth(text.substr(start), label) > width) {
        // Drops one whole character a pass: after the lead byte, bytes of the form 10xxxxxx are
        // skipped too. For a leading C3 A9, start goes from 0 to 2. If even the last character is
        // too wide, the result is empty.
        ++start;
        while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            ++start;
    }
    return text.substr(start);
}
}  // namespace

EditBox* EditBox::create(const Size& size, const std::string& backgroundFile) {
    auto* box = new EditBox();
    if (!box->initWithSizeAndBackground(size, backgroundFile)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool EditBox::initWithSizeAndBackground(const Size& size, const std::string& backgroundFile) {
    Layer::init();
    ignoreAnchorPointForPosition(false);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(size);
    setTouchEnabled(true);
    setTouchMode(TouchMode::OneByOne);

    background_ = Sprite::create(backgroundFile);  // logs a missing image
    background_->setAnchorPoint({0, 0});
    const Size image = background_->getContentSize();
    // An image without a size would mean dividing by zero, so it stays unscaled. A 200 by 40 box
    // over a 100 by 20 image scales by 2 both ways.
    if (image.width > 0 && image.height > 0)
        background_->setScale(size.width / image.width, size.height / image.height);
    addChild(background_.get(), -1);

    // Padding comes off both sides, so a width of 100 leaves 84 for text; a width of 10 would
    // leave -6 and is raised to 1.
    label_ = Label::create("", "Arial", size.height * 0.5f,
                           Size(std::max(1.0f, size.width - 2 * kTextPadding), size.height),
                           HAlign::Left, VAlign::Center);
    label_->setAnchorPoint({0, 0});
    label_->setPosition(kTextPadding, 0);
    addChild(label_.get());
    refreshLabel();
    return true;
}

// The service must not keep a pointer to a destroyed box.
EditBox::~EditBox() { TextInput::shared().detach(this); }

void EditBox::refreshLabel() {
    const bool empty = text_.empty();
    label_->setString(empty ? placeholder_
                            : visibleTail(text_, *label_, label_->getDimensions().width));
    label_->setColor(empty ? placeholderColor_ : fontColor_);
}

void EditBox::setText(const std::string& text) {
    // Text set by code goes through the same limit as typed text, but the delegate is not told.
    text_ = accepted(text, maxLength_);
    refreshLabel();
}

void EditBox::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    refreshLabel();
}

void EditBox::setMaxLength(int length) {
    maxLength_ = length;
    // A lower limit shortens the text already held, not just later input.
    text_ = accepted(text_, maxLength_);
    refreshLabel();
}

void EditBox::setFontColor(const Color3B& color) {
    fontColor_ = color;
    refreshLabel();
}

void EditBox::setPlaceholderFontColor(const Color3B& color) {
    placeholderColor_ = color;
    refreshLabel();
}

void EditBox::setFont(const std::string& fontName, float fontSize) {
    label_->setFontName(fontName);
    label_->setFontSize(fontSize);
    refreshLabel();
}

void EditBox::beginEditing() {
    if (editing_) return;
    // Set before the service and the delegate are called, so a nested beginEditing returns at
    // once.
    editing_ = true;
    TextInput::shared().attach(this);
    if (delegate_) delegate_->editBoxEditingDidBegin(this);
}

void EditBox::endEditing() {
    if (!editing_) return;
    // While this box is the service's client, closing is left to the service; otherwise the box
    // ends its own editing.
    if (TextInput::shared().client() == this)
        TextInput::shared().closeKeyboard();
    else
        editingEnded();
}

bool EditBox::onTouchBegan(Touch* touch) {
    if (!isVisibleInTree()) return false;
    const Size size = getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(convertTouchToNodeSpace(touch));
}

void EditBox::onTouchEnded(Touch* touch) {
    const Size size = getContentSize();
    // The release point is tested again, so a touch that slides off the box does not start
    // editing.
    if (Rect(0, 0, size.width, size.height).containsPoint(convertTouchToNodeSpace(touch)))
        beginEditing();
}

void EditBox::onExit() {
    // Leaving the screen stops editing without telling the delegate, which may be going too.
    TextInput::shared().detach(this);
    editing_ = false;
    Layer::onExit();
}

void EditBox::insertText(const std::string& text) {
    if (!editing_ || text.empty()) return;
    std::string next = accepted(text_ + text, maxLength_);
    // At the limit the cut gives back the same text and the delegate hears nothing. With a limit
    // of 5, "abcd" plus "xyz" becomes "abcdx", and further typing stops here.
    if (next == text_) return;
    text_ = std::move(next);
    refreshLabel();
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
}

void EditBox::deleteBackward() {
    if (!editing_ || text_.empty()) return;
    // Steps back from the last byte to the lead byte of its character. For the bytes 61 C3 A9, cut
    // goes from 2 to 1 and 61 remains.
    std::size_t cut = text_.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80) --cut;
    text_.erase(cut);
    refreshLabel();
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
}

void EditBox::returnPressed() {
    if (!editing_) return;
    // Holds the box through both calls, since the delegate may release it in the first. delegate_
    // is read again before the second because the first may have cleared it.
    RefPtr<EditBox> keep(this);
    editing_ = false;
    if (delegate_) delegate_->editBoxEditingDidEnd(this);
    if (delegate_) delegate_->editBoxReturn(this);
}

void EditBox::editingEnded() {
    if (!editing_) return;
    RefPtr<EditBox> keep(this);
    editing_ = false;
    if (delegate_) delegate_->editBoxEditingDidEnd(this);
}

}  // namespace engine
