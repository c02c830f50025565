#include "platform/Shell/SystemParameters.h"

#include <mutex>

#include "platform/Kernel/ErrorMap.h"
#include "platform/Shell/Window.h"

namespace Platform {

namespace {

struct Parameters {
  BOOL screenSaverActive = TRUE;
  UINT screenSaverTimeout = 600;
  BOOL lowPowerActive = FALSE;
  BOOL powerOffActive = FALSE;
  DWORD foregroundLockTimeout = 200000;
};

std::mutex gMutex;
Parameters gParameters;

template <typename T>
BOOL Put(void* out, T value) {
  if (out == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *static_cast<T*>(out) = value;
  return TRUE;
}

}  // namespace

BOOL SystemParametersInfoA(UINT action, UINT uiParam, void* pvParam, UINT) {
  std::lock_guard<std::mutex> lock(gMutex);
  switch (action) {
    case SPI_GETSCREENSAVEACTIVE:
      return Put<BOOL>(pvParam, gParameters.screenSaverActive);
    case SPI_SETSCREENSAVEACTIVE:
      gParameters.screenSaverActive = uiParam ? TRUE : FALSE;
      return TRUE;
    case SPI_GETSCREENSAVETIMEOUT:
      return Put<UINT>(pvParam, gParameters.screenSaverTimeout);
    case SPI_SETSCREENSAVETIMEOUT:
      gParameters.screenSaverTimeout = uiParam;
      return TRUE;
    case SPI_GETLOWPOWERACTIVE:
      return Put<BOOL>(pvParam, gParameters.lowPowerActive);
    case SPI_SETLOWPOWERACTIVE:
      gParameters.lowPowerActive = uiParam ? TRUE : FALSE;
      return TRUE;
    case SPI_GETPOWEROFFACTIVE:
      return Put<BOOL>(pvParam, gParameters.powerOffActive);
    case SPI_SETPOWEROFFACTIVE:
      gParameters.powerOffActive = uiParam ? TRUE : FALSE;
      return TRUE;
    case SPI_GETFOREGROUNDLOCKTIMEOUT:
      return Put<DWORD>(pvParam, gParameters.foregroundLockTimeout);
    case SPI_SETFOREGROUNDLOCKTIMEOUT:
      gParameters.foregroundLockTimeout = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(pvParam));
      return TRUE;
    case SPI_GETWORKAREA:
      return Put<RECT>(pvParam, RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
}

BOOL SystemParametersInfoW(UINT action, UINT uiParam, void* pvParam, UINT winIni) {
  return SystemParametersInfoA(action, uiParam, pvParam, winIni);
}

void ResetSystemParameters() {
  std::lock_guard<std::mutex> lock(gMutex);
  gParameters = Parameters{};
}

}  // namespace Platform
