#include "src/Dw/Display/Stereo.h"

#include <cstdio>

#include "platform/Kernel/Debug.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

namespace {

// The interface of a machine without the driver library: the loader finds no
// library, so initialisation fails and every later call is uninitialised.
class MissingNvApi : public NvApi {
 public:
  int Initialize() override { return kNvApiLibraryNotFound; }
  int StereoIsEnabled(std::uint8_t*) override { return kNvApiNotInitialized; }
  int StereoCreateConfigurationProfileRegistryKey(int) override { return kNvApiNotInitialized; }
  int StereoCreateHandleFromIUnknown(Platform::D3D9::IDirect3DDevice9*, StereoHandle*) override {
    return kNvApiNotInitialized;
  }
  int StereoDestroyHandle(StereoHandle) override { return kNvApiNotInitialized; }
  int StereoActivate(StereoHandle) override { return kNvApiNotInitialized; }
  int StereoDeactivate(StereoHandle) override { return kNvApiNotInitialized; }
  int StereoIsActivated(StereoHandle, std::uint8_t*) override { return kNvApiNotInitialized; }
  int StereoSetConvergence(StereoHandle, float) override { return kNvApiNotInitialized; }
};

struct StereoState {
  std::uint8_t enabled = 0;
  StereoHandle handle = nullptr;
  NvApi* api = nullptr;
};

StereoState& State() {
  static StereoState state;
  return state;
}

void Report(int status, const char* function) {
  char text[32];
  std::snprintf(text, sizeof text, "result = %d", status);
  Platform::MessageBoxA(nullptr, text, function, Platform::MB_ICONERROR);
}

// Negative statuses are failures.
void Check(int status, const char* function) {
  if (status < 0) Report(status, function);
}

}  // namespace

NvApi& GetNvApi() {
  static MissingNvApi missing;
  NvApi* api = State().api;
  return api ? *api : missing;
}

void SetNvApi(NvApi* api) {
  State().api = api;
}

void StartStereo(Platform::D3D9::IDirect3DDevice9* device) {
  StereoState& s = State();
  if (!s.enabled) return;
  NvApi& api = GetNvApi();
  Check(api.Initialize(), "NvAPI_Initialize");
  const int status = api.StereoIsEnabled(&s.enabled);
  if (status != kNvApiOk) {
    Report(status, "NvAPI_Stereo_IsEnabled");
    s.enabled = 0;
    return;
  }
  if (!s.enabled) return;
  Check(api.StereoCreateConfigurationProfileRegistryKey(kNvApiDirect3D9Profile),
        "NvAPI_Stereo_CreateConfigurationProfileRegistryKey");
  Check(api.StereoCreateHandleFromIUnknown(device, &s.handle), "NvAPI_Stereo_CreateHandleFromIUnknown");
}

void StopStereo() {
  StereoState& s = State();
  if (!s.enabled) return;
  Check(GetNvApi().StereoDestroyHandle(s.handle), "NvAPI_Stereo_DestroyHandle");
  s.handle = nullptr;
}

namespace GRC {

void SetStereoEnabled(bool on) {
  State().enabled = on ? 1 : 0;
}

bool IsStereoEnabled() {
  return State().enabled != 0;
}

void ActivateStereo() {
  if (!State().enabled) return;
  Check(GetNvApi().StereoActivate(State().handle), "NvAPI_Stereo_Activate");
}

void DeactivateStereo() {
  if (!State().enabled) return;
  Check(GetNvApi().StereoDeactivate(State().handle), "NvAPI_Stereo_Deactivate");
}

bool IsStereoDeactivated() {
  if (!State().enabled) return false;
  std::uint8_t on = 0;
  GetNvApi().StereoIsActivated(State().handle, &on);
  return on == 0;
}

void SetStereoConvergence(float value) {
  if (!State().enabled) return;
  Check(GetNvApi().StereoSetConvergence(State().handle, value), "NvAPI_Stereo_SetConvergence");
}

}  // namespace GRC

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
