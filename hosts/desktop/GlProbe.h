#pragma once
// Which renderer OpenGL has on this display, found in a process of its own: the OpenGL driver it
// loads (Mesa's llvmpipe and its LLVM, 60 MB and more) stays out of the game's process when the
// window then draws in software.

#include <optional>
#include <string>

/// Runs this program with --probe-renderer and returns the renderer name it prints; nothing when
/// it gets no GLES2 context, prints nothing or takes more than a few seconds.
std::optional<std::string> probeGlRenderer();
/// --probe-renderer: prints the renderer of a GLES2 context on a hidden window; kExitOk when it
/// made one.
int printGlRenderer();
