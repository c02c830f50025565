#include "platform/Input/PadInput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/Input/DirectInput.h"
#include "platform/Input/PnpDevices.h"
#include "platform/Input/XInput.h"

namespace Platform::Input {

namespace {

constexpr int kAxisObjects = 7;
constexpr std::int32_t kAxisMin = -32768;
constexpr std::int32_t kAxisMax = 32767;
constexpr std::uint32_t kRumbleDurationMs = 0xFFFFFFFFu;
constexpr DWORD kPovCentred = 0xFFFFFFFFu;
constexpr DWORD kButtonDown = 0x80;
// A HID gamepad of the standard subtype.
constexpr DWORD kGameControllerDeviceType = 0x00010215;

bool gEnabled = false;

const GUID* const kAxisGuids[kAxisObjects] = {&GUID_XAxis,  &GUID_YAxis,  &GUID_ZAxis, &GUID_RxAxis,
                                              &GUID_RyAxis, &GUID_RzAxis, &GUID_Slider};

GUID InstanceGuid(int deviceIndex) {
  const SDL_JoystickGUID sdl = SDL_JoystickGetDeviceGUID(deviceIndex);
  GUID guid;
  std::memcpy(&guid.Data1, sdl.data, 4);
  std::memcpy(&guid.Data2, sdl.data + 4, 2);
  std::memcpy(&guid.Data3, sdl.data + 6, 2);
  std::memcpy(guid.Data4, sdl.data + 8, 8);
  return guid;
}

GUID ProductGuid(int deviceIndex) {
  GUID guid;
  guid.Data1 = (static_cast<std::uint32_t>(SDL_JoystickGetDeviceProduct(deviceIndex)) << 16) |
               SDL_JoystickGetDeviceVendor(deviceIndex);
  const std::uint8_t tail[8] = {0, 0, 'P', 'I', 'D', 'V', 'I', 'D'};
  std::memcpy(guid.Data4, tail, sizeof tail);
  return guid;
}

void CopyName(char* out, const char* name) {
  std::snprintf(out, kDirectInputNameLength, "%s", name != nullptr ? name : "");
}

// Open SDL handles by joystick instance id, closed when pad input goes off.
std::map<SDL_JoystickID, SDL_GameController*>& Controllers() {
  static std::map<SDL_JoystickID, SDL_GameController*> controllers;
  return controllers;
}

SDL_GameController* ControllerOfUser(DWORD userIndex) {
  if (!gEnabled) return nullptr;
  DWORD seen = 0;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    if (seen++ != userIndex) continue;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
    auto& controllers = Controllers();
    auto it = controllers.find(id);
    if (it != controllers.end()) return it->second;
    SDL_GameController* controller = SDL_GameControllerOpen(i);
    if (controller != nullptr) controllers[id] = controller;
    return controller;
  }
  return nullptr;
}

int DeviceIndexOfInstance(const GUID& instance) {
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (InstanceGuid(i) == instance) return i;
  return -1;
}

class SdlPadDevice final : public IDirectInputDevice8A {
 public:
  SdlPadDevice(SDL_Joystick* joystick, int deviceIndex)
      : joystick_(joystick), instance_(InstanceGuid(deviceIndex)), product_(ProductGuid(deviceIndex)) {}

  std::uint32_t AddRef() override { return ++references_; }
  std::uint32_t Release() override {
    const std::uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT GetCapabilities(DIDEVCAPS* caps) override {
    if (caps == nullptr) return DIERR_INVALIDPARAM;
    *caps = DIDEVCAPS{};
    caps->dwFlags = 0x1;  // attached
    caps->dwDevType = kGameControllerDeviceType;
    caps->dwAxes = static_cast<DWORD>(std::min(kAxisObjects, std::max(0, SDL_JoystickNumAxes(joystick_))));
    caps->dwButtons = static_cast<DWORD>(std::max(0, SDL_JoystickNumButtons(joystick_)));
    caps->dwPOVs = SDL_JoystickNumHats(joystick_) > 0 ? 1 : 0;
    return DI_OK;
  }

  HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, void* reference, DWORD flags) override {
    if (callback == nullptr) return DIERR_INVALIDPARAM;
    if ((flags & DIDFT_AXIS) != 0 || flags == 0) {
      const int axes = std::min(kAxisObjects, SDL_JoystickNumAxes(joystick_));
      for (int a = 0; a < axes; ++a) {
        DIDEVICEOBJECTINSTANCEA object;
        FillAxis(a, &object);
        if (callback(&object, reference) == DIENUM_STOP) return DI_OK;
      }
    }
    return DI_OK;
  }

