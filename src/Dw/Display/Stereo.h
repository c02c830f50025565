#pragma once

// Stereo 3D through the graphics driver's stereo interface. Stereo is a start
// option: with it on, device creation starts the interface, asks the driver
// whether stereo is enabled and, if so, creates a stereo handle for the
// device. A failing driver call shows a message box captioned with the call's
// name ("result = %d"); the program goes on. The driver interface library is
// not part of this platform: the default interface reports it missing (every
// call answers "library not found" or "not initialised"), as the driver's own
// loader does on a machine without it.

#include <cstdint>

namespace Platform::D3D9 {
class IDirect3DDevice9;
}

namespace YORB::Ulka::Engine::Dw::RenderInterface {

// Status values of the driver interface used here.
inline constexpr int kNvApiOk = 0;
inline constexpr int kNvApiLibraryNotFound = -2;
inline constexpr int kNvApiNotInitialized = -4;
inline constexpr int kNvApiDirect3D9Profile = 1;

using StereoHandle = void*;

// The driver's stereo entry points (the calls the render interface makes).
class NvApi {
 public:
  virtual ~NvApi() = default;
  virtual int Initialize() = 0;
  virtual int StereoIsEnabled(std::uint8_t* enabled) = 0;
  virtual int StereoCreateConfigurationProfileRegistryKey(int profileType) = 0;
  virtual int StereoCreateHandleFromIUnknown(Platform::D3D9::IDirect3DDevice9* device,
                                             StereoHandle* handle) = 0;
  virtual int StereoDestroyHandle(StereoHandle handle) = 0;
  virtual int StereoActivate(StereoHandle handle) = 0;
  virtual int StereoDeactivate(StereoHandle handle) = 0;
  virtual int StereoIsActivated(StereoHandle handle, std::uint8_t* activated) = 0;
  virtual int StereoSetConvergence(StereoHandle handle, float value) = 0;
};

// The interface in use: the library-missing one unless another is installed
// (tests install their own; null restores the default).
NvApi& GetNvApi();
void SetNvApi(NvApi* api);

// Device creation (after the device exists) and device context destruction.
void StartStereo(Platform::D3D9::IDirect3DDevice9* device);
void StopStereo();

namespace GRC {

void SetStereoEnabled(bool on);
bool IsStereoEnabled();
void ActivateStereo();
void DeactivateStereo();
// True when the driver says stereo is not active; false while stereo is off.
bool IsStereoDeactivated();
void SetStereoConvergence(float value);

}  // namespace GRC

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
