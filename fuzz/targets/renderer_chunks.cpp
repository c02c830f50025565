// The renderer's resource files (models, materials with their shader archives,
// textures, PRT data): the chunk-tree walk every reader makes, the container
// header, the program byte-code check, and the PRT Huffman and word-LZ
// decoders. The first byte chooses what the rest is given to.

#include <cstdint>
#include <cstring>
#include <vector>

#include "src/Dw/Renderer/Core/ChunkTree.h"
#include "src/Dw/Renderer/Core/ShaderArchive.h"
#include "src/Dw/Renderer/Resources/PrtDecode.h"

namespace {

namespace R = YORB::Ulka::Engine::Dw::Renderer;

constexpr int kMaxDepth = 16;
constexpr std::size_t kDecodeLimit = 1u << 20;

std::size_t Walk(const R::Chunk& chunk, int depth) {
  if (!chunk || depth > kMaxDepth) return 0;
  std::size_t sum = 1;
  char tag[R::Chunk::kTagLength + 1];
  chunk.GetTag(tag);
  std::uint32_t value = 0;
  if (chunk.ReadU32(0, &value)) sum += value & 1;
  if (const char* text = chunk.TextAt(0)) sum += std::strlen(text) & 1;
  // Program byte code is checked before any reader hands it on.
  sum += R::IsWellFormedByteCode(chunk.Payload(), chunk.PayloadSize(), true) ? 1 : 0;
  sum += R::IsWellFormedByteCode(chunk.Payload(), chunk.PayloadSize(), false) ? 1 : 0;
  for (R::Chunk child = chunk.FirstChild(); child; child = child.NextSibling()) sum += Walk(child, depth + 1);
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const std::uint8_t selector = data[0] % 3;
  std::vector<std::uint8_t> file(data + 1, data + size);
  file.shrink_to_fit();
  std::vector<std::uint8_t> out;
  switch (selector) {
    case 0: {
      R::ContainerHeader header;
      std::size_t root = R::ContainerHeader::kSize;
      if (R::ContainerHeader::Read(file.data(), file.size(), &header) && header.rootOffset != 0)
        root = header.rootOffset;
      return Walk(R::RootFolder(file.data(), file.size(), root), 0) == 1 ? 1 : 0;
    }
    case 1:
      return R::PrtHuffmanDecode(file.data(), file.size(), &out, kDecodeLimit) && out.size() == 1 ? 1 : 0;
    default:
      return R::PrtWordLzDecode(file.data(), file.size(), &out, kDecodeLimit) && out.size() == 1 ? 1 : 0;
  }
}