  HRESULT GetProperty(DWORD property, DIPROPHEADER* header) override {
    if (property != DIPROP_RANGE || header == nullptr || header->dwSize < sizeof(DIPROPRANGE))
      return DIERR_INVALIDPARAM;
    auto* range = reinterpret_cast<DIPROPRANGE*>(header);
    range->lMin = kAxisMin;
    range->lMax = kAxisMax;
    return DI_OK;
  }

  HRESULT Acquire() override {
    acquired_ = SDL_JoystickGetAttached(joystick_) == SDL_TRUE;
    return acquired_ ? DI_OK : DIERR_INPUTLOST;
  }
  HRESULT Unacquire() override {
    acquired_ = false;
    return DI_OK;
  }

  HRESULT GetDeviceState(DWORD size, void* data) override {
    if (data == nullptr || format_.empty() || size != dataSize_) return DIERR_INVALIDPARAM;
    if (!acquired_) return DIERR_NOTACQUIRED;
    if (!gEnabled || SDL_JoystickGetAttached(joystick_) != SDL_TRUE) {
      acquired_ = false;
      return DIERR_INPUTLOST;
    }
    SDL_JoystickUpdate();
    auto* bytes = static_cast<std::uint8_t*>(data);
    std::memset(bytes, 0, size);
    int nextButton = 0;
    for (const DIOBJECTDATAFORMAT& object : format_) {
      if ((object.dwType & DIDFT_BUTTON) != 0 && object.dwOfs < size) {
        int button = (object.dwType & DIDFT_ANYINSTANCE) == DIDFT_ANYINSTANCE
                         ? nextButton++
                         : static_cast<int>(DIDFT_GETINSTANCE(object.dwType));
        if (button < SDL_JoystickNumButtons(joystick_) && SDL_JoystickGetButton(joystick_, button) != 0)
          bytes[object.dwOfs] = kButtonDown;
      } else if ((object.dwType & DIDFT_AXIS) != 0 && object.pguid != nullptr &&
                 object.dwOfs + sizeof(std::int32_t) <= size) {
        const int axis = AxisOf(*object.pguid);
        if (axis < 0 || (object.dwFlags & DIDOI_ASPECTMASK) != DIDOI_ASPECTPOSITION) continue;
        const std::int32_t value =
            axis < SDL_JoystickNumAxes(joystick_) ? SDL_JoystickGetAxis(joystick_, axis) : 0;
        std::memcpy(bytes + object.dwOfs, &value, sizeof value);
      } else if ((object.dwType & DIDFT_POV) != 0 && object.dwOfs + sizeof(DWORD) <= size) {
        const DWORD pov = HatDirection();
        std::memcpy(bytes + object.dwOfs, &pov, sizeof pov);
      }
    }
    return DI_OK;
  }

  HRESULT SetDataFormat(const DIDATAFORMAT* format) override {
    if (format == nullptr || (format->dwNumObjs != 0 && format->rgodf == nullptr)) return DIERR_INVALIDPARAM;
    format_.assign(format->rgodf, format->rgodf + format->dwNumObjs);
    dataSize_ = format->dwDataSize;
    return DI_OK;
  }

  HRESULT SetCooperativeLevel(HWND, DWORD) override { return DI_OK; }

  HRESULT GetObjectInfo(DIDEVICEOBJECTINSTANCEA* object, DWORD id, DWORD) override {
    if (object == nullptr) return DIERR_INVALIDPARAM;
    const int axis = static_cast<int>(id);
    if (axis >= std::min(kAxisObjects, SDL_JoystickNumAxes(joystick_))) return DIERR_INVALIDPARAM;
    FillAxis(axis, object);
    return DI_OK;
  }

  HRESULT GetDeviceInfo(DIDEVICEINSTANCEA* instance) override {
    if (instance == nullptr) return DIERR_INVALIDPARAM;
    *instance = DIDEVICEINSTANCEA{};
    instance->guidInstance = instance_;
    instance->guidProduct = product_;
    instance->dwDevType = kGameControllerDeviceType;
    CopyName(instance->tszInstanceName, SDL_JoystickName(joystick_));
    CopyName(instance->tszProductName, SDL_JoystickName(joystick_));
    return DI_OK;
  }

  HRESULT Poll() override { return acquired_ ? DI_OK : DIERR_NOTACQUIRED; }

