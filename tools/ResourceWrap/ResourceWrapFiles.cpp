#include "tools/ResourceWrap/ResourceWrapFiles.h"

#include <stdexcept>

#include "src/Dw/ResourceLoader/ContainerHeader.h"

namespace ResourceWrapFiles {

namespace {
using Container = YORB::Ulka::Engine::Dw::ResourceLoader::ContainerHeader;
constexpr std::size_t kTagSize = Container::kTagSize;
constexpr std::uint64_t kMaxWord = 0xFFFFFFFFu;
}  // namespace

void PutBig32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
  if (offset + 4 > bytes.size()) throw std::out_of_range("PutBig32 past the end of the block");
  bytes[offset] = static_cast<std::uint8_t>(value >> 24);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 16);
  bytes[offset + 2] = static_cast<std::uint8_t>(value >> 8);
  bytes[offset + 3] = static_cast<std::uint8_t>(value);
}

Bytes WrapPwib(const Bytes& main, const Bytes& second) {
  const std::uint64_t total = kWrapperHeaderSize + main.size() + second.size();
  if (total > kMaxWord) throw std::length_error("PWIB wrapper larger than its 32-bit size field");
  Bytes out(kWrapperHeaderSize, 0);
  out[0] = 'P';
  out[1] = 'W';
  out[2] = 'I';
  out[3] = 'B';
  PutBig32(out, kTotalSizeField, static_cast<std::uint32_t>(total));
  PutBig32(out, kMainOffsetField, static_cast<std::uint32_t>(kWrapperHeaderSize));
  PutBig32(out, kSecondOffsetField, static_cast<std::uint32_t>(kWrapperHeaderSize + main.size()));
  out.insert(out.end(), main.begin(), main.end());
  out.insert(out.end(), second.begin(), second.end());
  return out;
}

Bytes WriteTaggedContainer(const std::string& tag, const Bytes& payload) {
  Bytes out(Container::kMagic, Container::kMagic + Container::kMagicSize);
  for (std::size_t i = 0; i < kTagSize; ++i)
    out.push_back(i < tag.size() ? static_cast<std::uint8_t>(tag[i]) : ' ');
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

}  // namespace ResourceWrapFiles
