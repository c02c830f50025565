#include "tools/ToviFile/ToviFileWriter.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <utility>

#include "Component/source/Tovi/Utility/ToolkitContainer.h"
#include "yorb/Crypt/Blowfish.h"

namespace ToviFile {
namespace {

constexpr std::size_t kSizeOffset = 4;
constexpr int kBitsPerByte = 8;
constexpr std::uint32_t kByteMask = 0xFFu;

}  // namespace

std::vector<char> Wrap(std::string_view path, std::span<const char> content) {
  using Tovi::Utility::kContainerHeaderSize;
  using Tovi::Utility::kContainerMark;
  std::vector<char> bytes(kContainerHeaderSize + content.size());
  std::copy(kContainerMark.begin(), kContainerMark.end(), bytes.begin());
  const auto size = static_cast<std::uint32_t>(content.size());
  for (std::size_t i = 0; i < sizeof size; ++i) {
    bytes[kSizeOffset + i] = static_cast<char>((size >> (kBitsPerByte * i)) & kByteMask);
  }
  const std::string_view key = Tovi::Utility::ContainerKey(path);
  Yorb::Crypt::BlowfishContext context;
  Yorb::Crypt::Blowfish::Init(&context, key.data(), static_cast<std::uint32_t>(key.size()));
  if (size > 0) {
    Yorb::Crypt::Blowfish::Encrypt(&context, content.data(), bytes.data() + kContainerHeaderSize, size);
  }
  return bytes;
}

std::optional<std::vector<char>> Unwrap(std::string_view path, std::span<const char> bytes) {
  if (!Tovi::Utility::IsContainer(bytes)) {
    return std::nullopt;
  }
  return Tovi::Utility::DecipherContainer(path, bytes);
}

bool ReadFileBytes(const std::string& path, std::vector<char>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return false;
  }
  std::vector<char> read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    return false;
  }
  bytes = std::move(read);
  return true;
}

bool WriteFileBytes(const std::string& path, std::span<const char> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace ToviFile
