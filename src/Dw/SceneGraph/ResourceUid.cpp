#include "src/Dw/SceneGraph/ResourceUid.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {

ResourceUid ResourceUid::Set(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  ResourceUid id;
  const std::uint32_t words[4] = {a, b, c, d};
  for (int w = 0; w < 4; ++w) {
    for (int i = 0; i < 4; ++i) id.bytes[w * 4 + i] = static_cast<std::uint8_t>(words[w] >> (24 - 8 * i));
  }
  return id;
}

ResourceUid ResourceUid::FromHalves(std::uint64_t first, std::uint64_t second) {
  ResourceUid id;
  for (int i = 0; i < 8; ++i) {
    id.bytes[i] = static_cast<std::uint8_t>(first >> (56 - 8 * i));
    id.bytes[8 + i] = static_cast<std::uint8_t>(second >> (56 - 8 * i));
  }
  return id;
}

ResourceUid ResourceUid::FromText(const char* text) {
  ResourceUid id;
  if (text == nullptr) return id;
  std::size_t length = std::strlen(text);
  if (length > kTextCapacity) {
    text += length - kTextCapacity;
    length = kTextCapacity;
  }
  std::memcpy(id.bytes, text, length);
  return id;
}

bool ResourceUid::IsNull() const {
  for (std::uint8_t b : bytes) {
    if (b != 0) return false;
  }
  return true;
}

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource
