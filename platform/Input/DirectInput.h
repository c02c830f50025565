#pragma once

// DirectInput 8, for game pads only. The devices are SDL's joysticks (game
// controllers among them, as XInput pads also show up in DirectInput): the
// instance GUID is SDL's joystick GUID, so a saved GUID finds the same pad on
// the next run, and the product GUID carries the USB vendor and product ids
// in its first 32 bits as on Windows. Axes are SDL's axes 0 to 6 as X, Y, Z,
// Rx, Ry, Rz and Slider (range -32768 to 32767, position aspect only), the
// buttons SDL's buttons, the point-of-view hat SDL's first hat. No device has
// force-feedback actuators, so no effect is ever made. Nothing is found until
// pad input is switched on (PadInput.h).

#include <cstdint>

#include "platform/Shell/Com.h"
#include "platform/Shell/ShellTypes.h"

namespace Platform::Input {

constexpr DWORD DIRECTINPUT_VERSION_0800 = 0x0800;
constexpr DWORD DI8DEVCLASS_GAMECTRL = 4;
constexpr DWORD DIEDFL_ATTACHEDONLY = 0x00000001;
constexpr BOOL DIENUM_STOP = 0;
constexpr BOOL DIENUM_CONTINUE = 1;
constexpr DWORD DISCL_EXCLUSIVE = 0x00000001;
constexpr DWORD DISCL_BACKGROUND = 0x00000008;

constexpr DWORD DIDFT_ABSAXIS = 0x00000002;
constexpr DWORD DIDFT_AXIS = 0x00000003;
constexpr DWORD DIDFT_PSHBUTTON = 0x00000004;
constexpr DWORD DIDFT_BUTTON = 0x0000000C;
constexpr DWORD DIDFT_POV = 0x00000010;
constexpr DWORD DIDFT_ANYINSTANCE = 0x00FFFF00;
constexpr DWORD DIDFT_OPTIONAL = 0x80000000;
constexpr DWORD DIDFT_MAKEINSTANCE(DWORD n) {
  return (n & 0xFFFF) << 8;
}
constexpr DWORD DIDFT_GETINSTANCE(DWORD type) {
  return (type >> 8) & 0xFFFF;
}
constexpr DWORD DIDF_ABSAXIS = 0x00000001;

constexpr DWORD DIDOI_FFACTUATOR = 0x00000001;
constexpr DWORD DIDOI_ASPECTPOSITION = 0x00000100;
constexpr DWORD DIDOI_ASPECTVELOCITY = 0x00000200;
constexpr DWORD DIDOI_ASPECTACCEL = 0x00000300;
constexpr DWORD DIDOI_ASPECTFORCE = 0x00000400;
constexpr DWORD DIDOI_ASPECTMASK = 0x00000F00;

constexpr DWORD DIDC_POLLEDDEVICE = 0x00000002;
constexpr DWORD DIDC_POLLEDDATAFORMAT = 0x00000008;

constexpr DWORD DIPH_BYOFFSET = 1;
constexpr DWORD DIPH_BYID = 2;
// Property ids are small numbers here (MAKEDIPROP).
constexpr DWORD DIPROP_RANGE = 4;

constexpr HRESULT DI_OK = 0;
constexpr HRESULT DIERR_INPUTLOST = MakeHresult(0x8007001Eu);
constexpr HRESULT DIERR_NOTACQUIRED = MakeHresult(0x8007000Cu);
constexpr HRESULT DIERR_DEVICENOTREG = MakeHresult(0x80040154u);
constexpr HRESULT DIERR_INVALIDPARAM = E_INVALIDARG;

extern const GUID GUID_XAxis;
extern const GUID GUID_YAxis;
extern const GUID GUID_ZAxis;
extern const GUID GUID_RxAxis;
extern const GUID GUID_RyAxis;
extern const GUID GUID_RzAxis;
extern const GUID GUID_Slider;
extern const GUID GUID_Button;
extern const GUID GUID_POV;
extern const GUID IID_IDirectInput8A;

constexpr std::size_t kDirectInputNameLength = 260;

struct DIDEVICEINSTANCEA {
  DWORD dwSize = sizeof(DIDEVICEINSTANCEA);
  GUID guidInstance;
  GUID guidProduct;
  DWORD dwDevType = 0;
  char tszInstanceName[kDirectInputNameLength] = {};
  char tszProductName[kDirectInputNameLength] = {};
  GUID guidFFDriver;
  WORD wUsagePage = 0;
  WORD wUsage = 0;
};

struct DIDEVICEOBJECTINSTANCEA {
  DWORD dwSize = sizeof(DIDEVICEOBJECTINSTANCEA);
  GUID guidType;
  DWORD dwOfs = 0;
  DWORD dwType = 0;
  DWORD dwFlags = 0;
  char tszName[kDirectInputNameLength] = {};
};

struct DIDEVCAPS {
  DWORD dwSize = sizeof(DIDEVCAPS);
  DWORD dwFlags = 0;
  DWORD dwDevType = 0;
  DWORD dwAxes = 0;
  DWORD dwButtons = 0;
  DWORD dwPOVs = 0;
  DWORD dwFFSamplePeriod = 0;
  DWORD dwFFMinTimeResolution = 0;
  DWORD dwFirmwareRevision = 0;
  DWORD dwHardwareRevision = 0;
  DWORD dwFFDriverVersion = 0;
};

struct DIPROPHEADER {
  DWORD dwSize = 0;
  DWORD dwHeaderSize = sizeof(DIPROPHEADER);
  DWORD dwObj = 0;
  DWORD dwHow = 0;
};

struct DIPROPRANGE {
  DIPROPHEADER diph{sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), 0, 0};
  LONG lMin = 0;
  LONG lMax = 0;
};

