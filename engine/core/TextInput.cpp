/*
 * Routes typed text from the host to at most one attached client and tells the keyboard listener
 * when editing starts or stops. Each way of ending an edit clears client_ before calling the
 * client, so a callback that attaches or detaches finds the old session already over.
 */
#include "engine/core/TextInput.h"

namespace engine {

TextInput& TextInput::shared() {
    static TextInput input;
    return input;
}

void TextInput::attach(TextInputClient* client) {
    if (client_ == client) return;
    if (client_ != nullptr) {
        TextInputClient* previous = client_;
        client_ = nullptr;
        previous->editingEnded();
    }
    client_ = client;
    // Switching straight between clients reports true again, with no false between.
    if (client_ != nullptr && listener_) listener_(true);
}

void TextInput::detach(TextInputClient* client) {
    if (client_ != client || client == nullptr) return;
    client_ = nullptr;
    if (listener_) listener_(false);
}

void TextInput::insertText(const std::string& text) {
    if (client_ != nullptr) client_->insertText(text);
}

void TextInput::deleteBackward() {
    if (client_ != nullptr) client_->deleteBackward();
}

void TextInput::pressReturn() {
    TextInputClient* client = client_;
    if (client == nullptr) return;
    detach(client);
    client->returnPressed();
}

void TextInput::closeKeyboard() {
    TextInputClient* client = client_;
    if (client == nullptr) return;
    detach(client);
    client->editingEnded();
}

}  // namespace engine
