#include "yorb/Misc/TextCodec.h"

#include <climits>

#include "platform/Kernel/TextConversion.h"

namespace Yorb::Misc::TextCodec {

namespace {

bool ToUtf16(const char* text, std::size_t length, std::uint32_t flags, std::u16string& out) {
  if (length == 0) {
    out.clear();
    return true;
  }
  if (length > INT_MAX) return false;
  const int source = static_cast<int>(length);
  const int needed = Platform::MultiByteToWideChar(Platform::CP_ACP, flags, text, source, nullptr, 0);
  if (needed <= 0) return false;
  std::u16string result(static_cast<std::size_t>(needed), u'\0');
  if (Platform::MultiByteToWideChar(Platform::CP_ACP, flags, text, source, result.data(), needed) != needed) {
    return false;
  }
  out = std::move(result);
  return true;
}

}  // namespace

std::u16string SystemToUtf16(const char* text, std::size_t length) {
  std::u16string out;
  ToUtf16(text, length, 0, out);
  return out;
}

bool SystemToUtf16Strict(const char* text, std::size_t length, std::u16string& out) {
  return ToUtf16(text, length, Platform::MB_ERR_INVALID_CHARS, out);
}

bool Utf16ToSystem(const std::u16string& text, std::string& out) {
  if (text.empty()) {
    out.clear();
    return true;
  }
  if (text.size() > INT_MAX / 4) return false;
  const int source = static_cast<int>(text.size());
  const int needed =
      Platform::WideCharToMultiByte(Platform::CP_ACP, 0, text.data(), source, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return false;
  std::string result(static_cast<std::size_t>(needed), '\0');
  if (Platform::WideCharToMultiByte(Platform::CP_ACP, 0, text.data(), source, result.data(), needed, nullptr,
                                    nullptr) != needed) {
    return false;
  }
  out = std::move(result);
  return true;
}

}  // namespace Yorb::Misc::TextCodec
