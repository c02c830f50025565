#include "platform/D3D9/Direct3D9.h"

#include <mutex>

#include "platform/D3D9/DeviceSelection.h"
#include "platform/D3D9/GlDirect3D9.h"
#include "platform/D3D9/PixelLayout.h"
#include "platform/D3D9/RecordingDirect3D9.h"

namespace Platform::D3D9 {

namespace {

std::mutex& ConfigurationMutex() {
  static std::mutex mutex;
  return mutex;
}

AdapterConfiguration& Configuration() {
  static AdapterConfiguration configuration;
  return configuration;
}

}  // namespace

void SetAdapterConfiguration(const AdapterConfiguration& configuration) {
  std::lock_guard guard(ConfigurationMutex());
  Configuration() = configuration;
}

AdapterConfiguration GetAdapterConfiguration() {
  std::lock_guard guard(ConfigurationMutex());
  return Configuration();
}

bool IsSupportedFormat(D3DFORMAT format) {
  return GetFormatLayout(format).known;
}

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
  if (sdkVersion != D3D_SDK_VERSION) return nullptr;
  const DeviceKind kind = GetDeviceKind();
  if (kind == DeviceKind::Drawing) return new GlDirect3D9(GetAdapterConfiguration());
  auto* recording = new RecordingDirect3D9(GetAdapterConfiguration());
  recording->KeepDeviceRecords(kind != DeviceKind::RecordingWithoutRecords);
  return recording;
}

}  // namespace Platform::D3D9