struct DIOBJECTDATAFORMAT {
  const GUID* pguid = nullptr;  // null: any object of the type
  DWORD dwOfs = 0;
  DWORD dwType = 0;
  DWORD dwFlags = 0;  // the aspect
};

struct DIDATAFORMAT {
  DWORD dwSize = sizeof(DIDATAFORMAT);
  DWORD dwObjSize = sizeof(DIOBJECTDATAFORMAT);
  DWORD dwFlags = 0;
  DWORD dwDataSize = 0;
  DWORD dwNumObjs = 0;
  const DIOBJECTDATAFORMAT* rgodf = nullptr;
};

using LPDIENUMDEVICESCALLBACKA = BOOL (*)(const DIDEVICEINSTANCEA* instance, void* reference);
using LPDIENUMDEVICEOBJECTSCALLBACKA = BOOL (*)(const DIDEVICEOBJECTINSTANCEA* object, void* reference);

class IDirectInputDevice8A {
 public:
  virtual std::uint32_t AddRef() = 0;
  virtual std::uint32_t Release() = 0;
  virtual HRESULT GetCapabilities(DIDEVCAPS* caps) = 0;
  // Axes (DIDFT_AXIS), buttons (DIDFT_BUTTON) or the hat (DIDFT_POV).
  virtual HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, void* reference, DWORD flags) = 0;
  virtual HRESULT GetProperty(DWORD property, DIPROPHEADER* header) = 0;
  virtual HRESULT Acquire() = 0;
  virtual HRESULT Unacquire() = 0;
  // Fills `size` bytes in the layout of the data format; the format's data
  // size must equal `size`.
  virtual HRESULT GetDeviceState(DWORD size, void* data) = 0;
  virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
  virtual HRESULT GetObjectInfo(DIDEVICEOBJECTINSTANCEA* object, DWORD id, DWORD how) = 0;
  virtual HRESULT GetDeviceInfo(DIDEVICEINSTANCEA* instance) = 0;
  virtual HRESULT Poll() = 0;

 protected:
  virtual ~IDirectInputDevice8A() = default;
};

class IDirectInput8A {
 public:
  virtual std::uint32_t AddRef() = 0;
  virtual std::uint32_t Release() = 0;
  virtual HRESULT CreateDevice(const GUID& instance, IDirectInputDevice8A** device, void* outer) = 0;
  virtual HRESULT EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKA callback, void* reference,
                              DWORD flags) = 0;

 protected:
  virtual ~IDirectInput8A() = default;
};

// Version 0x0800 and IID_IDirectInput8A only; no aggregation.
HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, const IID& interfaceId, void** out,
                           void* outer);

}  // namespace Platform::Input
