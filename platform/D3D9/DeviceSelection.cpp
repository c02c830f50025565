#include "platform/D3D9/DeviceSelection.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/D3D9/GlContext.h"

namespace Platform::D3D9 {

namespace {

std::atomic<DeviceKind>& Kind() {
  static std::atomic<DeviceKind> kind{DeviceKind::Recording};
  return kind;
}

}  // namespace

void SetDeviceKind(DeviceKind kind) {
  Kind().store(kind);
}

DeviceKind GetDeviceKind() {
  return Kind().load();
}

std::string SelectDeviceForProgram() {
  const char* asked = std::getenv("CORVANE_D3D9_DEVICE");
  if (asked && std::strcmp(asked, "recording") == 0) {
    SetDeviceKind(DeviceKind::RecordingWithoutRecords);
    return "Direct3D 9: recording device (CORVANE_D3D9_DEVICE=recording); frames are not drawn";
  }
  std::string reason;
  if (GlDrawingAvailable(&reason)) {
    SetDeviceKind(DeviceKind::Drawing);
    return "Direct3D 9: drawing with OpenGL through EGL";
  }
  SetDeviceKind(DeviceKind::RecordingWithoutRecords);
  return "Direct3D 9: OpenGL through EGL is not available (" + reason +
         "); using the recording device, frames are not drawn";
}

}  // namespace Platform::D3D9
