#pragma once

// Which Direct3D 9 implementation Direct3DCreate9 makes: the recording one
// (the default, which tests that read call streams rely on) or the drawing
// one (GlDevice). The program asks for the drawing device when OpenGL through
// EGL works here and says which it got.

#include <string>

namespace Platform::D3D9 {

// RecordingWithoutRecords: the recording device as the program uses it, which
// keeps no draw, clear or copy records (nobody reads them there, and over a
// run they grew by every draw of every frame).
enum class DeviceKind { Recording, Drawing, RecordingWithoutRecords };

// Process-wide, like the adapter configuration; read by the next Direct3DCreate9.
void SetDeviceKind(DeviceKind kind);
DeviceKind GetDeviceKind();

// The program's choice: the drawing device when a GL context can be made,
// else the recording one. The environment variable "CORVANE_D3D9_DEVICE"
// ("recording" or "drawing") overrides. Returns the line that says what was
// chosen and why.
std::string SelectDeviceForProgram();

}  // namespace Platform::D3D9
