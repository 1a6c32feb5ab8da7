#pragma once
// SDL events turned into what the game understands. Mouse and fingers become touches in design
// points (the mouse is touch 0; fingers get their own ids from 1, several at once); typed text,
// the editing keys, Space and F11 become host keys; minimise, hide or losing the window's focus
// becomes one background event, and restoring, showing or regaining it one foreground event.
// Touches in progress are cancelled when the game goes to the background.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/director/TouchDispatcher.h"

union SDL_Event;

namespace engine {

enum class HostKey {
    Space,
    Return,
    Backspace,
    Escape,
    FullScreen,
    Tab,
    BackTab,
    Left,
    Right,
    Up,
    Down
};

/// A key by its script name: "space", "return" (or "enter"), "backspace", "escape", "f11", "tab",
/// "backtab" (shift and tab), "left", "right", "up", "down".
std::optional<HostKey> hostKeyFromName(const std::string& name);

/// What the translated events go to.
class SdlEventSink {
  public:
    virtual ~SdlEventSink() = default;
    virtual void touchesBegan(const std::vector<TouchPoint>& touches) = 0;
    virtual void touchesMoved(const std::vector<TouchPoint>& touches) = 0;
    virtual void touchesEnded(const std::vector<TouchPoint>& touches) = 0;
    virtual void touchesCancelled(const std::vector<TouchPoint>& touches) = 0;
    virtual void textTyped(const std::string& text) = 0;
    virtual void keyPressed(HostKey key) = 0;
    virtual void enteredBackground() = 0;
    virtual void enteringForeground() = 0;
    /// The window's drawable size changed.
    virtual void surfaceResized() = 0;
    /// The window's content must be drawn again (it was covered, or shown while paused).
    virtual void surfaceExposed() = 0;
    /// The render device was reset (or its render targets lost): textures must be made again.
    virtual void renderDeviceReset() = 0;
    virtual void quitRequested() = 0;
};

class SdlEventTranslator {
  public:
    static constexpr int kMouseTouchId = 0;
    /// Window coordinates (origin top left) to design points.
    using ToDesign = std::function<Point(float windowX, float windowY)>;

    SdlEventTranslator(SdlEventSink& sink, ToDesign toDesign);
    /// The window's size in window coordinates: finger positions are fractions of it.
    void setWindowSize(float width, float height) { windowSize_ = Size(width, height); }

    void handle(const SDL_Event& event);

    bool isInBackground() const { return background_; }
    /// Touches down now (mouse and fingers).
    std::size_t activeTouchCount() const { return (mouseDown_ ? 1 : 0) + fingers_.size(); }

  private:
    void windowEvent(const SDL_Event& event);
    void mouseEvent(const SDL_Event& event);
    void fingerEvent(const SDL_Event& event);
    void keyEvent(const SDL_Event& event);
    void goBackground();
    void goForeground();

    SdlEventSink& sink_;
    ToDesign toDesign_;
    Size windowSize_{960, 640};
    bool background_ = false;
    bool minimised_ = false;
    bool mouseDown_ = false;
    Point mouseAt_;
    struct Finger {
        int id = 0;
        Point at;
    };
    std::map<std::int64_t, Finger> fingers_;  // SDL finger id → touch
    int nextFingerId_ = 1;
};

}  // namespace engine
