#pragma once
// The moments of a spin worth a word on screen: the win tiers above the big win ("MEGA WIN" from
// 15 and "EPIC WIN" from 40 total bets, the big win itself from just above 3), the free spins'
// intro and summary, the bonus game's announcement and a level reached. Each is a MomentBanner:
// a title and, for a win, an amount that counts up over two seconds (a tap skips to the end),
// held a moment and then gone. The coins were booked before any of it shows.

#include <string>

#include "engine/scene/Node.h"

namespace engine {
class Label;
}

enum class WinTier { None, Big, Mega, Epic };

/// The tier of a win of `ratio` total bets: Big above 3 (the big-win banner's own rule), Mega from
/// 15, Epic from 40.
WinTier winTierOf(float ratio);
/// "MEGA WIN", "EPIC WIN"; empty for Big (its banner image carries the words) and None.
const char* winTierTitle(WinTier tier);
/// The tier's own sound; nullptr for Big (the big win's sound plays already) and None.
const char* winTierSound(WinTier tier);

class MomentBanner : public engine::Node {
  public:
    static constexpr float kCountTime = 2.0f;
    static constexpr int kZOrder = 4;
    static constexpr double kNoAmount = -1;

    /// A banner named `name` with a title (may be empty) at titleAt and, unless amount is
    /// kNoAmount, an amount counting from 0 at amountAt; it leaves its parent hold seconds after
    /// the count ends. Autoreleased.
    static MomentBanner* create(const std::string& name, const std::string& title,
                                engine::Point titleAt, double amount, engine::Point amountAt,
                                float hold);
    bool init(const std::string& name, const std::string& title, engine::Point titleAt,
              double amount, engine::Point amountAt, float hold);
    const char* typeName() const override { return "MomentBanner"; }
    void onEnter() override;
    void update(float dt) override;

    /// Shows the final amount at once; the banner then holds as after a full count.
    void skipToEnd();
    bool isCounting() const { return amount_ >= 0 && elapsed_ < kCountTime; }
    double getAmount() const { return amount_; }

  private:
    void showAmount(double value);

    engine::Label* amountLabel_ = nullptr;
    engine::Label* amountShadow_ = nullptr;
    double amount_ = kNoAmount;
    float elapsed_ = 0;
    float hold_ = 0;
};
