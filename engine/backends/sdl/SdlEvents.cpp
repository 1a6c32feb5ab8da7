/*
 * Turns SDL's event stream into calls on a sink: touches in design points, host keys, typed text,
 * and changes of window and application state. handle sorts events by type and passes them to a
 * helper for each group. The helpers share background_, which drops input while the game is away,
 * and the record of touches now down, which goBackground empties. A touch reaches the sink as
 * moved or ended only if its beginning was reported and it has not been cancelled since.
 */
#include "engine/backends/sdl/SdlEvents.h"

#include <SDL.h>

#include <cctype>

namespace engine {

std::optional<HostKey> hostKeyFromName(const std::string& name) {
    std::string lower;
    // tolower is undefined for negative values other than EOF, so a char that may be signed goes
    // through unsigned char first.
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "space") return HostKey::Space;
    if (lower == "return" || lower == "enter") return HostKey::Return;
    if (lower == "backspace") return HostKey::Backspace;
    if (lower == "escape" || lower == "esc") return HostKey::Escape;
    if (lower == "f11") return HostKey::FullScreen;
    if (lower == "tab") return HostKey::Tab;
    if (lower == "backtab") return HostKey::BackTab;
    if (lower == "left") return HostKey::Left;
    if (lower == "right") return HostKey::Right;
    if (lower == "up") return HostKey::Up;
    if (lower == "down") return HostKey::Down;
    return std::nullopt;
}

// The sink is held by reference and must outlive the translator.
SdlEventTranslator::SdlEventTranslator(SdlEventSink& sink, ToDesign toDesign)
    : sink_(sink), toDesign_(std::move(toDesign)) {}

void SdlEventTranslator::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            sink_.quitRequested();
            break;
        case SDL_WINDOWEVENT:
            windowEvent(event);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            goBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            goForeground();
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            sink_.renderDeviceReset();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
            mouseEvent(event);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            fingerEvent(event);
            break;
        case SDL_KEYDOWN:
            keyEvent(event);
            break;
        case SDL_TEXTINPUT:
            // Text is dropped in the background like other input, while quit, window and device
            // events still get through.
            if (!background_) sink_.textTyped(event.text.text);
            break;
        default:
            break;
    }
}

void SdlEventTranslator::windowEvent(const SDL_Event& event) {
    switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            sink_.surfaceResized();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            sink_.surfaceExposed();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            // Remembered apart from background_, so that a later shown or focus event does not
            // wake the game while its window is still minimised.
            minimised_ = true;
            goBackground();
            break;
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // minimised_ is left as it is, so after a mere loss of focus, regaining it is enough
            // to return.
            goBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimised_ = false;
            goForeground();
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (!minimised_) goForeground();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            sink_.quitRequested();
            break;
        default:
            break;
    }
}

// One user action can bring several of these events, such as minimised and then focus lost; only
// the first passes the guard. Open touches are cancelled here because their releases would be
// ignored in the background and they would stay down for ever. The record is emptied before the
// sink is called, so activeTouchCount is already 0 there, and the cancellation comes before
// enteredBackground.
void SdlEventTranslator::goBackground() {
    if (background_) return;
    background_ = true;
    std::vector<TouchPoint> cancelled;
    if (mouseDown_) cancelled.push_back({kMouseTouchId, mouseAt_});
    for (const auto& [sdlId, finger] : fingers_) cancelled.push_back({finger.id, finger.at});
    mouseDown_ = false;
    fingers_.clear();
    if (!cancelled.empty()) sink_.touchesCancelled(cancelled);
    sink_.enteredBackground();
}

// Cancelled touches do not resume: a finger still held is ignored until it goes down again.
void SdlEventTranslator::goForeground() {
    if (!background_) return;
    background_ = false;
    sink_.enteringForeground();
}

