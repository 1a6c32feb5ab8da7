#pragma once
// The one way the game writes a number for the player: whole numbers with thousands separators
// ("1,250"), and where that does not fit, a short form ("12.5M", "3.4B") and beyond that an
// exponent form ("1.2e15"). Every read-out (coins, bets, wins, experience, banners, dialogs and
// leaderboard cells) goes through here.

#include <functional>
#include <string>

namespace engine {
class Label;
}

namespace NumberFormat {

/// value rounded to a whole number (as "%.0f" rounds) with a comma between groups of three.
/// Not-a-number reads "0".
std::string grouped(double value);

/// A short form of at most four characters before the unit: below 1,000 the whole number,
/// then K, M, B and T with one decimal below 100 of the unit ("12.5M", "125M"), a ".0" left out
/// ("3M"); from 1,000T the exponent form. Digits are cut, never rounded up, so a short form
/// never shows more than the value.
std::string shortForm(double value);

/// "1.2e15": one decimal of the mantissa (cut), or none when decimals is 0.
std::string exponentForm(double value, int decimals = 1);

/// The first of grouped, short form, exponent form and bare exponent form that fits; the last
/// when none does.
std::string fitted(double value, const std::function<bool(const std::string&)>& fits);

/// Whether text drawn in label's font at fontSize fits the width of label's box (any text fits
/// a label with no box).
bool fitsLabel(const engine::Label* label, const std::string& text, float fontSize);

/// Sets label to the fitted form of value for its own box and font size.
void setFitted(engine::Label* label, double value);

}  // namespace NumberFormat
