#pragma once

// Where top-level windows appear. By default nowhere: windows stay records
// (headless, as tests expect). When the program installs a host (the SDL2
// one when a display exists), every top-level window gets a real window that
// follows its title, size, position and visibility; the host's events come
// back as the window messages the pump expects, and presented frames are
// shown in it.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Shell/ShellTypes.h"

namespace Platform {

class WindowHost {
 public:
  virtual ~WindowHost() = default;
  virtual void Created(HWND window, const std::string& title, const RECT& rect, bool visible) = 0;
  virtual void Destroyed(HWND window) = 0;
  virtual void Shown(HWND window, bool visible) = 0;
  virtual void Placed(HWND window, const RECT& rect) = 0;
  virtual void Titled(HWND window, const std::string& title) = 0;
  // Runs on the thread that pumps messages (PeekMessage/GetMessage): turns
  // the host's pending events into posted messages and shows the newest frame.
  virtual void PumpEvents() = 0;
  // Any thread: keeps the frame (ARGB, row 0 at the top) for the next pump.
  virtual void ShowFrame(HWND window, std::uint32_t width, std::uint32_t height,
                         const std::uint32_t* pixels) = 0;
  // How many frames have reached a real window so far.
  virtual std::uint64_t GetShownFrameCount() const = 0;
};

void SetWindowHost(std::shared_ptr<WindowHost> host);
std::shared_ptr<WindowHost> GetWindowHost();

// An SDL2 host on the display named by DISPLAY (X11); null with the reason
// when there is no display or SDL cannot use it.
std::shared_ptr<WindowHost> CreateSdlWindowHost(std::string* reason);

// The UTF-16 units of a UTF-8 text as the host posts them, one WM_CHAR each
// (a character beyond the basic plane as two surrogates, a bad byte as
// U+FFFD).
std::u16string Utf16UnitsOfText(const char* text);

// Win32 virtual-key code of an SDL key code (0 for keys without one).
UINT VirtualKeyFromSdl(std::int32_t sdlKey);

}  // namespace Platform
