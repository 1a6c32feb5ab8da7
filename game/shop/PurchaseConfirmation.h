#pragma once
// PurchaseConfirmation: while the shop is shown it watches the player's coins and boosters; when
// a purchase (or the offer wall) raises one, a confirmation comes up over the shop with the new
// balance, closed by OK.

#include <array>

#include "engine/scene/Node.h"

class PurchaseConfirmation : public engine::Node {
  public:
    static constexpr int kZOrder = 30;

    /// A watcher that starts from the balances of now (autoreleased).
    static PurchaseConfirmation* create();
    bool init() override;
    const char* typeName() const override { return "PurchaseConfirmation"; }
    void onEnter() override;
    void update(float dt) override;

    /// The text of the confirmation for a rise of the coins (kind -1) or of booster kind 0 ... 3.
    static std::string message(int kind, double balance);

  private:
    static std::array<double, 5> balances();
    void show(int kind, double balance);

    std::array<double, 5> last_{};
};
