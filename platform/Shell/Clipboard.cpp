#include "platform/Shell/Clipboard.h"

#include <SDL2/SDL.h>

#include <map>
#include <mutex>
#include <string>

#include "platform/Kernel/TextConversion.h"
#include "platform/Shell/ShellInternal.h"
#include "platform/Shell/Window.h"

namespace Platform {

namespace {

bool DesktopClipboardUp() {
  return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

// UTF-16 from a block to the UTF-8 SDL takes; a lone surrogate becomes
// U+FFFD, as on the way to any UTF-8 consumer.
std::string ClipboardUtf8(std::u16string_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int needed = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0);
  std::string out(static_cast<std::size_t>(needed), '\0');
  if (needed <= 0 || WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), needed) != needed)
    return {};
  return out;
}

// SDL's UTF-8 (another program's bytes) to UTF-16; bad sequences become
// U+FFFD.
std::u16string ClipboardUtf16(const char* text) {
  const std::string_view bytes(text);
  if (bytes.empty()) return {};
  const int length = static_cast<int>(bytes.size());
  const int needed = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), length, nullptr, 0);
  std::u16string out(static_cast<std::size_t>(needed), u'\0');
  if (needed <= 0 || MultiByteToWideChar(CP_UTF8, 0, bytes.data(), length, out.data(), needed) != needed)
    return {};
  return out;
}

class ClipboardState {
 public:
  static ClipboardState& Get() {
    static ClipboardState state;
    return state;
  }

  BOOL Open(HWND window) {
    const DWORD thread = ShellDetail::CurrentThreadId();
    std::lock_guard guard(mutex_);
    if (open_ && openThread_ != thread) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    if (!open_) synced_ = false;
    open_ = true;
    openThread_ = thread;
    openWindow_ = window;
    return TRUE;
  }

  BOOL Close() {
    std::lock_guard guard(mutex_);
    if (!HeldHere()) return FALSE;
    open_ = false;
    openWindow_ = nullptr;
    return TRUE;
  }

  // The thread ends: a clipboard it left open is closed.
  void ThreadEnded(DWORD thread) {
    std::lock_guard guard(mutex_);
    if (open_ && openThread_ == thread) {
      open_ = false;
      openWindow_ = nullptr;
    }
  }

  BOOL Empty() {
    std::lock_guard guard(mutex_);
    if (!HeldHere()) return FALSE;
    FreeAll();
    owner_ = openWindow_;
    if (DesktopClipboardUp()) SDL_SetClipboardText("");
    synced_ = true;
    return TRUE;
  }

