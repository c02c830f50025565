#pragma once

#include <cstdint>

#include "src/Vfx/Common/Camera/BaseCamera.h"
#include "src/Vfx/VekControl/ControlModuleDescriptor.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {

inline constexpr const char kCameraShakePath[] = "YORB/Ulka/Engine/Vfx/VekControl/Controls/CameraShake";

// The screen manager's shake operations as the module uses them: up to 16
// indices shared by all screens, 255 for none.
class IShakeEntrySource {
 public:
  static constexpr std::uint8_t kNoIndex = 255;

  virtual std::uint8_t AllocateShakeEntry() = 0;
  virtual void ReleaseShakeEntry(std::uint8_t index) = 0;
  virtual std::uint8_t GetShakeScreenCount(std::uint8_t index) const = 0;
  virtual Common::Camera::ShakeEntry* GetShakeEntry(std::uint8_t index, std::uint8_t screenIndex) const = 0;

 protected:
  ~IShakeEntrySource() = default;
};

// The shake a module applies: per axis amplitude * sin(2 pi (frequency t +
// phase)), t in frames, with the roll swinging in step with x.
struct CameraShakeParameters {
  float amplitude[3] = {};
  float phase[3] = {0.0f, 0.25f, 0.5f};
  float frequency = 0.0f;  // cycles per frame
  float rollAmplitude = 0.0f;
};

// Instance data. `screens` is a reference entry pointed at the screen
// manager by the runtime.
struct CameraShakeData {
  CameraShakeParameters parameters;
  IShakeEntrySource* screens = nullptr;
  float time = 0.0f;
  std::uint8_t index = IShakeEntrySource::kNoIndex;
};

// Parameters come from effect files: a value that is not finite, or a
// frequency above half a cycle per frame, is refused and the old set kept.
bool SetCameraShakeParameters(CameraShakeData& data, const CameraShakeParameters& parameters);

// The offset and roll at time t (frames).
void CameraShakeOffset(const CameraShakeParameters& parameters, float time, float offset[3], float& roll);

const ControlModuleDescriptor& CameraShakeDescriptor();

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
