#pragma once
// The spin engine holds it: game/spin/PayTable.h.
#include "game/spin/PayTable.h"
