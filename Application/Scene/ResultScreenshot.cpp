#include "Application/Scene/ResultScreenshot.h"

#include <cstdio>
#include <cstdlib>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3DXImage.h"
#include "platform/Kernel/Debug.h"

namespace Application::Scene {

namespace D3D = Platform::D3D9;

namespace {

// Releases a surface when it goes out of scope.
struct SurfaceHold {
  D3D::IDirect3DSurface9* surface = nullptr;
  SurfaceHold() = default;
  SurfaceHold(const SurfaceHold&) = delete;
  SurfaceHold& operator=(const SurfaceHold&) = delete;
  ~SurfaceHold() {
    if (surface != nullptr) surface->Release();
  }
};

}  // namespace

ResultScreenshot ResultScreenshot::FromEnvironment() {
  const char* path = std::getenv(kVariable);
  return path != nullptr && *path != '\0' ? ResultScreenshot(path) : ResultScreenshot();
}

void ResultScreenshot::Say(const std::string& text) const {
  const std::string line = "Screenshot " + path_ + ": " + text + "\n";
  Platform::OutputDebugStringA(line.c_str());
  std::fputs(line.c_str(), stderr);
}

bool ResultScreenshot::IsDue(bool resultScreenComplete) {
  completeFrames_ = resultScreenComplete ? completeFrames_ + 1 : 0;
  return IsPending() && completeFrames_ >= kCompleteFramesBeforeCapture;
}

bool ResultScreenshot::Capture(D3D::IDirect3DDevice9* device) {
  if (!IsPending()) return false;
  taken_ = true;
  if (device == nullptr) {
    Say("no device to read the result screen from");
    return false;
  }
  SurfaceHold target;
  D3D::D3DSURFACE_DESC desc{};
  if (D3D::FAILED(device->GetBackBuffer(0, 0, D3D::D3DBACKBUFFER_TYPE_MONO, &target.surface)) ||
      target.surface == nullptr || D3D::FAILED(target.surface->GetDesc(&desc))) {
    Say("the device has no back buffer to read");
    return false;
  }
  SurfaceHold copy;
  if (D3D::FAILED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                      D3D::D3DPOOL_SYSTEMMEM, &copy.surface, nullptr)) ||
      copy.surface == nullptr || D3D::FAILED(device->GetRenderTargetData(target.surface, copy.surface))) {
    Say("the device cannot read its render target back");
    return false;
  }
  if (D3D::FAILED(
          D3D::D3DXSaveSurfaceToFileA(path_.c_str(), D3D::D3DXIFF_PNG, copy.surface, nullptr, nullptr))) {
    Say("cannot be written as PNG");
    return false;
  }
  Say("result screen saved");
  return true;
}

}  // namespace Application::Scene
