#include <SDL2/SDL.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Shell/Imm.h"
#include "platform/Shell/Message.h"
#include "platform/Shell/Subclass.h"
#include "platform/Shell/WindowHost.h"

namespace Platform {

namespace {

constexpr WPARAM kWaInactive = 0;
constexpr WPARAM kWaActive = 1;

LPARAM PointParam(int x, int y) {
  return static_cast<LPARAM>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                             static_cast<std::uint32_t>(x & 0xFFFF));
}

// One SDL window per top-level window. SDL's video calls stay on the thread
// that pumps (SDL wants them on one thread); other threads only queue frames.
class SdlWindowHost final : public WindowHost {
 public:
  ~SdlWindowHost() override {
    for (auto& [handle, window] : windows_) SDL_DestroyWindow(window.sdl);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void Created(HWND window, const std::string& title, const RECT& rect, bool visible) override {
    std::lock_guard guard(mutex_);
    const int w = std::max(1, static_cast<int>(rect.right - rect.left));
    const int h = std::max(1, static_cast<int>(rect.bottom - rect.top));
    SDL_Window* sdl = SDL_CreateWindow(title.c_str(), static_cast<int>(rect.left), static_cast<int>(rect.top),
                                       w, h, visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    if (!sdl) return;
    windows_[window] = Entry{sdl, {}, 0, 0, false};
    bySdl_[SDL_GetWindowID(sdl)] = window;
  }

  void Destroyed(HWND window) override {
    std::lock_guard guard(mutex_);
    auto it = windows_.find(window);
    if (it == windows_.end()) return;
    bySdl_.erase(SDL_GetWindowID(it->second.sdl));
    SDL_DestroyWindow(it->second.sdl);
    windows_.erase(it);
  }

  void Shown(HWND window, bool visible) override {
    std::lock_guard guard(mutex_);
    if (auto it = windows_.find(window); it != windows_.end())
      visible ? SDL_ShowWindow(it->second.sdl) : SDL_HideWindow(it->second.sdl);
  }

  void Placed(HWND window, const RECT& rect) override {
    std::lock_guard guard(mutex_);
    if (auto it = windows_.find(window); it != windows_.end()) {
      SDL_SetWindowPosition(it->second.sdl, static_cast<int>(rect.left), static_cast<int>(rect.top));
      SDL_SetWindowSize(it->second.sdl, std::max(1, static_cast<int>(rect.right - rect.left)),
                        std::max(1, static_cast<int>(rect.bottom - rect.top)));
    }
  }

  void Titled(HWND window, const std::string& title) override {
    std::lock_guard guard(mutex_);
    if (auto it = windows_.find(window); it != windows_.end())
      SDL_SetWindowTitle(it->second.sdl, title.c_str());
  }

  void ShowFrame(HWND window, std::uint32_t width, std::uint32_t height,
                 const std::uint32_t* pixels) override {
    std::lock_guard guard(mutex_);
    auto it = windows_.find(window);
    if (it == windows_.end() || !pixels) return;
    it->second.frame.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
    it->second.width = width;
    it->second.height = height;
    it->second.fresh = true;
  }

  std::uint64_t GetShownFrameCount() const override { return shown_.load(std::memory_order_relaxed); }

  void PumpEvents() override {
    std::vector<std::pair<HWND, MSG>> messages;
    {
      std::lock_guard guard(mutex_);
      SDL_Event event;
      while (SDL_PollEvent(&event)) Translate(event, messages);
      for (auto& [handle, entry] : windows_)
        if (entry.fresh) {
          entry.fresh = false;
          if (Blit(entry)) shown_.fetch_add(1, std::memory_order_relaxed);
        }
    }
    std::vector<std::pair<HWND, std::u16string>> texts;
    {
      std::lock_guard guard(mutex_);
      texts.swap(texts_);
    }
    // Posted outside the lock: a post may run code that calls back here.
    for (const auto& [handle, msg] : messages) PostMessageA(handle, msg.message, msg.wParam, msg.lParam);
    for (const auto& [handle, units] : texts) {
      if (ImmCommitText(handle, units)) continue;
      for (char16_t unit : units) PostMessageA(handle, WM_CHAR, static_cast<WPARAM>(unit), 1);
    }
  }

 private:
  struct Entry {
    SDL_Window* sdl = nullptr;
    std::vector<std::uint32_t> frame;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool fresh = false;
  };

  // True when the frame reached the window.
  static bool Blit(Entry& entry) {
    SDL_Surface* target = SDL_GetWindowSurface(entry.sdl);
    if (!target || entry.frame.empty()) return false;
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        entry.frame.data(), static_cast<int>(entry.width), static_cast<int>(entry.height), 32,
        static_cast<int>(entry.width * 4), SDL_PIXELFORMAT_ARGB8888);
    if (!source) return false;
    const bool blitted = SDL_BlitScaled(source, nullptr, target, nullptr) == 0;
    SDL_FreeSurface(source);
    return blitted && SDL_UpdateWindowSurface(entry.sdl) == 0;
  }

  void Post(std::vector<std::pair<HWND, MSG>>& out, std::uint32_t sdlWindow, UINT message, WPARAM w,
            LPARAM l) {
    auto it = bySdl_.find(sdlWindow);
    if (it == bySdl_.end()) return;
    MSG msg{};
    msg.hwnd = it->second;
    msg.message = message;
    msg.wParam = w;
    msg.lParam = l;
    out.emplace_back(it->second, msg);
  }

  void Translate(const SDL_Event& e, std::vector<std::pair<HWND, MSG>>& out) {
    switch (e.type) {
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            Post(out, e.window.windowID, WM_CLOSE, 0, 0);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            Post(out, e.window.windowID, WM_ACTIVATE, kWaActive, 0);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            Post(out, e.window.windowID, WM_ACTIVATE, kWaInactive, 0);
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const UINT key = VirtualKeyFromSdl(e.key.keysym.sym);
        if (!key) break;
        const bool down = e.type == SDL_KEYDOWN;
        // lParam: repeat count 1, scan code, previous state and transition bits.
        LPARAM l = 1 | (static_cast<LPARAM>(e.key.keysym.scancode & 0xFF) << 16);
        if (!down)
          l |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
        else if (e.key.repeat)
          l |= LPARAM{1} << 30;
        Post(out, e.key.windowID, down ? WM_KEYDOWN : WM_KEYUP, key, l);
        break;
      }
      case SDL_TEXTINPUT: {
        // Decided after the lock: an open input context takes the text as
        // a result string, otherwise one WM_CHAR per UTF-16 unit.
        auto it = bySdl_.find(e.text.windowID);
        if (it != bySdl_.end()) texts_.emplace_back(it->second, Utf16UnitsOfText(e.text.text));
        break;
      }
      case SDL_MOUSEMOTION:
        TrackCursor(e.motion.windowID, e.motion.x, e.motion.y);
        Post(out, e.motion.windowID, WM_MOUSEMOVE, 0, PointParam(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        UINT message = 0;
        // A second click in quick succession is a double click, as for a
        // window class with CS_DBLCLKS.
        const bool twice = down && e.button.clicks == 2;
        if (e.button.button == SDL_BUTTON_LEFT)
          message = twice ? WM_LBUTTONDBLCLK : (down ? WM_LBUTTONDOWN : WM_LBUTTONUP);
        if (e.button.button == SDL_BUTTON_RIGHT)
          message = twice ? WM_RBUTTONDBLCLK : (down ? WM_RBUTTONDOWN : WM_RBUTTONUP);
        if (e.button.button == SDL_BUTTON_MIDDLE)
          message = twice ? WM_MBUTTONDBLCLK : (down ? WM_MBUTTONDOWN : WM_MBUTTONUP);
        TrackCursor(e.button.windowID, e.button.x, e.button.y);
        if (message) Post(out, e.button.windowID, message, 0, PointParam(e.button.x, e.button.y));
        break;
      }
      case SDL_MOUSEWHEEL:
        // WHEEL_DELTA (120) per notch in the high word.
        Post(out, e.wheel.windowID, WM_MOUSEWHEEL,
             static_cast<WPARAM>(static_cast<std::uint16_t>(e.wheel.y * 120)) << 16, 0);
        break;
      default:
        break;
    }
  }

  // The cursor's screen position: the window's place plus the event's
  // client position (GetCursorPos answers it).
  void TrackCursor(std::uint32_t sdlWindow, int x, int y) {
    SDL_Window* window = SDL_GetWindowFromID(sdlWindow);
    int left = 0;
    int top = 0;
    if (window != nullptr) SDL_GetWindowPosition(window, &left, &top);
    SetCursorPos(left + x, top + y);
  }

  std::vector<std::pair<HWND, std::u16string>> texts_;
  std::mutex mutex_;
  std::atomic<std::uint64_t> shown_{0};
  std::map<HWND, Entry> windows_;
  std::map<std::uint32_t, HWND> bySdl_;
};

}  // namespace

std::u16string Utf16UnitsOfText(const char* text) {
  std::u16string units;
  if (text == nullptr) return units;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  std::size_t i = 0;
  while (bytes[i] != 0) {
    std::uint32_t code = bytes[i];
    std::size_t extra = 0;
    if (code >= 0xF8) {
      code = 0xFFFD;  // no UTF-8 lead byte
    } else if (code >= 0xF0) {
      code &= 0x07;
      extra = 3;
    } else if (code >= 0xE0) {
      code &= 0x0F;
      extra = 2;
    } else if (code >= 0xC0) {
      code &= 0x1F;
      extra = 1;
    } else if (code >= 0x80) {
      code = 0xFFFD;  // a stray continuation byte
    }
    ++i;
    for (std::size_t k = 0; k < extra; ++k, ++i) {
      if ((bytes[i] & 0xC0) != 0x80) {
        code = 0xFFFD;
        break;
      }
      code = (code << 6) | (bytes[i] & 0x3F);
    }
    if (code >= 0x10000 && code <= 0x10FFFF) {
      code -= 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      // Encoded surrogates and values past the last plane are not characters.
      const bool bad = code > 0xFFFF || (code >= 0xD800 && code <= 0xDFFF);
      units.push_back(static_cast<char16_t>(bad ? 0xFFFD : code));
    }
  }
  return units;
}

UINT VirtualKeyFromSdl(std::int32_t k) {
  if (k >= 'a' && k <= 'z') return static_cast<UINT>(k - 'a' + 'A');
  if (k >= '0' && k <= '9') return static_cast<UINT>(k);
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<UINT>(0x70 + (k - SDLK_F1));
  switch (k) {
    case SDLK_BACKSPACE:
      return 0x08;
    case SDLK_TAB:
      return 0x09;
    case SDLK_RETURN:
      return 0x0D;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return 0x10;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return 0x11;
    case SDLK_LALT:
    case SDLK_RALT:
      return 0x12;
    case SDLK_PAUSE:
      return 0x13;
    case SDLK_ESCAPE:
      return 0x1B;
    case SDLK_SPACE:
      return 0x20;
    case SDLK_PAGEUP:
      return 0x21;
    case SDLK_PAGEDOWN:
      return 0x22;
    case SDLK_END:
      return 0x23;
    case SDLK_HOME:
      return 0x24;
    case SDLK_LEFT:
      return 0x25;
    case SDLK_UP:
      return 0x26;
    case SDLK_RIGHT:
      return 0x27;
    case SDLK_DOWN:
      return 0x28;
    case SDLK_INSERT:
      return 0x2D;
    case SDLK_DELETE:
      return 0x2E;
    default:
      return 0;
  }
}

std::shared_ptr<WindowHost> CreateSdlWindowHost(std::string* reason) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    if (reason) *reason = "no display (DISPLAY is not set)";
    return nullptr;
  }
  // X11 only: without this SDL would try other video drivers as well.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  // Frames arrive as finished pixels (the drawing device renders through its
  // own EGL context): the window surface is a plain X image. Left alone, SDL
  // backs a window surface with a GLX renderer of its own, a second GL
  // context on the pumping thread that clashes with the device's when both
  // run on one thread (BadAccess from glXMakeCurrent) and copies each frame
  // through GL for nothing.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (reason) *reason = std::string("SDL cannot open the display: ") + SDL_GetError();
    return nullptr;
  }
  return std::make_shared<SdlWindowHost>();
}

}  // namespace Platform
