#include "src/PackResource/PackIds.h"

namespace YORB::Ulka::Tools::TargetViewer::PackResource {

namespace {
constexpr std::size_t kIdSize = 16;
constexpr std::size_t kLongTail = 15;
constexpr std::size_t kTypeLength = 4;
}  // namespace

PackId MakePackId(std::string_view text) {
  PackId id{};
  const std::string_view part = text.size() < kIdSize ? text : text.substr(text.size() - kLongTail);
  for (std::size_t i = 0; i < part.size(); ++i) id[i] = static_cast<std::uint8_t>(part[i]);
  return id;
}

std::int32_t NameChecksum(std::string_view name) {
  std::int32_t sum = 0;
  for (char c : name) sum += static_cast<std::int8_t>(c);
  return sum;
}

std::uint32_t MakeTypeCode(std::string_view type) {
  std::uint32_t code = 0;
  for (std::size_t i = 0; i < type.size() && i < kTypeLength; ++i) {
    code = (code << 8) | static_cast<std::uint8_t>(type[i]);
  }
  return code;
}

}  // namespace YORB::Ulka::Tools::TargetViewer::PackResource
