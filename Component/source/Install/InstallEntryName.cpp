#include "Component/source/Install/InstallEntryName.h"

#include <cstring>
#include <string_view>

namespace Component::Install {

Yorb::Misc::Utf8String MakePieceName(const Yorb::Misc::Utf8String& path, std::uint32_t piece) {
  return Yorb::Misc::Utf8String::Format("%s//%u", path.GetBuffer(), piece);
}

bool SplitPieceName(const Yorb::Misc::Utf8String& name, Yorb::Misc::Utf8String& path, std::uint32_t& piece) {
  const std::string_view text(name.GetBuffer(), name.GetByteLength());
  const std::size_t split = text.find("//");
  if (split == std::string_view::npos) return false;
  const std::string_view number = text.substr(split + 2);
  if (number.empty() || number.size() > 10) return false;
  std::uint64_t value = 0;
  for (char c : number) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value > 0xFFFFFFFFull) return false;
  path.AssignBytes(text.data(), static_cast<std::uint32_t>(split));
  piece = static_cast<std::uint32_t>(value);
  return true;
}

bool IsSafeTargetPath(const Yorb::Misc::Utf8String& path) {
  std::string_view text(path.GetBuffer(), path.GetByteLength());
  if (!text.empty() && text.front() == '/') text.remove_prefix(1);
  if (text.empty()) return false;
  if (text.find('\\') != std::string_view::npos || text.find('\0') != std::string_view::npos) return false;
  while (true) {
    const std::size_t slash = text.find('/');
    const std::string_view element = text.substr(0, slash);
    if (element.empty() || element == "." || element == "..") return false;
    if (slash == std::string_view::npos) return true;
    text.remove_prefix(slash + 1);
  }
}

Yorb::Misc::Utf8String JoinTargetPath(const Yorb::Misc::Utf8String& destination,
                                      const Yorb::Misc::Utf8String& path) {
  Yorb::Misc::Utf8String result(destination);
  const std::uint32_t length = result.GetByteLength();
  const bool destinationEnds =
      length > 0 && (result.GetByteAt(length - 1) == '/' || result.GetByteAt(length - 1) == '\\');
  const bool pathStarts = path.GetByteLength() > 0 && path.GetByteAt(0) == '/';
  if (destinationEnds && pathStarts) {
    result.AppendBytes(path.GetBuffer() + 1, path.GetByteLength() - 1);
  } else {
    if (!destinationEnds && !pathStarts) result.AppendByte('/');
    result.Append(path);
  }
  return result;
}

}  // namespace Component::Install
