#pragma once
// The player's reduced-motion choice ("reducedMotion" in the saved settings): with it, win
// celebrations throw fewer coins for a shorter while, panels appear without popping and nothing
// flies across the screen on a spin press.

namespace motion {

bool isReduced();
void setReduced(bool reduced);

}  // namespace motion
