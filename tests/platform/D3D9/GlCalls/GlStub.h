#pragma once

// A stand-in for OpenGL and EGL, linked into programs that look at what the
// drawing device itself does: every gl* and egl* function the device calls
// is defined here (a program's own definitions take the place of
// libOpenGL's and libEGL's), does no GL work, answers what the device needs
// to go on (names, compile and link success, uniform locations found in the
// shader text, complete framebuffers, Mesa's extensions) and is counted.
//
// With it a benchmark measures the device's own cost per call with no time
// inside a GL driver, and a test counts the GL calls a sequence of Direct3D
// calls makes. The counts belong to the process (the functions it stands for
// are the process's too); it is meant for one thread.

#include <cstdint>
#include <string>
#include <vector>

namespace Platform::D3D9::GlStub {

// GL calls (egl* calls are not counted here) since the last ResetCalls.
std::uint64_t GlCallCount();
// Calls of one function since the last ResetCalls (e.g. "glBindTexture").
std::uint64_t CallCount(const std::string& function);
// The names of the GL calls made since the last ResetCalls, in order, while
// logging is on (off at start: logging allocates).
std::vector<std::string> LoggedCalls();
void LogCalls(bool on);
void ResetCalls();
// While on, every texture image (glTexImage*, glCompressedTexImage*) is
// refused: the next glGetError answers GL_INVALID_OPERATION.
void RefuseTextureImages(bool on);

}  // namespace Platform::D3D9::GlStub