void SdlEventTranslator::mouseEvent(const SDL_Event& event) {
    // Mouse events that SDL made up from fingers arrive as fingers too.
    if (background_) return;
    if (event.type == SDL_MOUSEMOTION) {
        // Movement without the button held is no touch, so hovering is not reported.
        if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return;
        mouseAt_ =
            toDesign_(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        sink_.touchesMoved({{kMouseTouchId, mouseAt_}});
        return;
    }
    if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
    const Point at =
        toDesign_(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        if (mouseDown_) return;
        mouseDown_ = true;
        mouseAt_ = at;
        sink_.touchesBegan({{kMouseTouchId, at}});
    } else if (mouseDown_) {
        mouseDown_ = false;
        mouseAt_ = at;
        sink_.touchesEnded({{kMouseTouchId, at}});
    }
}

void SdlEventTranslator::fingerEvent(const SDL_Event& event) {
    // Fingers that SDL made up from the mouse arrive as the mouse too.
    if (background_ || event.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
    // SDL gives finger positions as fractions of the window: with 960 × 640, (0.5, 0.25) becomes
    // (480, 160) before toDesign_. setWindowSize must therefore be kept up to date.
    const Point at =
        toDesign_(event.tfinger.x * windowSize_.width, event.tfinger.y * windowSize_.height);
    const std::int64_t sdlId = event.tfinger.fingerId;
    auto it = fingers_.find(sdlId);
    if (event.type == SDL_FINGERDOWN) {
        if (it != fingers_.end()) return;
        const int id = nextFingerId_;
        // Ids run on and are not tied to SDL's finger ids, so a finger that lifts and returns gets
        // a new one. After the largest int, numbering restarts at 1, which avoids overflow and
        // keeps clear of 0, the mouse's id.
        nextFingerId_ = nextFingerId_ == 0x7fffffff ? 1 : nextFingerId_ + 1;
        fingers_[sdlId] = Finger{id, at};
        sink_.touchesBegan({{id, at}});
        return;
    }
    if (it == fingers_.end()) return;
    // Stored as well as sent, since a later cancellation reports the last known position.
    it->second.at = at;
    // Copied out because erase below invalidates the iterator. The erase comes before
    // touchesEnded, so the sink no longer sees this finger in activeTouchCount.
    const int id = it->second.id;
    if (event.type == SDL_FINGERMOTION) {
        sink_.touchesMoved({{id, at}});
    } else {
        fingers_.erase(it);
        sink_.touchesEnded({{id, at}});
    }
}

// Return, Space, Escape and F11 act once for each press, so their repeats are swallowed;
// Backspace, Tab and the arrows pass repeats on, so that holding them keeps going. Other keys are
// ignored here, as characters arrive through SDL_TEXTINPUT.
void SdlEventTranslator::keyEvent(const SDL_Event& event) {
    if (background_) return;
    const SDL_Keycode key = event.key.keysym.sym;
    const bool repeat = event.key.repeat != 0;
    switch (key) {
        case SDLK_BACKSPACE:
            sink_.keyPressed(HostKey::Backspace);  // held down, it keeps deleting
            return;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (!repeat) sink_.keyPressed(HostKey::Return);
            return;
        case SDLK_SPACE:
            if (!repeat) sink_.keyPressed(HostKey::Space);
            return;
        case SDLK_ESCAPE:
            if (!repeat) sink_.keyPressed(HostKey::Escape);
            return;
        case SDLK_F11:
            if (!repeat) sink_.keyPressed(HostKey::FullScreen);
            return;
        case SDLK_TAB:
            // KMOD_SHIFT covers both shift keys, so either one with Tab gives BackTab.
            sink_.keyPressed((event.key.keysym.mod & KMOD_SHIFT) ? HostKey::BackTab : HostKey::Tab);
            return;
        case SDLK_LEFT:
            sink_.keyPressed(HostKey::Left);
            return;
        case SDLK_RIGHT:
            sink_.keyPressed(HostKey::Right);
            return;
        case SDLK_UP:
            sink_.keyPressed(HostKey::Up);
            return;
        case SDLK_DOWN:
            sink_.keyPressed(HostKey::Down);
            return;
        default:
            return;
    }
}

}  // namespace engine