 private:
  ~SdlPadDevice() override { SDL_JoystickClose(joystick_); }

  static int AxisOf(const GUID& type) {
    for (int a = 0; a < kAxisObjects; ++a)
      if (*kAxisGuids[a] == type) return a;
    return -1;
  }

  static void FillAxis(int axis, DIDEVICEOBJECTINSTANCEA* object) {
    *object = DIDEVICEOBJECTINSTANCEA{};
    object->guidType = *kAxisGuids[axis];
    object->dwOfs = static_cast<DWORD>(axis) * sizeof(std::int32_t);
    object->dwType = DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(static_cast<DWORD>(axis));
    object->dwFlags = DIDOI_ASPECTPOSITION;
    std::snprintf(object->tszName, kDirectInputNameLength, "Axis %d", axis);
  }

  DWORD HatDirection() const {
    if (SDL_JoystickNumHats(joystick_) < 1) return kPovCentred;
    switch (SDL_JoystickGetHat(joystick_, 0)) {
      case SDL_HAT_UP:
        return 0;
      case SDL_HAT_RIGHTUP:
        return 4500;
      case SDL_HAT_RIGHT:
        return 9000;
      case SDL_HAT_RIGHTDOWN:
        return 13500;
      case SDL_HAT_DOWN:
        return 18000;
      case SDL_HAT_LEFTDOWN:
        return 22500;
      case SDL_HAT_LEFT:
        return 27000;
      case SDL_HAT_LEFTUP:
        return 31500;
      default:
        return kPovCentred;
    }
  }

  SDL_Joystick* joystick_;
  GUID instance_;
  GUID product_;
  std::vector<DIOBJECTDATAFORMAT> format_;
  DWORD dataSize_ = 0;
  bool acquired_ = false;
  std::atomic<std::uint32_t> references_{1};
};

class SdlDirectInput final : public IDirectInput8A {
 public:
  std::uint32_t AddRef() override { return ++references_; }
  std::uint32_t Release() override {
    const std::uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT CreateDevice(const GUID& instance, IDirectInputDevice8A** device, void* outer) override {
    if (device == nullptr || outer != nullptr) return DIERR_INVALIDPARAM;
    *device = nullptr;
    if (!gEnabled) return DIERR_DEVICENOTREG;
    const int index = DeviceIndexOfInstance(instance);
    if (index < 0) return DIERR_DEVICENOTREG;
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    if (joystick == nullptr) return DIERR_DEVICENOTREG;
    *device = new SdlPadDevice(joystick, index);
    return DI_OK;
  }

  HRESULT EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKA callback, void* reference, DWORD) override {
    if (callback == nullptr) return DIERR_INVALIDPARAM;
    if (!gEnabled || deviceClass != DI8DEVCLASS_GAMECTRL) return DI_OK;
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
      DIDEVICEINSTANCEA instance;
      instance.guidInstance = InstanceGuid(i);
      instance.guidProduct = ProductGuid(i);
      instance.dwDevType = kGameControllerDeviceType;
      CopyName(instance.tszInstanceName, SDL_JoystickNameForIndex(i));
      CopyName(instance.tszProductName, SDL_JoystickNameForIndex(i));
      if (callback(&instance, reference) == DIENUM_STOP) break;
    }
    return DI_OK;
  }

 private:
  ~SdlDirectInput() override = default;
  std::atomic<std::uint32_t> references_{1};
};

std::int16_t Negate(std::int16_t value) {
  return static_cast<std::int16_t>(value == kAxisMin ? kAxisMax : -value);
}

}  // namespace

#define CORVANE_INPUT_GUID(name, first) \
  const GUID name = {first, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}}
CORVANE_INPUT_GUID(GUID_XAxis, 0xA36D02E0);
CORVANE_INPUT_GUID(GUID_YAxis, 0xA36D02E1);
CORVANE_INPUT_GUID(GUID_ZAxis, 0xA36D02E2);
CORVANE_INPUT_GUID(GUID_RxAxis, 0xA36D02F4);
CORVANE_INPUT_GUID(GUID_RyAxis, 0xA36D02F5);
CORVANE_INPUT_GUID(GUID_RzAxis, 0xA36D02E3);
CORVANE_INPUT_GUID(GUID_Slider, 0xA36D02E4);
CORVANE_INPUT_GUID(GUID_Button, 0xA36D02F0);
CORVANE_INPUT_GUID(GUID_POV, 0xA36D02F2);
#undef CORVANE_INPUT_GUID
const GUID IID_IDirectInput8A = {
    0xBF798030, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};

