#pragma once
// KeyNavigation: play by keyboard over the running scene. Next and Previous move a visible focus
// (a ring drawn over the item) through the buttons a touch could press now, in reading order;
// Confirm presses the focused button; Confirm and Cancel answer the top dialog. The buttons that
// count are the enabled, shown menu items drawn after the frontmost dialog backdrop (a colour
// layer over the whole screen that takes touches), so a dialog's buttons alone while it is up.
// A dialog answers a key itself when it is a KeyAnswering layer; otherwise Confirm presses its
// only button and Cancel its button whose name or picture says "close", "cancel" or "back"
// (without a dialog, such a button of the screen: a pushed screen's way back).

#include <vector>

#include "engine/base/RefPtr.h"

namespace engine {

class MenuItem;
class Node;

enum class NavKey { Next, Previous, Confirm, Cancel };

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
    /// The focused item while it can still be pressed, else nullptr.
    MenuItem* focused() const;
    /// The items a key can reach now, in reading order, and the dialog they belong to (nullptr
    /// without one).
    static std::vector<MenuItem*> reachableItems(Node** dialog = nullptr);

  private:
    void focus(MenuItem* item);
    static void pressItem(MenuItem* item);

    WeakPtr<MenuItem> focus_;
    WeakPtr<Node> ring_;
};

}  // namespace engine
