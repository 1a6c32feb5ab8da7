#pragma once
// EditBox: a one-line text field over a background image stretched to its size. Touching it (or
// calling beginEditing) attaches it to the TextInput service; typed text arrives from the host.
// The delegate hears: editing began, text changed, editing ended, return pressed. Text set or
// typed is made valid UTF-8 first (bytes of no well-formed character are dropped).

#include <string>

#include "engine/core/TextInput.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

namespace engine {

class EditBox;

class EditBoxDelegate {
  public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* editBox) {}
    virtual void editBoxEditingDidEnd(EditBox* editBox) {}
    virtual void editBoxTextChanged(EditBox* editBox, const std::string& text) {}
    virtual void editBoxReturn(EditBox* editBox) = 0;
};

enum class KeyboardReturnType { Default, Done, Send, Search, Go };
enum class EditBoxInputMode { Any, EmailAddress, Numeric, PhoneNumber, Url, Decimal, SingleLine };

class EditBox : public Layer, public TextInputClient {
  public:
    /// A box of size over the image backgroundFile (a missing image is logged; the box still
    /// works).
    static EditBox* create(const Size& size, const std::string& backgroundFile);
    bool initWithSizeAndBackground(const Size& size, const std::string& backgroundFile);
    ~EditBox() override;
    const char* typeName() const override { return "EditBox"; }

    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    /// At most this many characters (UTF-8 code points, so at most four times as many bytes); 0
    /// or less: no limit.
    void setMaxLength(int length);
    int getMaxLength() const { return maxLength_; }
    void setReturnType(KeyboardReturnType type) { returnType_ = type; }
    KeyboardReturnType getReturnType() const { return returnType_; }
    void setInputMode(EditBoxInputMode mode) { inputMode_ = mode; }
    EditBoxInputMode getInputMode() const { return inputMode_; }
    void setFontColor(const Color3B& color);
    void setFont(const std::string& fontName, float fontSize);
    void setPlaceholderFontColor(const Color3B& color);
    /// Not retained (it usually owns the box).
    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
    EditBoxDelegate* getDelegate() const { return delegate_; }

    /// Opens editing as if the box was touched.
    void beginEditing();
    /// Ends editing (as when the keyboard closes).
    void endEditing();
    bool isEditing() const { return editing_; }
    /// The stretched background image (a caller may hide it and draw its own).
    Sprite* getBackground() const { return background_.get(); }

    bool onTouchBegan(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onExit() override;

    // TextInputClient
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void returnPressed() override;
    void editingEnded() override;

  private:
    void refreshLabel();
    bool editing_ = false;
    std::string text_, placeholder_;
    int maxLength_ = 0;
    KeyboardReturnType returnType_ = KeyboardReturnType::Default;
    EditBoxInputMode inputMode_ = EditBoxInputMode::SingleLine;
    Color3B fontColor_ = colors::kWhite;
    Color3B placeholderColor_ = colors::kGray;
    EditBoxDelegate* delegate_ = nullptr;
    RefPtr<Sprite> background_;
    RefPtr<Label> label_;
};

}  // namespace engine
