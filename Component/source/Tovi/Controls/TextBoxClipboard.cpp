#include "Component/source/Tovi/Controls/TextBoxClipboard.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/Kernel/TextConversion.h"
#include "platform/Shell/Clipboard.h"
#include "platform/Shell/GlobalMemory.h"

namespace Tovi::Controls {

using Yorb::Misc::Utf8String;

namespace {

// Closes the clipboard when the reader or writer leaves, by whichever path.
class OpenedClipboard {
 public:
  OpenedClipboard() : open_(Platform::OpenClipboard(nullptr) != 0) {}
  ~OpenedClipboard() {
    if (open_) {
      Platform::CloseClipboard();
    }
  }
  OpenedClipboard(const OpenedClipboard&) = delete;
  OpenedClipboard& operator=(const OpenedClipboard&) = delete;
  bool IsOpen() const { return open_; }

 private:
  bool open_;
};

// UTF-16 units of a block up to its first 0, never past its size.
std::u16string_view UnitsOf(const void* data, std::size_t bytes) {
  const auto* units = static_cast<const char16_t*>(data);
  const std::size_t count = bytes / sizeof(char16_t);
  std::size_t length = 0;
  while (length < count && units[length] != 0) {
    ++length;
  }
  return std::u16string_view(units, length);
}

}  // namespace

Utf8String ReadClipboardText() {
  OpenedClipboard clipboard;
  if (!clipboard.IsOpen()) {
    return Utf8String();
  }
  const Platform::HGLOBAL block = Platform::GetClipboardData(Platform::CF_UNICODETEXT);
  if (block == nullptr) {
    return Utf8String();
  }
  const void* data = Platform::GlobalLock(block);
  if (data == nullptr) {
    return Utf8String();
  }
  const std::u16string_view units = UnitsOf(data, Platform::GlobalSize(block));
  std::string text;
  if (!units.empty()) {
    const int length = static_cast<int>(units.size());
    const int bytes = Platform::WideCharToMultiByte(Platform::CP_UTF8, 0, units.data(), length, nullptr, 0,
                                                    nullptr, nullptr);
    if (bytes > 0) {
      text.resize(static_cast<std::size_t>(bytes));
      Platform::WideCharToMultiByte(Platform::CP_UTF8, 0, units.data(), length, text.data(), bytes, nullptr,
                                    nullptr);
    }
  }
  Platform::GlobalUnlock(block);
  return Utf8String(text);
}

bool WriteClipboardText(const Utf8String& text) {
  const auto length = static_cast<int>(text.GetLength());
  // The units with the terminating 0 (length -1 counts it).
  const int units = Platform::MultiByteToWideChar(Platform::CP_UTF8, 0, text.GetBuffer(), -1, nullptr, 0);
  if (units <= 0 || length < 0) {
    return false;
  }
  const Platform::HGLOBAL block = Platform::GlobalAlloc(Platform::GMEM_MOVEABLE | Platform::GMEM_DDESHARE,
                                                        static_cast<std::size_t>(units) * sizeof(char16_t));
  if (block == nullptr) {
    return false;
  }
  auto* data = static_cast<char16_t*>(Platform::GlobalLock(block));
  if (data == nullptr) {
    Platform::GlobalFree(block);
    return false;
  }
  Platform::MultiByteToWideChar(Platform::CP_UTF8, 0, text.GetBuffer(), -1, data, units);
  Platform::GlobalUnlock(block);
  OpenedClipboard clipboard;
  if (!clipboard.IsOpen()) {
    Platform::GlobalFree(block);
    return false;
  }
  Platform::EmptyClipboard();
  if (Platform::SetClipboardData(Platform::CF_UNICODETEXT, block) == nullptr) {
    // Not taken: the block is still ours.
    Platform::GlobalFree(block);
    return false;
  }
  return true;
}

std::string DumpClipboardText(const Utf8String& text) {
  std::string dump;
  const std::string_view bytes(text.GetBuffer(), static_cast<std::size_t>(text.GetLength()));
  for (const char byte : bytes) {
    char item[8];
    std::snprintf(item, sizeof item, "0x%02x,", static_cast<unsigned>(static_cast<unsigned char>(byte)));
    dump += item;
  }
  return dump;
}

}  // namespace Tovi::Controls
