#pragma once
// The game's design space: every screen is laid out in these points (show all: uniformly scaled,
// letterboxed), and GameApp sets the director up with them at launch.

namespace design {

inline constexpr float kWidth = 960;
inline constexpr float kHeight = 640;

}  // namespace design