  HGLOBAL Set(UINT format, HGLOBAL data) {
    std::lock_guard guard(mutex_);
    if (!HeldHere()) return nullptr;
    if (data == nullptr) {
      ShellDetail::ReportNotBuilt("SetClipboardData with delayed rendering");
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    auto found = formats_.find(format);
    if (found != formats_.end() && found->second == data) return data;
    if (!ShellDetail::GiveGlobalToClipboard(data)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    if (found != formats_.end()) {
      ShellDetail::FreeClipboardGlobal(found->second);
      found->second = data;
    } else {
      formats_.emplace(format, data);
    }
    if (format == CF_UNICODETEXT && DesktopClipboardUp()) {
      std::u16string text;
      ShellDetail::ReadGlobalText(data, text);
      SDL_SetClipboardText(ClipboardUtf8(text).c_str());
      synced_ = true;
    }
    return data;
  }

  HGLOBAL GetData(UINT format) {
    std::lock_guard guard(mutex_);
    if (!HeldHere()) return nullptr;
    if (format == CF_UNICODETEXT) Sync();
    auto found = formats_.find(format);
    return found != formats_.end() ? found->second : nullptr;
  }

  BOOL IsAvailable(UINT format) {
    std::lock_guard guard(mutex_);
    if (format == CF_UNICODETEXT && DesktopClipboardUp()) {
      // The desktop's text is the one that counts (another program may have
      // copied since).
      return SDL_HasClipboardText() == SDL_TRUE ? TRUE : FALSE;
    }
    return formats_.count(format) != 0 ? TRUE : FALSE;
  }

  HWND Owner() {
    std::lock_guard guard(mutex_);
    return owner_;
  }

  HWND OpenWindow() {
    std::lock_guard guard(mutex_);
    return open_ ? openWindow_ : nullptr;
  }

  void Reset() {
    std::lock_guard guard(mutex_);
    FreeAll();
    open_ = false;
    openWindow_ = nullptr;
    owner_ = nullptr;
    synced_ = false;
  }

 private:
  // Called with the lock held; sets ERROR_CLIPBOARD_NOT_OPEN when the
  // calling thread has not opened the clipboard.
  bool HeldHere() const {
    if (open_ && openThread_ == ShellDetail::CurrentThreadId()) return true;
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return false;
  }

  void FreeAll() {
    for (const auto& [format, block] : formats_) ShellDetail::FreeClipboardGlobal(block);
    formats_.clear();
  }

  // Once per opening: the desktop's text replaces the kept one when it
  // differs (another program copied), and its absence removes it.
  void Sync() {
    if (synced_ || !DesktopClipboardUp()) return;
    synced_ = true;
    auto found = formats_.find(CF_UNICODETEXT);
    if (SDL_HasClipboardText() != SDL_TRUE) {
      if (found != formats_.end()) {
        ShellDetail::FreeClipboardGlobal(found->second);
        formats_.erase(found);
      }
      return;
    }
    char* bytes = SDL_GetClipboardText();
    const std::u16string text = ClipboardUtf16(bytes != nullptr ? bytes : "");
    SDL_free(bytes);
    if (found != formats_.end()) {
      std::u16string kept;
      if (ShellDetail::ReadGlobalText(found->second, kept) && kept == text) return;
    }
    HGLOBAL block = ShellDetail::MakeClipboardText(text);
    if (block == nullptr) return;
    if (found != formats_.end()) {
      ShellDetail::FreeClipboardGlobal(found->second);
      found->second = block;
    } else {
      formats_.emplace(CF_UNICODETEXT, block);
    }
    owner_ = nullptr;
  }

  std::mutex mutex_;
  bool open_ = false;
  DWORD openThread_ = 0;
  HWND openWindow_ = nullptr;
  HWND owner_ = nullptr;
  // The desktop's text was read since the clipboard was opened.
  bool synced_ = false;
  std::map<UINT, HGLOBAL> formats_;
};

// Closes the clipboard when a thread that opened it ends without closing
// it, as the system does for an ending thread.
struct OpenerExit {
  DWORD thread = 0;
  ~OpenerExit() {
    if (thread != 0) ClipboardState::Get().ThreadEnded(thread);
  }
};

}  // namespace

BOOL OpenClipboard(HWND window) {
  if (window != nullptr && !IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  ClipboardState& state = ClipboardState::Get();
  thread_local OpenerExit exit;
  const BOOL opened = state.Open(window);
  if (opened) exit.thread = ShellDetail::CurrentThreadId();
  return opened;
}

BOOL CloseClipboard() {
  return ClipboardState::Get().Close();
}

BOOL EmptyClipboard() {
  return ClipboardState::Get().Empty();
}

HGLOBAL SetClipboardData(UINT format, HGLOBAL data) {
  return ClipboardState::Get().Set(format, data);
}

HGLOBAL GetClipboardData(UINT format) {
  return ClipboardState::Get().GetData(format);
}

BOOL IsClipboardFormatAvailable(UINT format) {
  return ClipboardState::Get().IsAvailable(format);
}

HWND GetClipboardOwner() {
  return ClipboardState::Get().Owner();
}

HWND GetOpenClipboardWindow() {
  return ClipboardState::Get().OpenWindow();
}

void ResetClipboard() {
  ClipboardState::Get().Reset();
}

}  // namespace Platform
