#include "yorb/Input/PadDevice.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Input/PnpDevices.h"
#include "platform/Shell/Window.h"

namespace Yorb::Input {

namespace {

constexpr std::size_t kReservedPads = 16;
constexpr std::int32_t kAxisKinds = 7;
constexpr std::int32_t kAspects = 4;
constexpr std::uint32_t kAxisDataOffset = 32;
constexpr std::uint32_t kPovDataOffset = 144;
constexpr std::uint8_t kButtonDownBit = 0x80;
constexpr std::uint32_t kPovCentredLow = 0xFFFF;
constexpr float kTwoPi = 6.2831855f;
constexpr float kDegreesPerTurn = 360.0f;
constexpr float kStickScale = 32767.0f;
constexpr float kTriggerScale = 255.0f;
constexpr float kStateScale = 100.0f;
constexpr std::int32_t kMaxStrength = 100;
constexpr std::uint32_t kMotorFull = 65535;
constexpr std::uint32_t kForceUnit = 10;
constexpr std::uint32_t kMaxForceAxes = 2;
constexpr Platform::DWORD kCooperation = Platform::Input::DISCL_EXCLUSIVE | Platform::Input::DISCL_BACKGROUND;

const Platform::GUID* const kAxisKindGuids[kAxisKinds] = {
    &Platform::Input::GUID_XAxis,  &Platform::Input::GUID_YAxis,  &Platform::Input::GUID_ZAxis,
    &Platform::Input::GUID_RxAxis, &Platform::Input::GUID_RyAxis, &Platform::Input::GUID_RzAxis,
    &Platform::Input::GUID_Slider};

// The device's own data format: 32 buttons, 7 axes x 4 aspects, the hat.
struct PadDataFormat {
  Platform::Input::DIOBJECTDATAFORMAT objects[PadDevice::kRawButtons + PadDevice::kAxisValues + 1];
  Platform::Input::DIDATAFORMAT format;

