#pragma once
// KeyNavigation: play by keyboard over the running scene. Next and Previous move a visible focus
// (a ring drawn over the item) through the buttons and controls a touch could work now, in
// reading order; Confirm presses the focused button (or flips a focused switch); Left and Right
// step a focused control that takes steps (a slider) and otherwise move the focus as Previous and
// Next do; Confirm and Cancel answer the top dialog. What counts is the enabled, shown menu items
// and KeyControls drawn after the frontmost dialog backdrop (a colour layer over the whole screen
// that takes touches), so a dialog's alone while it is up.
// A dialog answers a key itself when it is a KeyAnswering layer; otherwise Confirm presses its
// only button and Cancel its button whose name or picture says "close", "cancel" or "back"
// (without a dialog, such a button of the screen: a pushed screen's way back).

#include <vector>

#include "engine/base/RefPtr.h"

namespace engine {

class Node;

enum class NavKey { Next, Previous, Confirm, Cancel, Left, Right };

/// A control other than a menu item that the focus reaches (a switch, a slider).
class KeyControl {
  public:
    virtual ~KeyControl() = default;
    /// Whether keys may work it now (enabled); the navigation checks that it is shown.
    virtual bool takesKeys() const = 0;
    /// Confirm on it; true when it did something.
    virtual bool pressByKey() { return false; }
    /// Left (direction -1) or Right (+1) on it; true when it takes steps, also at its ends, so
    /// the focus stays on it.
    virtual bool stepByKey([[maybe_unused]] int direction) { return false; }
};

/// A dialog that answers Confirm (true) or Cancel (false) itself; true when it did.
class KeyAnswering {
  public:
    virtual ~KeyAnswering() = default;
    virtual bool answerKey(bool confirm) = 0;
};

class KeyNavigation {
  public:
    static constexpr int kRingZOrder = 10000;

    /// Handles one key over the running scene; true when it did something.
    bool press(NavKey key);
    /// The focused item or control while it can still be worked, else nullptr.
    Node* focused() const;
    /// The menu items and controls a key can reach now, in reading order, and the dialog they
    /// belong to (nullptr without one).
    static std::vector<Node*> reachableItems(Node** dialog = nullptr);

  private:
    bool move(NavKey key, const std::vector<Node*>& items, Node* current);
    void focus(Node* item);
    static bool pressItem(Node* item);

    WeakPtr<Node> focus_;
    WeakPtr<Node> ring_;
};

}  // namespace engine
