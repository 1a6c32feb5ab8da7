#pragma once
// The spin engine holds it: game/spin/Paylines.h.
#include "game/spin/Paylines.h"
