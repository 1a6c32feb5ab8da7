// SDL events become touches in design points, host keys, text, and one background or foreground
// event per change of the window's state.

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/backends/sdl/SdlEvents.h"

using namespace engine;

namespace {

// Feeds hand-built SDL events to a translator and compares the callbacks that come out with an
// expected list. The sink turns each callback into one short string in order of arrival, so a
// missing, extra or misplaced callback fails the comparison. The builder functions zero an
// SDL_Event and fill in just the fields a test needs. The fixture joins translator and sink anew
// for each test, so touch ids and window state start over, while both carry on from event to event
// within a test.
struct Recorder : SdlEventSink {
    std::vector<std::string> calls;
    // Puts the touches of one callback on one line, as in "cancelled 0@480,320 1@480,320", which
    // shows whether touches came together or in separate callbacks.
    void touches(const char* what, const std::vector<TouchPoint>& ts) {
        std::string line = what;
        for (const TouchPoint& t : ts)
            line += " " + std::to_string(t.id) + "@" +
                    std::to_string(static_cast<int>(t.location.x)) + "," +
                    std::to_string(static_cast<int>(t.location.y));
        calls.push_back(line);
    }
    void touchesBegan(const std::vector<TouchPoint>& t) override { touches("began", t); }
    void touchesMoved(const std::vector<TouchPoint>& t) override { touches("moved", t); }
    void touchesEnded(const std::vector<TouchPoint>& t) override { touches("ended", t); }
    void touchesCancelled(const std::vector<TouchPoint>& t) override { touches("cancelled", t); }
    void textTyped(const std::string& text) override { calls.push_back("text " + text); }
    void keyPressed(HostKey key) override {
        // Records the enumerator's number, so the strings in KeysAndText depend on the order of
        // HostKey.
        calls.push_back("key " + std::to_string(static_cast<int>(key)));
    }
    void enteredBackground() override { calls.emplace_back("background"); }
    void enteringForeground() override { calls.emplace_back("foreground"); }
    void surfaceResized() override { calls.emplace_back("resized"); }
    void surfaceExposed() override { calls.emplace_back("exposed"); }
    void renderDeviceReset() override { calls.emplace_back("reset"); }
    void quitRequested() override { calls.emplace_back("quit"); }
};

SDL_Event window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// The motion event's button state stays zero, so a "moved" can come only from the translator
// remembering the earlier press.
SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
    }
    return e;
}

// Takes x and y as fractions of the window, from 0 to 1 with y growing downwards, unlike the pixel
// positions of mouse().
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.touchId = device;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event key(SDL_Keycode code, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// The mapping takes off the border, undoes the scale and flips y: pixel (640, 360) gives (540 /
// 1.125, 640 - 320), the point (480, 320).
class EventsTest : public testing::Test {
  protected:
    // A 1280 × 720 window showing 960 × 640 at scale 1.125 with 100-pixel borders.
    EventsTest()
        : translator(sink,
                     [](float x, float y) { return Point((x - 100) / 1.125f, 640 - y / 1.125f); }) {
        // Finger fractions need the window's size to become pixels: 0.5 of 1280 × 720 is (640,
        // 360).
        translator.setWindowSize(1280, 720);
    }
    void feed(std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& e : events) translator.handle(e);
    }
    // Declared before the translator because members are built in this order and the translator's
    // constructor is handed the sink.
    Recorder sink;
    SdlEventTranslator translator;
};

TEST_F(EventsTest, TheMouseIsTouchZeroInDesignPoints) {
    // The second release finds no pressed button and must give no second "ended".
    feed({mouse(SDL_MOUSEMOTION, 10, 10),  // not pressed: nothing
          mouse(SDL_MOUSEBUTTONDOWN, 100, 720), mouse(SDL_MOUSEMOTION, 640, 360),
          mouse(SDL_MOUSEBUTTONUP, 1180, 0), mouse(SDL_MOUSEBUTTONUP, 1180, 0)});
    EXPECT_EQ(sink.calls,
              (std::vector<std::string>{"began 0@0,0", "moved 0@480,320", "ended 0@960,640"}));
}