  PadDataFormat() {
    std::size_t n = 0;
    constexpr Platform::DWORD kAny = Platform::Input::DIDFT_ANYINSTANCE | Platform::Input::DIDFT_OPTIONAL;
    for (std::uint32_t b = 0; b < PadDevice::kRawButtons; ++b)
      objects[n++] = {nullptr, b, Platform::Input::DIDFT_BUTTON | kAny, 0};
    constexpr Platform::DWORD kAspectFlags[kAspects] = {
        Platform::Input::DIDOI_ASPECTPOSITION, Platform::Input::DIDOI_ASPECTVELOCITY,
        Platform::Input::DIDOI_ASPECTACCEL, Platform::Input::DIDOI_ASPECTFORCE};
    for (std::int32_t kind = 0; kind < kAxisKinds; ++kind)
      for (std::int32_t aspect = 0; aspect < kAspects; ++aspect)
        objects[n++] = {kAxisKindGuids[kind],
                        kAxisDataOffset + static_cast<std::uint32_t>(kind * kAspects + aspect) * 4,
                        Platform::Input::DIDFT_AXIS | kAny, kAspectFlags[aspect]};
    objects[n++] = {nullptr, kPovDataOffset, Platform::Input::DIDFT_POV | kAny, 0};
    format.dwFlags = Platform::Input::DIDF_ABSAXIS;
    format.dwDataSize = PadDevice::kDataFormatSize;
    format.dwNumObjs = static_cast<Platform::DWORD>(n);
    format.rgodf = objects;
  }
};

const PadDataFormat& DataFormat() {
  static const PadDataFormat format;
  return format;
}

// Logical buttons: mapping entry and state bit (entries 4 to 11 are the sticks).
struct ButtonEntry {
  std::size_t entry;
  std::int32_t bit;
};
constexpr ButtonEntry kButtonEntries[] = {
    {0, 0x0001},  {1, 0x0002},  {2, 0x0004},  {3, 0x0008},  {12, 0x0010}, {13, 0x0080},
    {14, 0x0020}, {15, 0x0040}, {16, 0x0100}, {17, 0x0200}, {18, 0x0400}, {19, 0x0800},
    {20, 0x1000}, {21, 0x2000}, {22, 0x8000}, {23, 0x4000},
};

std::uint32_t HexAfter(const char* text, const char* marker) {
  const char* at = std::strstr(text, marker);
  if (at == nullptr) return 0;
  unsigned value = 0;
  const std::string pattern = std::string(marker) + "%4X";
  if (std::sscanf(at, pattern.c_str(), &value) != 1) return 0;
  return value;
}

std::int32_t Truncate(float value) {
  return static_cast<std::int32_t>(value);
}

}  // namespace

PadDevice::PadDevice(const ApplicationWindowInfo* info) : InputDevice(info), RepeatCounter(kButtons) {
  pads_.reserve(kReservedPads);
  config_ = PadConfig::Defaults();
  state_.Reset();
  Platform::Input::IDirectInput8A* input = GetDirectInput();
  if (input == nullptr ||
      Platform::Failed(input->EnumDevices(Platform::Input::DI8DEVCLASS_GAMECTRL, &EnumerateDevice, this,
                                          Platform::Input::DIEDFL_ATTACHEDONLY)))
    Finalize();
}

PadDevice::~PadDevice() {
  Finalize();
}

bool PadDevice::IsXInputDeviceId(const char* deviceId, std::uint32_t product) {
  if (deviceId == nullptr || std::strstr(deviceId, "IG_") == nullptr) return false;
  const std::uint32_t vendorId = HexAfter(deviceId, "VID_");
  const std::uint32_t productId = HexAfter(deviceId, "PID_");
  return ((productId << 16) | (vendorId & 0xFFFF)) == product;
}

bool PadDevice::IsXInputProduct(std::uint32_t product) const {
  for (const std::string& id : Platform::Input::QueryPnpEntityDeviceIds())
    if (IsXInputDeviceId(id.c_str(), product)) return true;
  return false;
}

Platform::BOOL PadDevice::EnumerateDevice(const Platform::Input::DIDEVICEINSTANCEA* instance, void* self) {
  if (instance != nullptr) static_cast<PadDevice*>(self)->AddDevice(*instance);
  return Platform::Input::DIENUM_CONTINUE;
}

Platform::BOOL PadDevice::EnumerateAxis(const Platform::Input::DIDEVICEOBJECTINSTANCEA* object,
                                        void* record) {
  auto& pad = *static_cast<PadRecord*>(record);
  if ((object->dwFlags & Platform::Input::DIDOI_FFACTUATOR) != 0 && pad.forceAxes < kMaxForceAxes)
    ++pad.forceAxes;
  Platform::Input::DIPROPRANGE range;
  range.diph.dwObj = object->dwType;
  range.diph.dwHow = Platform::Input::DIPH_BYID;
  if (Platform::Failed(pad.device->GetProperty(Platform::Input::DIPROP_RANGE, &range.diph)))
    return Platform::Input::DIENUM_CONTINUE;
  std::int32_t kind = -1;
  for (std::int32_t k = 0; k < kAxisKinds; ++k)
    if (*kAxisKindGuids[k] == object->guidType) kind = k;
  std::int32_t aspect = -1;
  switch (object->dwFlags & Platform::Input::DIDOI_ASPECTMASK) {
    case Platform::Input::DIDOI_ASPECTPOSITION:
      aspect = 0;
      break;
    case Platform::Input::DIDOI_ASPECTVELOCITY:
      aspect = 1;
      break;
    case Platform::Input::DIDOI_ASPECTACCEL:
      aspect = 2;
      break;
    case Platform::Input::DIDOI_ASPECTFORCE:
      aspect = 3;
      break;
    default:
      break;
  }
  if (kind < 0 || aspect < 0) return Platform::Input::DIENUM_CONTINUE;
  Calibration& entry = pad.calibration[kind * kAspects + aspect];
  // In 64 bits: a range of the full 32-bit span must not overflow.
  entry.centre = static_cast<std::int32_t>((static_cast<std::int64_t>(range.lMin) + range.lMax) / 2);
  const std::int64_t half = std::llabs(static_cast<std::int64_t>(range.lMax) - entry.centre);
  entry.halfRange = static_cast<std::int32_t>(half > INT32_MAX ? INT32_MAX : half);
  entry.scale = entry.halfRange != 0 ? 1.0f / static_cast<float>(entry.halfRange) : 0.0f;
  return Platform::Input::DIENUM_CONTINUE;
}

void PadDevice::AddDevice(const Platform::Input::DIDEVICEINSTANCEA& instance) {
  Platform::Input::IDirectInput8A* input = GetDirectInput();
  PadRecord pad;
  if (IsXInputProduct(instance.guidProduct.Data1)) {
    Platform::Input::IDirectInputDevice8A* device = nullptr;
    if (Platform::Succeeded(input->CreateDevice(instance.guidInstance, &device, nullptr)) &&
        device != nullptr) {
      device->GetDeviceInfo(&pad.instance);
      device->GetObjectInfo(&pad.object, 0, 0);
      device->GetCapabilities(&pad.capabilities);
      device->Release();
    } else {
      // The record still names the pad, so a saved configuration finds it.
      pad.instance = instance;
    }
    pad.xinputUser = nextXInputUser_++;
    pad.xinput = true;
    pads_.push_back(pad);
    return;
  }
  Platform::Input::IDirectInputDevice8A* device = nullptr;
  if (Platform::Failed(input->CreateDevice(instance.guidInstance, &device, nullptr)) || device == nullptr)
    return;
  pad.device = device;
  if (Platform::Failed(device->SetCooperativeLevel(GetMainWindow(), kCooperation)) ||
      Platform::Failed(device->SetDataFormat(&DataFormat().format)) ||
      Platform::Failed(device->EnumObjects(&EnumerateAxis, &pad, Platform::Input::DIDFT_AXIS))) {
    device->Release();
    return;
  }
  device->GetDeviceInfo(&pad.instance);
  device->GetObjectInfo(&pad.object, 0, 0);
  device->GetCapabilities(&pad.capabilities);
  pad.needsPoll = (pad.capabilities.dwFlags &
                   (Platform::Input::DIDC_POLLEDDEVICE | Platform::Input::DIDC_POLLEDDATAFORMAT)) != 0;
  // No force-feedback effect: the DirectInput here reports no actuators.
  device->Acquire();
  pads_.push_back(pad);
}

bool PadDevice::Initialize(const PadConfig* config) {
  if (config == nullptr || !config->IsValid()) {
    config_ = PadConfig::Defaults();
    deadZone_ = static_cast<float>(config_.deadZoneTenths) * kDeadZoneUnit;
    return true;
  }
  config_ = *config;
  deadZone_ = static_cast<float>(config_.deadZoneTenths) * kDeadZoneUnit;
  for (std::size_t i = 0; i < pads_.size(); ++i)
    if (pads_[i].instance.guidInstance == config_.instance &&
        pads_[i].instance.guidProduct == config_.product)
      selected_ = static_cast<std::int32_t>(i);
  return true;
}

float PadDevice::ApplyDeadZone(float value, float deadZone) {
  const float span = 1.0f - deadZone - kSaturationMargin;
  if (value < 0.0f) {
    // A dead zone reaching the saturation point leaves no slope: what
    // passes it is full scale (dividing would give infinities or NaN).
    const float scaled = span > 0.0f ? (value + deadZone) / span : (value + deadZone < 0.0f ? -1.0f : 0.0f);
    return scaled < -1.0f ? -1.0f : (scaled > 0.0f ? 0.0f : scaled);
  }
  if (value > 0.0f) {
    const float scaled = span > 0.0f ? (value - deadZone) / span : (value - deadZone > 0.0f ? 1.0f : 0.0f);
    return scaled > 1.0f ? 1.0f : (scaled < 0.0f ? 0.0f : scaled);
  }
  return 0.0f;
}

void PadDevice::ReadPad(PadRecord& pad) {
  bool read = false;
  float axes[kAxisValues] = {};
  float hatCosine = 0.0f;
  float hatSine = 0.0f;
  std::memset(pad.buttons, 0, sizeof pad.buttons);
  if (pad.xinput) {
    if (Platform::Input::XInputGetState(pad.xinputUser, &pad.xinputState) == 0) {
      const Platform::Input::XINPUT_GAMEPAD& g = pad.xinputState.Gamepad;
      const auto has = [&g](Platform::WORD bit) { return (g.wButtons & bit) != 0; };
      const Platform::WORD kOrder[] = {Platform::Input::XINPUT_GAMEPAD_START,
                                       Platform::Input::XINPUT_GAMEPAD_BACK,
                                       Platform::Input::XINPUT_GAMEPAD_LEFT_THUMB,
                                       Platform::Input::XINPUT_GAMEPAD_RIGHT_THUMB,
                                       Platform::Input::XINPUT_GAMEPAD_LEFT_SHOULDER,
                                       Platform::Input::XINPUT_GAMEPAD_RIGHT_SHOULDER,
                                       Platform::Input::XINPUT_GAMEPAD_A,
                                       Platform::Input::XINPUT_GAMEPAD_B,
                                       Platform::Input::XINPUT_GAMEPAD_X,
                                       Platform::Input::XINPUT_GAMEPAD_Y};
      for (std::size_t b = 0; b < sizeof kOrder / sizeof kOrder[0]; ++b)
        pad.buttons[b] = has(kOrder[b]) ? 1 : 0;
      axes[0] = (has(Platform::Input::XINPUT_GAMEPAD_DPAD_RIGHT) ? 1.0f : 0.0f) -
                (has(Platform::Input::XINPUT_GAMEPAD_DPAD_LEFT) ? 1.0f : 0.0f);
      axes[1] = (has(Platform::Input::XINPUT_GAMEPAD_DPAD_DOWN) ? 1.0f : 0.0f) -
                (has(Platform::Input::XINPUT_GAMEPAD_DPAD_UP) ? 1.0f : 0.0f);
      axes[2] = static_cast<float>(g.sThumbLX) / kStickScale;
      axes[3] = -static_cast<float>(g.sThumbLY) / kStickScale;
      axes[4] = static_cast<float>(g.sThumbRX) / kStickScale;
      axes[5] = -static_cast<float>(g.sThumbRY) / kStickScale;
      axes[6] = static_cast<float>(g.bLeftTrigger) / kTriggerScale;
      axes[7] = static_cast<float>(g.bRightTrigger) / kTriggerScale;
      read = true;
    }
  } else if (pad.device != nullptr) {
    if (pad.needsPoll) pad.device->Poll();
    std::uint8_t data[kDataFormatSize] = {};
    if (Platform::Succeeded(pad.device->GetDeviceState(kDataFormatSize, data))) {
      for (std::int32_t b = 0; b < kRawButtons; ++b) pad.buttons[b] = (data[b] & kButtonDownBit) != 0 ? 1 : 0;
      for (std::int32_t j = 0; j < kAxisValues; ++j) {
        std::int32_t raw = 0;
        std::memcpy(&raw, data + kAxisDataOffset + 4 * j, sizeof raw);
        const Calibration& c = pad.calibration[j];
        axes[j] =
            static_cast<float>(static_cast<double>(static_cast<std::int64_t>(raw) - c.centre) * c.scale);
      }
      std::uint32_t hat = 0;
      std::memcpy(&hat, data + kPovDataOffset, sizeof hat);
      if ((hat & 0xFFFF) != kPovCentredLow) {
        const float d = (static_cast<float>(hat / 100) - 90.0f) * kTwoPi / kDegreesPerTurn;
        hatCosine = std::cos(d);
        hatSine = std::sin(d);
      }
      read = true;
    } else {
      pad.device->Acquire();
    }
  } else {
    return;
  }
  if (!read) {
    std::memset(pad.values, 0, sizeof pad.values);
    return;
  }
  for (std::int32_t j = 0; j < kAxisValues; ++j)
    pad.values[kFirstAxisValue + j] = ApplyDeadZone(axes[j], deadZone_);
  pad.values[kHatCosine] = hatCosine;
  pad.values[kHatSine] = hatSine;
  for (std::int32_t b = 0; b < kRawButtons; ++b) pad.values[b] = pad.buttons[b] != 0 ? 1.0f : 0.0f;
  for (std::int32_t k = 0; k < (kValueCount - kFirstAxisValue); ++k) {
    const float a = pad.values[kFirstAxisValue + k];
    pad.values[kFirstHalfValue + 2 * k] = a < 0.0f ? -a : 0.0f;
    pad.values[kFirstHalfValue + 2 * k + 1] = a > 0.0f ? a : 0.0f;
  }
}

void PadDevice::Update() {
  const bool poll = config_.background != 0 || Platform::GetActiveWindow() == GetMainWindow();
  if (poll)
    for (PadRecord& pad : pads_) ReadPad(pad);
  BuildState();
}

void PadDevice::BuildState() {
  std::int32_t held = 0;
  if (selected_ >= 0) {
    const auto v = [this](std::size_t entry) { return GetValue(selected_, config_.mapping[entry]); };
    state_.leftX = Truncate((v(7) - v(6)) * kStateScale);
    state_.leftY = Truncate((v(5) - v(4)) * kStateScale);
    state_.rightX = Truncate((v(11) - v(10)) * kStateScale);
    state_.rightY = Truncate((v(9) - v(8)) * kStateScale);
    for (const ButtonEntry& button : kButtonEntries)
      if (v(button.entry) > kHeldThreshold) held |= button.bit;
  }
  state_.pressed = held & ~previousHeld_;
  state_.released = previousHeld_ & ~held;
  state_.repeat = static_cast<std::int32_t>(CountBits(static_cast<std::uint32_t>(held)));
  state_.reserved = 0;
  state_.held = held;
  previousHeld_ = held;
}

void PadDevice::Finalize() {
  for (PadRecord& pad : pads_) {
    if (pad.device != nullptr) {
      pad.device->Unacquire();
      pad.device->Release();
      pad.device = nullptr;
    }
  }
  pads_.clear();
}

std::int32_t PadDevice::GetPadCount() {
  return static_cast<std::int32_t>(pads_.size());
}

PadState* PadDevice::GetState(std::int32_t) {
  return &state_;
}

float PadDevice::GetValue(std::int32_t pad, std::int32_t index) const {
  // A mapping byte of the configuration file may point past the table.
  if (pad < 0 || pad >= static_cast<std::int32_t>(pads_.size()) || index < 0 || index >= kValueCount)
    return 0.0f;
  return pads_[static_cast<std::size_t>(pad)].values[index];
}

void PadDevice::SetVibration(std::int32_t pad, std::int32_t right, std::int32_t left) {
  if (config_.vibration == 0) return;
  if (pad == -1) pad = selected_;
  if (pad < 0 || pad >= static_cast<std::int32_t>(pads_.size())) return;
  if (config_.background == 0 && Platform::GetActiveWindow() != GetMainWindow()) {
    right = 0;
    left = 0;
  }
  const auto clampStrength = [](std::int32_t s) { return s < 0 ? 0 : (s > kMaxStrength ? kMaxStrength : s); };
  right = clampStrength(right);
  left = clampStrength(left);
  PadRecord& record = pads_[static_cast<std::size_t>(pad)];
  if (record.xinput) {
    Platform::Input::XINPUT_VIBRATION vibration;
    vibration.wLeftMotorSpeed =
        static_cast<Platform::WORD>(static_cast<std::uint32_t>(left) * kMotorFull / kMaxStrength);
    vibration.wRightMotorSpeed =
        static_cast<Platform::WORD>(static_cast<std::uint32_t>(right) * kMotorFull / kMaxStrength);
    Platform::Input::XInputSetState(record.xinputUser, &vibration);
    return;
  }
  // DirectInput pads would take a constant-force effect; none is made here,
  // so only the request is remembered.
  record.lastVibration = ((static_cast<std::uint32_t>(right) * kForceUnit) << 16) |
                         (static_cast<std::uint32_t>(left) * kForceUnit);
}

}  // namespace Yorb::Input
