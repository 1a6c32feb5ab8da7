/*
 * Looks up the outcome stream that the game context holds.
 */
#include "game/slot/Outcomes.h"

#include "game/context/GameContext.h"

spin::OutcomeStream& outcomeStream() { return gameContext().get<spin::OutcomeStream>(); }
