#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Component::Lua::GameEngine {

// The containers of script files: "rlu" (header value at offset 4, the text
// from offset 8) and "rle" (header value at 4, plain length at 8, the text
// scrambled with the one-byte scrambler from offset 12, its marker first).
// Anything else of more than 8 bytes, and everything of 8 bytes or less, is
// a bare chunk.
struct ScriptChunk {
  std::int32_t headerValue = 0;
  const char* bytes = nullptr;
  std::size_t size = 0;
  // Holds the descrambled text of an "rle" container.
  std::vector<char> plain;
};

enum class ContainerResult { Ok, BadLength, TooLarge, BadScramble };

// The largest descrambled text a container may announce.
constexpr std::uint32_t kMaxScriptTextBytes = 16u << 20;
constexpr std::size_t kContainerHeaderBytes = 8;
constexpr std::size_t kScrambledHeaderBytes = 12;

ContainerResult UnwrapScriptContainer(const void* data, std::size_t size, ScriptChunk& out);
const char* DescribeContainerResult(ContainerResult result);

// Whether a chunk is Lua byte code (it starts with the escape byte), which
// only this process's own dumps may load.
bool IsBinaryChunk(const char* bytes, std::size_t size);

}  // namespace Component::Lua::GameEngine
