#include "Component/source/Tovi/Utility/ToolkitContainer.h"

#include <algorithm>
#include <cstdint>

#include "yorb/Crypt/Blowfish.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi::Utility {

bool IsContainer(std::span<const char> bytes) {
  return bytes.size() >= kContainerMark.size() &&
         std::string_view(bytes.data(), kContainerMark.size()) == kContainerMark;
}

std::string_view ContainerKey(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.empty()) {
    return name;
  }
  const Yorb::Misc::Utf8String text(name.data(), static_cast<int>(name.size()));
  const auto characters = static_cast<std::size_t>(std::max(text.GetLength(), 0));
  return name.substr(0, std::min(characters, name.size()));
}

std::vector<char> DecipherContainer(std::string_view path, std::span<const char> bytes) {
  if (bytes.size() <= kContainerHeaderSize) {
    return {};
  }
  const std::string_view key = ContainerKey(path);
  Yorb::Crypt::BlowfishContext context;
  Yorb::Crypt::Blowfish::Init(&context, key.data(), static_cast<std::uint32_t>(key.size()));
  std::vector<char> content(bytes.size() - kContainerHeaderSize);
  Yorb::Crypt::Blowfish::Decrypt(&context, bytes.data() + kContainerHeaderSize, content.data(),
                                 static_cast<std::uint32_t>(content.size()));
  return content;
}

}  // namespace Tovi::Utility
