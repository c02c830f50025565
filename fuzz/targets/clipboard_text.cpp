// Clipboard text: any bytes, taken as the UTF-8 another program copied, go
// to UTF-16 as the clipboard takes them (MultiByteToWideChar, CP_UTF8), back
// to UTF-8 as the clipboard hands them on (WideCharToMultiByte), and through
// the in-memory clipboard as a copy and a paste.
//
// Checked: the UTF-16 holds no lone surrogate and is never longer than the
// bytes; the strict decode succeeds exactly when the lenient one replaced
// nothing, and then the way back gives the bytes again;
// the lenient text survives UTF-8 and back unchanged; the paste gives the
// copied text up to its first NUL.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/Kernel/ErrorMap.h"
#include "platform/Kernel/TextConversion.h"
#include "platform/Shell/Clipboard.h"
#include "platform/Shell/GlobalMemory.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

std::u16string ToWide(std::string_view bytes, std::uint32_t flags, bool* ok) {
  *ok = true;
  if (bytes.empty()) return {};
  const int length = static_cast<int>(bytes.size());
  const int needed =
      Platform::MultiByteToWideChar(Platform::CP_UTF8, flags, bytes.data(), length, nullptr, 0);
  if (needed == 0) {
    *ok = false;
    return {};
  }
  std::u16string out(static_cast<std::size_t>(needed), u'\0');
  Check(Platform::MultiByteToWideChar(Platform::CP_UTF8, flags, bytes.data(), length, out.data(), needed) ==
        needed);
  return out;
}

std::string ToUtf8(std::u16string_view text, std::uint32_t flags, bool* ok) {
  *ok = true;
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int needed = Platform::WideCharToMultiByte(Platform::CP_UTF8, flags, text.data(), length, nullptr, 0);
  if (needed == 0) {
    *ok = false;
    return {};
  }
  std::string out(static_cast<std::size_t>(needed), '\0');
  Check(Platform::WideCharToMultiByte(Platform::CP_UTF8, flags, text.data(), length, out.data(), needed) ==
        needed);
  return out;
}

bool HasLoneSurrogate(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return true;
      ++i;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      return true;
    }
  }
  return false;
}

std::size_t CountReplacements(std::u16string_view text) {
  std::size_t count = 0;
  for (char16_t unit : text) count += unit == u'\uFFFD' ? 1 : 0;
  return count;
}

std::u16string CopyAndPaste(std::u16string_view text) {
  Check(Platform::OpenClipboard(nullptr) != 0);
  Check(Platform::EmptyClipboard() != 0);
  Platform::HGLOBAL block = Platform::GlobalAlloc(Platform::GMEM_MOVEABLE | Platform::GMEM_DDESHARE,
                                                  (text.size() + 1) * sizeof(char16_t));
  Check(block != nullptr);
  auto* units = static_cast<char16_t*>(Platform::GlobalLock(block));
  std::memcpy(units, text.data(), text.size() * sizeof(char16_t));
  units[text.size()] = u'\0';
  Platform::GlobalUnlock(block);
  Check(Platform::SetClipboardData(Platform::CF_UNICODETEXT, block) == block);
  Check(Platform::CloseClipboard() != 0);

  Check(Platform::OpenClipboard(nullptr) != 0);
  Platform::HGLOBAL pasted = Platform::GetClipboardData(Platform::CF_UNICODETEXT);
  Check(pasted == block);
  const auto* read = static_cast<const char16_t*>(Platform::GlobalLock(pasted));
  std::u16string out(read);
  Platform::GlobalUnlock(pasted);
  Check(Platform::CloseClipboard() != 0);
  return out;
}

std::size_t CountLiteralReplacements(std::string_view bytes) {
  std::size_t count = 0;
  for (std::size_t at = bytes.find("\xEF\xBF\xBD"); at != std::string_view::npos;
       at = bytes.find("\xEF\xBF\xBD", at + 3)) {
    ++count;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 16) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  bool lenientOk = false;
  const std::u16string lenient = ToWide(bytes, 0, &lenientOk);
  Check(lenientOk || bytes.empty());
  Check(lenient.size() <= bytes.size());
  Check(!HasLoneSurrogate(lenient));

  bool strictOk = false;
  const std::u16string strict = ToWide(bytes, Platform::MB_ERR_INVALID_CHARS, &strictOk);
  if (strictOk) {
    Check(strict == lenient);
    bool backOk = false;
    Check(ToUtf8(strict, Platform::WC_ERR_INVALID_CHARS, &backOk) == bytes && backOk);
  } else {
    Check(Platform::GetLastError() == Platform::ERROR_NO_UNICODE_TRANSLATION);
  }
  // A U+FFFD the bytes spell out (EF BF BD) always decodes as itself, since
  // EF continues no sequence; every other U+FFFD stands for a bad sequence,
  // and there is one exactly when the strict decode fails.
  Check((CountReplacements(lenient) > CountLiteralReplacements(bytes)) == !strictOk);

  bool utf8Ok = false;
  const std::string utf8 = ToUtf8(lenient, Platform::WC_ERR_INVALID_CHARS, &utf8Ok);
  Check(utf8Ok || lenient.empty());
  bool againOk = false;
  Check(ToWide(utf8, Platform::MB_ERR_INVALID_CHARS, &againOk) == lenient && (againOk || utf8.empty()));

  const std::u16string pasted = CopyAndPaste(lenient);
  Check(pasted == std::u16string_view(lenient).substr(0, lenient.find(u'\0')));
  return 0;
}
