// Fuzzes the edit box's text intake: whatever bytes a host types, sets or deletes, the box holds
// valid UTF-8 within its limit in characters and in bytes, and tells its delegate only that.
//
// Input: the first byte is the limit (0: none); the rest is split at 0x01 into steps: a step
// starting with 0x02 is a backspace, one starting with 0x03 sets the rest as the text, any other
// is typed.

#include <string>
#include <string_view>

#include "engine/backends/headless/Headless.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/core/TextInput.h"
#include "engine/scene/EditBox.h"
#include "tests/fuzz/FuzzCheck.h"

using namespace engine;

namespace {

class Checker : public EditBoxDelegate {
  public:
    void editBoxTextChanged(EditBox* box, const std::string& text) override { check(box, text); }
    void editBoxReturn(EditBox*) override {}

    static void check(const EditBox* box, const std::string& text) {
        fuzzCheck(validUtf8(text) == text, "the text is valid UTF-8");
        const int limit = box->getMaxLength();
        if (limit <= 0) return;
        fuzzCheck(utf8Length(text) <= static_cast<size_t>(limit), "the limit holds in characters");
        fuzzCheck(text.size() <= static_cast<size_t>(limit) * kMaxUtf8CharBytes,
                  "the limit holds in bytes");
    }
};

Checker gChecker;
RefPtr<EditBox> gBox;

void fuzzEditBox(const uint8_t* data, size_t size) {
    if (size == 0) return;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    gBox->setMaxLength(0);
    gBox->setText("");
    gBox->setMaxLength(static_cast<unsigned char>(input[0]));
    gBox->beginEditing();
    input.remove_prefix(1);
    while (true) {
        const size_t end = input.find('\x01');
        const std::string_view step = input.substr(0, end);
        if (!step.empty() && step[0] == '\x02')
            TextInput::shared().deleteBackward();
        else if (!step.empty() && step[0] == '\x03')
            gBox->setText(std::string(step.substr(1)));
        else
            TextInput::shared().insertText(std::string(step));
        Checker::check(gBox.get(), gBox->getText());
        if (end == std::string_view::npos) break;
        input.remove_prefix(end + 1);
    }
    gBox->endEditing();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static HeadlessEngine headless = installHeadless();
    setLogSink([](const std::string&) {});
    gBox = EditBox::create({420, 84}, "no-background.png");
    gBox->setDelegate(&gChecker);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzEditBox(data, size);
    return 0;
}
