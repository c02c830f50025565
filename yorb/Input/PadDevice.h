#pragma once

// Game pads: every pad DirectInput finds at construction, XInput pads (told
// apart by the device query) read through XInput and the others through
// DirectInput, each normalised into 122 values; the selected pad's values
// become a PadState through the configuration's 24-entry mapping.
//
// Value table of a pad: 0-31 buttons (1.0 or 0.0); 32+2k and 33+2k the
// negative and positive halves of value 92+k (k = 0..29); 92-119 the 28 axis
// values after the dead zone (-1 to 1); 120 and 121 the hat's cosine and sine.

#include <cstdint>
#include <vector>

#include "platform/Input/DirectInput.h"
#include "platform/Input/XInput.h"
#include "yorb/Input/DeviceInterfaces.h"
#include "yorb/Input/InputDevice.h"
#include "yorb/Input/PadConfig.h"
#include "yorb/Input/PadState.h"
#include "yorb/Input/RepeatCounter.h"

namespace Yorb::Input {

class PadDevice : public PadDeviceInterface, public InputDevice, public RepeatCounter {
 public:
  static constexpr std::int32_t kButtons = 16;
  static constexpr std::int32_t kValueCount = 122;
  static constexpr std::int32_t kRawButtons = 32;
  static constexpr std::int32_t kAxisValues = 28;
  static constexpr std::int32_t kFirstAxisValue = 92;
  static constexpr std::int32_t kFirstHalfValue = 32;
  static constexpr std::int32_t kHatCosine = 120;
  static constexpr std::int32_t kHatSine = 121;
  static constexpr std::uint32_t kDataFormatSize = 148;
  static constexpr float kHeldThreshold = 0.4f;
  static constexpr float kSaturationMargin = 0.2f;
  static constexpr float kDeadZoneUnit = 0.1f;

  struct Calibration {
    std::int32_t centre = 0;
    std::int32_t halfRange = 0;
    float scale = 0.0f;
  };

  struct PadRecord {
    bool needsPoll = false;
    bool xinput = false;
    std::uint8_t buttons[kRawButtons] = {};
    std::uint32_t lastVibration = 0;
    std::uint32_t xinputUser = 0;
    std::uint32_t forceAxes = 0;
    float values[kValueCount] = {};
    Platform::Input::XINPUT_STATE xinputState;
    Calibration calibration[kAxisValues];
    Platform::Input::DIDEVCAPS capabilities;
    Platform::Input::DIDEVICEINSTANCEA instance;
    Platform::Input::DIDEVICEOBJECTINSTANCEA object;
    Platform::Input::IDirectInputDevice8A* device = nullptr;  // owned; null for XInput pads
  };

  explicit PadDevice(const ApplicationWindowInfo* info);
  ~PadDevice() override;

  bool Initialize(const PadConfig* config) override;
  void Update() override;
  void Finalize() override;
  std::int32_t GetPadCount() override;
  PadState* GetState(std::int32_t index) override;
  void SetVibration(std::int32_t pad, std::int32_t right, std::int32_t left) override;

  // 0.0 for a pad number or value index outside the table.
  float GetValue(std::int32_t pad, std::int32_t index) const;
  std::int32_t GetSelected() const { return selected_; }
  float GetDeadZone() const { return deadZone_; }
  const PadConfig& GetConfig() const { return config_; }
  const PadRecord& GetRecord(std::int32_t pad) const { return pads_[static_cast<std::size_t>(pad)]; }

  // One axis reading through the dead zone: 0 within it, full scale from
  // 0.8, clamped to -1 .. 1.
  static float ApplyDeadZone(float value, float deadZone);
  // Whether a DeviceID of the device query names the XInput pad of `product`.
  static bool IsXInputDeviceId(const char* deviceId, std::uint32_t product);

 private:
  static Platform::BOOL EnumerateDevice(const Platform::Input::DIDEVICEINSTANCEA* instance, void* self);
  static Platform::BOOL EnumerateAxis(const Platform::Input::DIDEVICEOBJECTINSTANCEA* object, void* record);
  void AddDevice(const Platform::Input::DIDEVICEINSTANCEA& instance);
  bool IsXInputProduct(std::uint32_t product) const;
  void ReadPad(PadRecord& pad);
  void BuildState();

  std::vector<PadRecord> pads_;
  PadState state_;
  PadConfig config_;
  std::int32_t selected_ = -1;
  float deadZone_ = 0.3f;
  std::int32_t previousHeld_ = 0;
  // XInput numbers the pads of the machine, not of a device object: each
  // device counts its XInput pads from 0.
  std::uint32_t nextXInputUser_ = 0;
};

}  // namespace Yorb::Input
