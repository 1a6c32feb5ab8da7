#pragma once
// The host-side text-input service. An edit box attaches itself when editing begins; the host
// (desktop keyboard, Android soft keyboard, test script) then feeds text, backspace and return
// through it. The host may install a listener to open and close its keyboard.

#include <functional>
#include <string>

namespace engine {

/// What receives typed text (EditBox implements it).
class TextInputClient {
  public:
    virtual ~TextInputClient() = default;
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
    /// The return key: editing ends.
    virtual void returnPressed() = 0;
    /// Editing ends without return (keyboard closed, client detached).
    virtual void editingEnded() = 0;
};

class TextInput {
  public:
    static TextInput& shared();

    /// Makes client the one that receives text; a previous client's editing ends first.
    void attach(TextInputClient* client);
    /// Stops sending to client (no callback to it) if it is attached.
    void detach(TextInputClient* client);
    TextInputClient* client() const { return client_; }
    bool isEditing() const { return client_ != nullptr; }

    // Called by the host.
    void insertText(const std::string& text);
    void deleteBackward();
    void pressReturn();
    /// The keyboard was closed: the client's editing ends.
    void closeKeyboard();

    /// Called with true when editing begins and false when it ends (open / close a keyboard).
    void setKeyboardListener(std::function<void(bool open)> listener) {
        listener_ = std::move(listener);
    }

  private:
    TextInputClient* client_ = nullptr;
    std::function<void(bool)> listener_;
};

}  // namespace engine
