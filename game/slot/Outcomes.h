#pragma once
// The process's outcome stream: every spin's stops are drawn from it when the wager is taken, and
// nothing cosmetic draws from it. A `--seed` run seeds it; tests and scripts set stops ahead on it.
// It is reset with the game context.

#include "game/spin/OutcomeStream.h"

spin::OutcomeStream& outcomeStream();
