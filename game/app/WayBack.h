#pragma once
// The platform's way back: Android's Back key, Escape on the desktop. It answers the top dialog
// (KeyNavigation's Cancel: the dialog's own answer, or its close or cancel button) or takes a
// pushed screen's way back; with nothing of that kind, on the slot screen it presses the home
// button (which asks first in a running match), and in the lobby it asks whether to leave the
// game. A screen in the middle of a transition, or a button that is off (the home button while
// the reels turn), takes no press: the key then does nothing.

namespace engine {
class KeyNavigation;
}

/// One press of the way back, over the running scene; true when it did something.
bool goBack(engine::KeyNavigation& keys);