bool EnablePadInput() {
  if (gEnabled) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
  gEnabled = true;
  return true;
}

void DisablePadInput() {
  if (!gEnabled) return;
  for (auto& [id, controller] : Controllers()) SDL_GameControllerClose(controller);
  Controllers().clear();
  gEnabled = false;
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool IsPadInputEnabled() {
  return gEnabled;
}

HRESULT DirectInput8Create(HINSTANCE, DWORD version, const IID& interfaceId, void** out, void* outer) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  if (version != DIRECTINPUT_VERSION_0800 || !(interfaceId == IID_IDirectInput8A)) return E_NOINTERFACE;
  *out = static_cast<IDirectInput8A*>(new SdlDirectInput());
  return S_OK;
}

DWORD XInputGetState(DWORD userIndex, XINPUT_STATE* state) {
  if (state == nullptr) return ERROR_DEVICE_NOT_CONNECTED;
  SDL_GameController* controller = ControllerOfUser(userIndex);
  if (controller == nullptr || SDL_GameControllerGetAttached(controller) != SDL_TRUE)
    return ERROR_DEVICE_NOT_CONNECTED;
  SDL_GameControllerUpdate();
  static const struct {
    SDL_GameControllerButton sdl;
    WORD bit;
  } kButtons[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, XINPUT_GAMEPAD_DPAD_UP},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, XINPUT_GAMEPAD_DPAD_DOWN},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, XINPUT_GAMEPAD_DPAD_LEFT},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, XINPUT_GAMEPAD_DPAD_RIGHT},
      {SDL_CONTROLLER_BUTTON_START, XINPUT_GAMEPAD_START},
      {SDL_CONTROLLER_BUTTON_BACK, XINPUT_GAMEPAD_BACK},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, XINPUT_GAMEPAD_LEFT_THUMB},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, XINPUT_GAMEPAD_RIGHT_THUMB},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, XINPUT_GAMEPAD_LEFT_SHOULDER},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, XINPUT_GAMEPAD_RIGHT_SHOULDER},
      {SDL_CONTROLLER_BUTTON_A, XINPUT_GAMEPAD_A},
      {SDL_CONTROLLER_BUTTON_B, XINPUT_GAMEPAD_B},
      {SDL_CONTROLLER_BUTTON_X, XINPUT_GAMEPAD_X},
      {SDL_CONTROLLER_BUTTON_Y, XINPUT_GAMEPAD_Y},
  };
  XINPUT_GAMEPAD pad;
  for (const auto& button : kButtons)
    if (SDL_GameControllerGetButton(controller, button.sdl) != 0) pad.wButtons |= button.bit;
  // SDL's triggers run 0 to 32767.
  const auto trigger = [controller](SDL_GameControllerAxis axis) {
    const int value = std::max<int>(0, SDL_GameControllerGetAxis(controller, axis));
    return static_cast<BYTE>(value * 255 / kAxisMax);
  };
  pad.bLeftTrigger = trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
  pad.bRightTrigger = trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  pad.sThumbLX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
  pad.sThumbLY = Negate(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
  pad.sThumbRX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTX);
  pad.sThumbRY = Negate(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTY));
  state->dwPacketNumber += 1;
  state->Gamepad = pad;
  return 0;
}

DWORD XInputSetState(DWORD userIndex, XINPUT_VIBRATION* vibration) {
  if (vibration == nullptr) return ERROR_DEVICE_NOT_CONNECTED;
  SDL_GameController* controller = ControllerOfUser(userIndex);
  if (controller == nullptr) return ERROR_DEVICE_NOT_CONNECTED;
  // A pad without motors still takes the request, as XInput does.
  (void)SDL_GameControllerRumble(controller, vibration->wLeftMotorSpeed, vibration->wRightMotorSpeed,
                                 kRumbleDurationMs);
  return 0;
}

std::vector<std::string> QueryPnpEntityDeviceIds() {
  std::vector<std::string> ids;
  if (!gEnabled) return ids;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    char text[96];
    std::snprintf(text, sizeof text, "HID\\VID_%04X&PID_%04X%s\\%d", SDL_JoystickGetDeviceVendor(i),
                  SDL_JoystickGetDeviceProduct(i), SDL_IsGameController(i) ? "&IG_00" : "", i);
    ids.emplace_back(text);
  }
  return ids;
}

}  // namespace Platform::Input
