#pragma once

// System-wide parameters. The values live in the process (there is no desktop
// to apply them to): a set is remembered and answered by the next get, so
// code that switches something off and restores it at exit can be checked.

#include "platform/Shell/ShellTypes.h"

namespace Platform {

constexpr UINT SPI_GETSCREENSAVETIMEOUT = 0x000E;
constexpr UINT SPI_SETSCREENSAVETIMEOUT = 0x000F;
constexpr UINT SPI_GETSCREENSAVEACTIVE = 0x0010;
constexpr UINT SPI_SETSCREENSAVEACTIVE = 0x0011;
constexpr UINT SPI_GETWORKAREA = 0x0030;
constexpr UINT SPI_GETLOWPOWERACTIVE = 0x0053;
constexpr UINT SPI_GETPOWEROFFACTIVE = 0x0054;
constexpr UINT SPI_SETLOWPOWERACTIVE = 0x0055;
constexpr UINT SPI_SETPOWEROFFACTIVE = 0x0056;
constexpr UINT SPI_GETFOREGROUNDLOCKTIMEOUT = 0x2000;
constexpr UINT SPI_SETFOREGROUNDLOCKTIMEOUT = 0x2001;

constexpr UINT SPIF_UPDATEINIFILE = 0x01;
constexpr UINT SPIF_SENDCHANGE = 0x02;

// Gets write a BOOL (or DWORD, or RECT for the work area) to `pvParam`. Sets
// take the value in `uiParam`, except SPI_SETFOREGROUNDLOCKTIMEOUT, which
// takes it in `pvParam` itself, as on Windows. Defaults: screen saver active,
// 600 s timeout, power saving off, foreground lock timeout 200000 ms, work
// area = the screen. Unknown actions fail with ERROR_INVALID_PARAMETER.
BOOL SystemParametersInfoA(UINT action, UINT uiParam, void* pvParam, UINT winIni);
BOOL SystemParametersInfoW(UINT action, UINT uiParam, void* pvParam, UINT winIni);

// Back to the defaults (for tests).
void ResetSystemParameters();

}  // namespace Platform
