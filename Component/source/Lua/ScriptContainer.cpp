#include "Component/source/Lua/ScriptContainer.h"

#include <cstring>

#include "yorb/Crypt/SimpleString.h"

namespace Component::Lua::GameEngine {

namespace {
std::int32_t ReadLittle32(const std::uint8_t* at) {
  const std::uint32_t v = static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
                          static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
  return static_cast<std::int32_t>(v);
}
}  // namespace

ContainerResult UnwrapScriptContainer(const void* data, std::size_t size, ScriptChunk& out) {
  const auto* b = static_cast<const std::uint8_t*>(data);
  out = ScriptChunk{};
  out.bytes = static_cast<const char*>(data);
  out.size = size;
  if (size <= kContainerHeaderBytes || b[0] != 'r' || b[1] != 'l') return ContainerResult::Ok;
  if (b[2] == 'u') {
    out.headerValue = ReadLittle32(b + 4);
    out.bytes += kContainerHeaderBytes;
    out.size -= kContainerHeaderBytes;
    return ContainerResult::Ok;
  }
  if (b[2] != 'e') return ContainerResult::Ok;
  // The scrambled text starts with the scrambler's marker byte, so it holds
  // one byte fewer than its payload; the stated length must match exactly.
  if (size <= kScrambledHeaderBytes) return ContainerResult::BadLength;
  const auto plainLength = static_cast<std::uint32_t>(ReadLittle32(b + 8));
  const std::size_t payload = size - kScrambledHeaderBytes;
  if (plainLength > kMaxScriptTextBytes) return ContainerResult::TooLarge;
  if (plainLength != payload - 1) return ContainerResult::BadLength;
  const std::int32_t headerValue = ReadLittle32(b + 4);
  std::vector<char> plain(plainLength);
  const Yorb::Crypt::SimpleString scrambler;
  const std::int32_t written = scrambler.Decode(
      b + kScrambledHeaderBytes, static_cast<std::uint32_t>(payload), plain.data(), plainLength);
  if (written < 0 || static_cast<std::uint32_t>(written) != plainLength) return ContainerResult::BadScramble;
  out.headerValue = headerValue;
  out.plain = std::move(plain);
  out.bytes = out.plain.data();
  out.size = out.plain.size();
  return ContainerResult::Ok;
}

const char* DescribeContainerResult(ContainerResult result) {
  switch (result) {
    case ContainerResult::Ok:
      return "ok";
    case ContainerResult::BadLength:
      return "scrambled script length does not match its payload";
    case ContainerResult::TooLarge:
      return "scrambled script is too large";
    case ContainerResult::BadScramble:
      return "scrambled script cannot be read";
  }
  return "unreadable script";
}

bool IsBinaryChunk(const char* bytes, std::size_t size) {
  return size > 0 && bytes[0] == '\x1b';
}

}  // namespace Component::Lua::GameEngine