TEST_F(EventsTest, FingersAreSeparateTouchesAndSynthesisedDuplicatesAreIgnored) {
    // SDL's finger ids 77 and 99 become touches 1 and 2, since 0 belongs to the mouse. Finger 99
    // starts at pixel (100, 720), which is the design's origin.
    feed({finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f), finger(SDL_FINGERDOWN, 99, 100.0f / 1280, 1.0f),
          mouse(SDL_MOUSEBUTTONDOWN, 640, 360, SDL_TOUCH_MOUSEID),  // SDL's mouse copy of a finger
          finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f,
                 SDL_MOUSE_TOUCHID),  // SDL's finger copy of the mouse
          finger(SDL_FINGERMOTION, 99, 0.5f, 1.0f), finger(SDL_FINGERUP, 77, 0.5f, 0.5f),
          finger(SDL_FINGERUP, 99, 0.5f, 1.0f), finger(SDL_FINGERUP, 99, 0.5f, 1.0f)});
    EXPECT_EQ(sink.calls,
              (std::vector<std::string>{"began 1@480,320", "began 2@0,0", "moved 2@480,0",
                                        "ended 1@480,320", "ended 2@480,0"}));
    EXPECT_EQ(translator.activeTouchCount(), 0u);
}

TEST_F(EventsTest, WindowStateChangesBecomeOneBackgroundAndOneForeground) {
    // Nine events give four callbacks: losing focus counts as going to the background even without
    // minimising, but minimising and then losing focus counts once.
    feed({window(SDL_WINDOWEVENT_SHOWN),
          window(SDL_WINDOWEVENT_FOCUS_GAINED),  // already in the foreground
          window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_FOCUS_LOST),
          window(SDL_WINDOWEVENT_FOCUS_GAINED),  // still minimised
          window(SDL_WINDOWEVENT_RESTORED), window(SDL_WINDOWEVENT_FOCUS_GAINED),
          window(SDL_WINDOWEVENT_FOCUS_LOST), window(SDL_WINDOWEVENT_FOCUS_GAINED)});
    EXPECT_EQ(sink.calls,
              (std::vector<std::string>{"background", "foreground", "background", "foreground"}));
}

TEST_F(EventsTest, GoingToTheBackgroundCancelsTouchesInProgress) {
    // The cancellation comes before "background" and holds both touches in one call. The two
    // releases that follow belong to touches already cancelled, so they add nothing.
    feed({mouse(SDL_MOUSEBUTTONDOWN, 640, 360), finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f),
          window(SDL_WINDOWEVENT_MINIMIZED), mouse(SDL_MOUSEBUTTONUP, 640, 360),
          finger(SDL_FINGERUP, 3, 0.5f, 0.5f)});
    EXPECT_EQ(sink.calls,
              (std::vector<std::string>{"began 0@480,320", "began 1@480,320",
                                        "cancelled 0@480,320 1@480,320", "background"}));
}

TEST_F(EventsTest, KeysAndText) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The bytes C3 BC are one letter in UTF-8 and must reach the sink unchanged.
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "G\xC3\xBCnter");
    // Ten events give eight callbacks. A held backspace repeats while a held space does not,
    // Return and keypad Enter are the same key, and SDLK_a gives no key.
    feed({key(SDLK_SPACE), key(SDLK_SPACE, true), key(SDLK_BACKSPACE), key(SDLK_BACKSPACE, true),
          key(SDLK_RETURN), key(SDLK_KP_ENTER), key(SDLK_ESCAPE), key(SDLK_F11), key(SDLK_a),
          text});
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"key 0", "key 2", "key 2", "key 1", "key 1",
                                                    "key 3", "key 4", "text G\xC3\xBCnter"}));
    EXPECT_EQ(hostKeyFromName("Space"), HostKey::Space);
    EXPECT_EQ(hostKeyFromName("enter"), HostKey::Return);
    EXPECT_EQ(hostKeyFromName("F11"), HostKey::FullScreen);
    // An unknown name gives an empty result, which stays distinct from the key numbered 0.
    EXPECT_FALSE(hostKeyFromName("q"));
}

TEST_F(EventsTest, QuitResizeExposeAndDeviceReset) {
    SDL_Event quit{}, reset{}, targets{};
    quit.type = SDL_QUIT;
    reset.type = SDL_RENDER_DEVICE_RESET;
    targets.type = SDL_RENDER_TARGETS_RESET;
    // Both kinds of reset reach the same callback, and so do closing the window and SDL_QUIT.
    // Nothing is merged, so a sink can be asked to quit twice.
    feed({window(SDL_WINDOWEVENT_SIZE_CHANGED), window(SDL_WINDOWEVENT_EXPOSED), reset, targets,
          window(SDL_WINDOWEVENT_CLOSE), quit});
    EXPECT_EQ(sink.calls,
              (std::vector<std::string>{"resized", "exposed", "reset", "reset", "quit", "quit"}));
}

}  // namespace
