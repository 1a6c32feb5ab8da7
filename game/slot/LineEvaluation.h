#pragma once
// The spin engine holds it: game/spin/LineEvaluation.h.
#include "game/spin/LineEvaluation.h"
