#include "src/Vfx/VekControl/Controls/CameraShake.h"

#include <cmath>
#include <cstddef>
#include <new>

#include "src/Vfx/VekControl/Controls/ModuleNumbers.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {
namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kMostCyclesPerFrame = 0.5f;
constexpr std::size_t kScreensReference[] = {offsetof(CameraShakeData, screens)};

void InitShake(void* data, void*) {
  new (data) CameraShakeData();
}

void ReleaseShake(void* data, void*) {
  auto& d = *static_cast<CameraShakeData*>(data);
  if (d.screens != nullptr && d.index != IShakeEntrySource::kNoIndex) d.screens->ReleaseShakeEntry(d.index);
  d.index = IShakeEntrySource::kNoIndex;
}

void UpdateShake(void* data, void*, float frames) {
  auto& d = *static_cast<CameraShakeData*>(data);
  if (d.screens == nullptr) return;
  if (d.index == IShakeEntrySource::kNoIndex) {
    d.index = d.screens->AllocateShakeEntry();
    if (d.index == IShakeEntrySource::kNoIndex) return;  // all 16 in use: try again next frame
  }
  d.time += frames;
  float offset[3];
  float roll;
  CameraShakeOffset(d.parameters, d.time, offset, roll);
  const std::uint8_t screens = d.screens->GetShakeScreenCount(d.index);
  for (std::uint8_t s = 0; s < screens; ++s) {
    Common::Camera::ShakeEntry* entry = d.screens->GetShakeEntry(d.index, s);
    if (entry == nullptr) continue;
    entry->offset = Math::Vector{offset[0], offset[1], offset[2], 0.0f};
    entry->roll = roll;
  }
}

}  // namespace

bool SetCameraShakeParameters(CameraShakeData& data, const CameraShakeParameters& parameters) {
  const float values[] = {parameters.amplitude[0], parameters.amplitude[1], parameters.amplitude[2],
                          parameters.phase[0],     parameters.phase[1],     parameters.phase[2],
                          parameters.frequency,    parameters.rollAmplitude};
  for (float v : values) {
    if (!std::isfinite(v)) return false;
  }
  if (parameters.frequency < 0.0f || parameters.frequency > kMostCyclesPerFrame) return false;
  data.parameters = parameters;
  return true;
}

void CameraShakeOffset(const CameraShakeParameters& parameters, float time, float offset[3], float& roll) {
  for (int i = 0; i < 3; ++i) {
    offset[i] =
        parameters.amplitude[i] * std::sin(kTwoPi * (parameters.frequency * time + parameters.phase[i]));
  }
  roll = parameters.rollAmplitude * std::sin(kTwoPi * (parameters.frequency * time + parameters.phase[0]));
}

const ControlModuleDescriptor& CameraShakeDescriptor() {
  static const ControlModuleDescriptor d = [] {
    ControlModuleDescriptor r;
    r.dataSize = sizeof(CameraShakeData);
    r.dataAlignment = alignof(CameraShakeData);
    r.instanceSize = sizeof(CameraShakeData);
    r.referenceTable = {kScreensReference, 1};
    r.classPath = kCameraShakePath;
    r.moduleNumber = kCameraShakeNumber;
    r.functions.initialize = InitShake;
    r.functions.update = UpdateShake;
    r.functions.finalize = ReleaseShake;
    r.functions.teardown = ReleaseShake;
    return r;
  }();
  return d;
}

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
