#include "Application/Lua/Script/Client/Control/DebugTools/ClipboardText.h"

#include <cstring>

#include "platform/Shell/Clipboard.h"
#include "platform/Shell/GlobalMemory.h"

namespace Application::Lua::Script::Client::Control {

void CopyToClipboard(const Yorb::Misc::Utf8String& text) {
  const std::u16string wide = text.ToWideString();
  const std::size_t bytes = (wide.size() + 1) * sizeof(char16_t);
  Platform::HGLOBAL block = Platform::GlobalAlloc(Platform::GMEM_MOVEABLE, bytes);
  if (block == nullptr) return;
  if (void* memory = Platform::GlobalLock(block); memory != nullptr) {
    std::memcpy(memory, wide.c_str(), bytes);
    Platform::GlobalUnlock(block);
  }
  Platform::OpenClipboard(nullptr);
  Platform::EmptyClipboard();
  // The block is the clipboard's once it took it; when it did not (the
  // clipboard was not ours to open), it is still ours to free.
  if (Platform::SetClipboardData(Platform::CF_UNICODETEXT, block) == nullptr) Platform::GlobalFree(block);
  Platform::CloseClipboard();
}

std::u16string ReadClipboardText() {
  std::u16string out;
  if (!Platform::OpenClipboard(nullptr)) return out;
  if (Platform::HGLOBAL block = Platform::GetClipboardData(Platform::CF_UNICODETEXT); block != nullptr) {
    const auto* units = static_cast<const char16_t*>(Platform::GlobalLock(block));
    const std::size_t count = Platform::GlobalSize(block) / sizeof(char16_t);
    for (std::size_t i = 0; units != nullptr && i < count && units[i] != u'\0'; ++i) out.push_back(units[i]);
    if (units != nullptr) Platform::GlobalUnlock(block);
  }
  Platform::CloseClipboard();
  return out;
}

}  // namespace Application::Lua::Script::Client::Control
