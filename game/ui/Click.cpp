/*
 * Runs a countdown on a repeating one-second scheduler entry that is made once at set-up and
 * afterwards only paused and resumed. Starting stores whole seconds, resumes the entry and writes
 * the text. Each tick lowers the count and rewrites it until zero has been shown; the tick after
 * that pauses the entry and runs the call-back. Every write of the time goes through refreshLabel,
 * which picks the label by the current style.
 */
#include "game/ui/Click.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/actions/InstantActions.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"

namespace {

constexpr float kTickSeconds = 1.0f;

engine::Scheduler& scheduler() { return engine::Director::shared().getScheduler(); }

// Whole seconds of a float, kept where the countdown arithmetic and abs() stay defined.
int wholeSeconds(float seconds) {
    // NaN and the infinities count as no time left.
    if (!std::isfinite(seconds)) return 0;
    // INT_MAX rounds up to 2147483648 as a float, so >= also catches the first value whose cast
    // would overflow.
    if (seconds >= static_cast<float>(INT_MAX)) return INT_MAX;
    // Stops at -INT_MAX, not INT_MIN, because abs(INT_MIN) in formatTime would overflow.
    if (seconds <= -static_cast<float>(INT_MAX)) return -INT_MAX;
    return static_cast<int>(seconds);
}

}  // namespace

Click* Click::makeWithStyle(ClickStyle style, engine::Label* normalLabel,
                            engine::LabelAtlas* goldenLabel) {
    return engine::autoreleased(
        engine::create<Click>(&Click::initWithStyle, style, normalLabel, goldenLabel));
}

bool Click::initWithStyle(ClickStyle style, engine::Label* normalLabel,
                          engine::LabelAtlas* goldenLabel) {
    style_ = style;
    setNormalLabel(normalLabel);
    setGoldenLabel(goldenLabel);
    remainingSeconds_ = 0;
    scheduler().schedule(this, &Click::update, kTickSeconds, true);
    scheduler().pauseTarget(this);
    return true;
}

Click::~Click() {
    scheduler().unscheduleAllForTarget(this);
    setNormalLabel(nullptr);
    setGoldenLabel(nullptr);
    setCallback(nullptr);
}

void Click::setNormalLabel(engine::Label* label) { normalLabel_ = label; }

void Click::setGoldenLabel(engine::LabelAtlas* label) { goldenLabel_ = label; }

void Click::setCallback(engine::CallFunc* callback) { callback_ = callback; }

void Click::startCountDown(float seconds) {
    remainingSeconds_ = wholeSeconds(seconds);
    setPause(false);
    refreshLabel();
}

std::string Click::formatTime(int seconds) {
    char text[48];
    // 3599 gives 59:59 and 3600 gives 01:00:00.
    if (std::abs(seconds) >= 3600) {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, (seconds % 3600) / 60,
                      seconds % 60);
    } else {
        std::snprintf(text, sizeof text, "%02d:%02d", (seconds % 3600) / 60, seconds % 60);
    }
    return text;
}

void Click::refreshLabel() {
    const std::string text = formatTime(remainingSeconds_);
    if (style_ == ClickStyleNormal && normalLabel_) normalLabel_->setString(text);
    if (style_ == ClickStyleGolden && goldenLabel_) goldenLabel_->setString(text);
}

void Click::setPause(bool paused) {
    if (paused) {
        scheduler().pauseTarget(this);
    } else {
        scheduler().resumeTarget(this);
    }
}

bool Click::isPaused() const { return scheduler().isTargetPaused(const_cast<Click*>(this)); }

void Click::endCountDown() { setPause(true); }

void Click::update(float) {
    // Started at 3, the ticks show 00:02, 00:01 and 00:00; the fourth finds shown at 0, leaves the
    // count at -1 and ends the countdown.
    const int shown = remainingSeconds_;
    if (remainingSeconds_ > INT_MIN) remainingSeconds_ -= 1;
    if (shown > 0) {
        refreshLabel();
        return;
    }
    // Paused before the call-back, so that a startCountDown made inside it resumes the tick and
    // stays in force.
    setPause(true);
    if (callback_) {
        // The call-back may drop the last other reference to this clock.
        engine::RefPtr<Click> keepAlive(this);
        // Held locally because the action may replace callback_ while it runs.
        engine::RefPtr<engine::CallFunc> callback = callback_;
        callback->execute();
    }
}

void Click::setStyle(int style) {
    style_ = style == ClickStyleGolden ? ClickStyleGolden : ClickStyleNormal;
    if (normalLabel_) normalLabel_->setVisible(style == ClickStyleNormal);
    if (goldenLabel_) goldenLabel_->setVisible(style == ClickStyleGolden);
    refreshLabel();
}
