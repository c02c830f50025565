#include "src/Vfx/Vek/ExResource/ResourceText.h"

#include <cstdio>

#include "src/Vfx/Vek/Debug/ResourceIdText.h"

namespace YORB::Ulka::Engine::Vfx::Vek::ExResource {

std::string FormatResourceType(std::uint32_t tag) {
  std::uint8_t b[4];
  char letters[5] = {};
  for (int i = 0; i < 4; ++i) {
    b[i] = static_cast<std::uint8_t>(tag >> (24 - 8 * i));
    // Unprintable bytes would garble the line they go into.
    letters[i] = b[i] >= 0x20 && b[i] < 0x7F ? static_cast<char>(b[i]) : '.';
  }
  char text[64];
  std::snprintf(text, sizeof(text), "rtype(%s[%02x,%02x,%02x,%02x])", letters, b[0], b[1], b[2], b[3]);
  return text;
}

std::string FormatResourceLine(const char* message, std::uint32_t tag, const Common::ResourceId& id) {
  const std::string rid = Debug::FormatResourceId(id);
  const std::string type = FormatResourceType(tag);
  return message != nullptr ? std::string(message) + " " + rid + ", " + type : rid + ", " + type;
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::ExResource
