/*
 * Turns a double into the text of a read-out, choosing the longest form that its label has room
 * for. setFitted takes the label's font size and hands fitted a width test built on fitsLabel,
 * then shows the form that fitted returns. The forms share printed and cutDecimals, and both
 * shorter ones fall back on grouped for values they can't express.
 */
#include "game/player/NumberFormat.h"

#include <cmath>
#include <cstdio>

#include "engine/scene/Label.h"

namespace NumberFormat {

namespace {

std::string printed(const char* format, double value) {
    // The largest double prints as 309 digits with "%.0f", so the sign and the terminator fit too.
    char text[400];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// value cut (toward zero) to `decimals` places; a trailing ".0" left out.
std::string cutDecimals(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // Cutting comes before printing because "%.1f" rounds: 12.59 would read 12.6, but cut to 12.5
    // first it stays 12.5.
    const double cut = std::trunc(value * scale) / scale;
    std::string text = printed(decimals > 0 ? "%.1f" : "%.0f", cut);
    if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.erase(text.size() - 2);
    return text;
}

struct Unit {
    double size;
    const char* suffix;
};
// Largest first: shortForm takes the first unit that the magnitude reaches, so another order would
// write millions in K.
constexpr Unit kUnits[] = {{1e12, "T"}, {1e9, "B"}, {1e6, "M"}, {1e3, "K"}};

}  // namespace

std::string grouped(double value) {
    if (std::isnan(value)) return "0";
    if (std::isinf(value)) return value > 0 ? "\u221e" : "-\u221e";
    std::string digits = printed("%.0f", value);
    const std::size_t first = digits[0] == '-' ? 1 : 0;
    // A small negative such as -0.4 prints as "-0".
    if (digits == "-0") return "0";
    // Works from the right, so an insertion never shifts the places still to come: 1234567 becomes
    // 1234,567 and then 1,234,567. Counting from first keeps a comma from following the minus
    // sign, so -123 stays whole.
    for (std::size_t at = digits.size(); at > first + 3;) {
        at -= 3;
        digits.insert(at, ",");
    }
    return digits;
}

std::string exponentForm(double value, int decimals) {
    // Zero has no logarithm, so it leaves here along with infinities and not-a-number.
    if (!std::isfinite(value) || value == 0) return grouped(value);
    const double magnitude = std::fabs(value);
    int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
    double mantissa = magnitude / std::pow(10.0, exponent);
    if (mantissa >= 10) mantissa /= 10, exponent += 1;  // log10 rounding at exact powers
    if (mantissa < 1) mantissa *= 10, exponent -= 1;
    std::string text = value < 0 ? "-" : "";
    return text + cutDecimals(mantissa, decimals) + "e" + std::to_string(exponent);
}

std::string shortForm(double value) {
    if (!std::isfinite(value)) return grouped(value);
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e15) return exponentForm(value);
    const std::string sign = value < 0 ? "-" : "";
    for (const Unit& unit : kUnits) {
        if (magnitude < unit.size) continue;
        // 12,550,000 gives 12.55 and reads "12.5M"; 125,900,000 gives 125.9 and reads "125M". As
        // digits are cut, 999,999 stays "999K" and never becomes "1000K".
        const double count = magnitude / unit.size;
        return sign + cutDecimals(count, count < 100 ? 1 : 0) + unit.suffix;
    }
    return grouped(value);
}

std::string fitted(double value, const std::function<bool(const std::string&)>& fits) {
    // For 12,500,000 these are "12,500,000", "12.5M", "1.2e7" and "1e7". All four are built before
    // the first test.
    const std::string forms[] = {grouped(value), shortForm(value), exponentForm(value),
                                 exponentForm(value, 0)};
    for (const std::string& form : forms) {
        if (fits(form)) return form;
    }
    return forms[3];
}

bool fitsLabel(const engine::Label* label, const std::string& text, float fontSize) {
    if (!label) return true;
    const float width = label->getDimensions().width;
    if (width <= 0) return true;
    // Measures on a separate label, so the one on screen keeps its text while forms are tried.
    engine::Label* measure = engine::Label::create(text, label->getFontName(), fontSize);
    return measure->getContentSize().width <= width;
}

void setFitted(engine::Label* label, double value) {
    if (!label) return;
    const float size = label->getFontSize();
    label->setString(
        fitted(value, [&](const std::string& text) { return fitsLabel(label, text, size); }));
}

}  // namespace NumberFormat
