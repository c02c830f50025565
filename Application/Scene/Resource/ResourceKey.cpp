#include "Application/Scene/Resource/ResourceKey.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "yorb/Crypt/Md5.h"
#include "yorb/Misc/NumberText.h"

namespace Application::Scene {

std::size_t MakeResourceKey(const char* path, char* buffer, std::size_t size) {
  if (buffer == nullptr || size == 0) return 0;
  const char* text = path != nullptr ? path : "";
  int separators = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '/') ++separators;
  }
  if (separators > kResourceKeySeparators) {
    // Skip to just after the (count - 5)-th separator.
    int skip = separators - kResourceKeySeparators;
    while (skip > 0) {
      if (*text++ == '/') --skip;
    }
  }
  Yorb::Crypt::Md5Context context;
  Yorb::Crypt::Md5::Init(&context);
  Yorb::Crypt::Md5::Update(&context, text, static_cast<std::uint32_t>(std::strlen(text) + 1));
  std::uint8_t digest[Yorb::Crypt::Md5::kDigestSize];
  Yorb::Crypt::Md5::Final(&context, digest);
  const std::string key = Yorb::Misc::Base64UrlEncode(digest, sizeof digest);
  const std::size_t written = key.size() < size - 1 ? key.size() : size - 1;
  std::memcpy(buffer, key.data(), written);
  buffer[written] = '\0';
  buffer[size - 1] = '\0';
  return written;
}

}  // namespace Application::Scene
