#include "platform/Shell/Imm.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/Shell/Message.h"
#include "platform/Shell/ShellInternal.h"
#include "platform/Shell/Window.h"

namespace Platform {

namespace {

struct InputContext {
  bool open = false;
  DWORD conversion = 0;
  DWORD sentence = 0;
  std::u16string result;
};

struct ImmRegistry {
  std::mutex mutex;
  // Contexts live for the process (a handle never names freed memory).
  std::map<HIMC, std::unique_ptr<InputContext>> contexts;
  std::map<HWND, HIMC> own;       // each window's own context
  std::map<HWND, HIMC> attached;  // what is attached now (null: taken off)
};

ImmRegistry& ImmContexts() {
  static ImmRegistry registry;
  return registry;
}

void ReportNoInputMethod() {
  ShellDetail::ReportNotBuilt("input method (IMM32): no input context");
}

// Caller holds the lock.
InputContext* FindContext(ImmRegistry& registry, HIMC context) {
  auto it = registry.contexts.find(context);
  return it == registry.contexts.end() ? nullptr : it->second.get();
}

HIMC OwnContext(ImmRegistry& registry, HWND window) {
  auto it = registry.own.find(window);
  if (it != registry.own.end()) return it->second;
  auto made = std::make_unique<InputContext>();
  HIMC handle = reinterpret_cast<HIMC>(made.get());
  registry.contexts[handle] = std::move(made);
  registry.own[window] = handle;
  registry.attached[window] = handle;
  return handle;
}

constexpr char kEnglishCodePage[] = "1252";

}  // namespace

HIMC ImmGetContext(HWND window) {
  if (!IsWindow(window)) {
    ReportNoInputMethod();
    return nullptr;
  }
  ImmRegistry& registry = ImmContexts();
  std::lock_guard guard(registry.mutex);
  OwnContext(registry, window);
  return registry.attached[window];
}

BOOL ImmReleaseContext(HWND window, HIMC context) {
  ImmRegistry& registry = ImmContexts();
  std::lock_guard guard(registry.mutex);
  if (!IsWindow(window) || FindContext(registry, context) == nullptr) {
    ReportNoInputMethod();
    return FALSE;
  }
  return TRUE;
}

HIMC ImmAssociateContext(HWND window, HIMC context) {
  if (!IsWindow(window)) return nullptr;
  ImmRegistry& registry = ImmContexts();
  std::lock_guard guard(registry.mutex);
  OwnContext(registry, window);
  if (context != nullptr && FindContext(registry, context) == nullptr) return nullptr;
  HIMC previous = registry.attached[window];
  registry.attached[window] = context;
  return previous;
}

BOOL ImmGetOpenStatus(HIMC context) {
  ImmRegistry& registry = ImmContexts();
  std::lock_guard guard(registry.mutex);
  InputContext* found = FindContext(registry, context);
  if (found == nullptr) {
    ReportNoInputMethod();
    return FALSE;
  }
  return found->open ? TRUE : FALSE;
}

BOOL ImmSetOpenStatus(HIMC context, BOOL open) {
  ImmRegistry& registry = ImmContexts();
  std::lock_guard guard(registry.mutex);
  InputContext* found = FindContext(registry, context);
  if (found == nullptr) {
    ReportNoInputMethod();
    return FALSE;
  }
  found->open = open != FALSE;
  if (!found->open) found->result.clear();
  return TRUE;
}

BOOL ImmGetConversionStatus(HIMC context, DWORD* conversion, DWORD* sentence) {
  ImmRegistry& registry = ImmContexts();
  std::lock_guard guard(registry.mutex);
  InputContext* found = FindContext(registry, context);
  if (found == nullptr) return FALSE;
  if (conversion != nullptr) *conversion = found->conversion;
  if (sentence != nullptr) *sentence = found->sentence;
  return TRUE;
}

BOOL ImmSetConversionStatus(HIMC context, DWORD conversion, DWORD sentence) {
  ImmRegistry& registry = ImmContexts();
  std::lock_guard guard(registry.mutex);
  InputContext* found = FindContext(registry, context);
  if (found == nullptr) return FALSE;
  found->conversion = conversion;
  found->sentence = sentence;
  return TRUE;
}

BOOL ImmNotifyIME(HIMC context, DWORD action, DWORD, DWORD value) {
  ImmRegistry& registry = ImmContexts();
  std::lock_guard guard(registry.mutex);
  InputContext* found = FindContext(registry, context);
  if (found == nullptr) return FALSE;
  if (action == NI_COMPOSITIONSTR && value == CPS_CANCEL) found->result.clear();
  return TRUE;
}

LONG ImmGetCompositionStringW(HIMC context, DWORD index, void* buffer, DWORD bufferBytes) {
  ImmRegistry& registry = ImmContexts();
  std::lock_guard guard(registry.mutex);
  InputContext* found = FindContext(registry, context);
  if (found == nullptr) return 0;
  if (index != GCS_RESULTSTR) return 0;  // no composition, attributes or cursor
  const DWORD bytes = static_cast<DWORD>(found->result.size() * sizeof(char16_t));
  if (buffer == nullptr || bufferBytes == 0) return static_cast<LONG>(bytes);
  const DWORD copied = (bufferBytes < bytes ? bufferBytes : bytes) & ~DWORD{1};
  std::memcpy(buffer, found->result.data(), copied);
  return static_cast<LONG>(copied);
}

DWORD ImmGetCandidateListW(HIMC, DWORD, void*, DWORD) {
  return 0;
}

bool ImmCommitText(HWND window, const std::u16string& text) {
  if (!IsWindow(window) || text.empty()) return false;
  {
    ImmRegistry& registry = ImmContexts();
    std::lock_guard guard(registry.mutex);
    OwnContext(registry, window);
    InputContext* found = FindContext(registry, registry.attached[window]);
    if (found == nullptr || !found->open) return false;
    found->result = text;
  }
  PostMessageA(window, WM_IME_STARTCOMPOSITION, 0, 0);
  PostMessageA(window, WM_IME_COMPOSITION, 0, static_cast<LPARAM>(GCS_RESULTSTR));
  PostMessageA(window, WM_IME_ENDCOMPOSITION, 0, 0);
  return true;
}

HKL GetKeyboardLayout(DWORD) {
  return reinterpret_cast<HKL>(kEnglishKeyboardLayout);
}

int GetLocaleInfoA(LCID, DWORD item, char* buffer, int size) {
  if (item != LOCALE_IDEFAULTANSICODEPAGE) return 0;
  const int needed = static_cast<int>(sizeof kEnglishCodePage);
  if (buffer == nullptr || size == 0) return needed;
  if (size < needed) return 0;
  std::memcpy(buffer, kEnglishCodePage, sizeof kEnglishCodePage);
  return needed;
}

}  // namespace Platform
