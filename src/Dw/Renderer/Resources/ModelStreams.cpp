#include "src/Dw/Renderer/Resources/ModelStreams.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "src/Dw/Renderer/Core/ChunkTree.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {

constexpr std::uint32_t kTypeVector3Packed = 5;
constexpr std::uint32_t kComponentSizes[] = {2, 4, 2, 1, 2, 0, 1, 1, 2};
constexpr std::uint32_t kMaxCount = 0x7FFFFFFFu;

constexpr std::uint32_t kWord16 = 2;
constexpr std::uint32_t kWord32 = 4;

std::uint16_t ByteSwap(std::uint16_t value) {
  return __builtin_bswap16(value);
}
std::uint32_t ByteSwap(std::uint32_t value) {
  return __builtin_bswap32(value);
}

// Reverses the bytes of `count` consecutive words from `data` (no alignment
// needed); a plain loop the compiler turns into vector shuffles.
template <typename Word>
void SwapWords(std::uint8_t* data, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    Word word;
    std::memcpy(&word, data + i * sizeof(Word), sizeof(Word));
    word = ByteSwap(word);
    std::memcpy(data + i * sizeof(Word), &word, sizeof(Word));
  }
}

void SwapWords(std::uint8_t* data, std::size_t count, std::uint32_t width) {
  if (width == kWord16)
    SwapWords<std::uint16_t>(data, count);
  else
    SwapWords<std::uint32_t>(data, count);
}

// The component width (2 or 4) of a declaration whose components are
// swapped, 0 for one that is left alone.
std::uint32_t SwappedWidth(const StreamDeclaration& d) {
  if (d.count == 0 || d.count > kMaxCount) return 0;
  const std::uint32_t width = ElementByteSize(d.type, d.count, d.usage) / d.count;
  return width == kWord16 || width == kWord32 ? width : 0;
}

// The width shared by all swapped components when they cover every byte of
// the stride exactly once: the whole vertex data is then one run of words
// of that width and is swapped in a single pass. 0 when the declarations
// leave gaps, overlap (a byte swapped twice is restored) or mix widths.
std::uint32_t UniformWidth(const StreamView& view) {
  struct Range {
    std::uint32_t begin;
    std::uint32_t end;
  };
  std::vector<Range> ranges;
  std::uint32_t width = 0;
  for (std::uint32_t i = 0; i < view.declarationCount; ++i) {
    const StreamDeclaration d = view.Declaration(i);
    const std::uint32_t w = SwappedWidth(d);
    if (w == 0) continue;
    if (width != 0 && w != width) return 0;
    width = w;
    // Inside the stride: StreamView::Read checked the element's bytes.
    ranges.push_back({d.offset, d.offset + d.count * w});
  }
  if (ranges.empty()) return 0;
  std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.begin < b.begin; });
  std::uint32_t covered = 0;
  for (const Range& r : ranges) {
    if (r.begin != covered) return 0;
    covered = r.end;
  }
  return covered == view.stride ? width : 0;
}

}  // namespace

std::uint32_t ElementByteSize(std::uint32_t type, std::uint32_t count, std::uint16_t usage) {
  if (usage == kUsageIndexPair) return 2;
  if (type == kTypeVector3Packed) return count == 3 ? 4 : 0;
  if (type >= std::size(kComponentSizes) || count > 4) return 0;
  return kComponentSizes[type] * count;
}

bool StreamView::Read(std::uint8_t* payload, std::size_t size, StreamView* out) {
  if (payload == nullptr || size < kHeadSize) return false;
  StreamView view;
  view.payload = payload;
  view.declarationCount = LoadBigEndian32(payload);
  view.vertexCount = LoadBigEndian32(payload + 4);
  view.stride = LoadBigEndian32(payload + 8);
  view.byteOrder = LoadBigEndian32(payload + kByteOrderOffset);
  const std::size_t room = size - kHeadSize;
  if (view.declarationCount > room / kDeclarationSize) return false;
  const std::size_t dataRoom = room - std::size_t{view.declarationCount} * kDeclarationSize;
  if (view.stride != 0 && view.vertexCount > dataRoom / view.stride) return false;
  for (std::uint32_t i = 0; i < view.declarationCount; ++i) {
    const StreamDeclaration d = view.Declaration(i);
    const std::uint32_t bytes = ElementByteSize(d.type, d.count, d.usage);
    if (d.offset > view.stride || bytes > view.stride - d.offset) return false;
  }
  *out = view;
  return true;
}

StreamDeclaration StreamView::Declaration(std::uint32_t i) const {
  const std::uint8_t* p = payload + kHeadSize + kDeclarationSize * i;
  StreamDeclaration d;
  d.offset = LoadBigEndian32(p);
  d.type = LoadBigEndian32(p + 4);
  d.count = LoadBigEndian32(p + 8);
  d.usage = LoadBigEndian16(p + 12);
  d.usageIndex = LoadBigEndian16(p + 14);
  return d;
}

bool StreamByteOrder(std::uint8_t* payload, std::size_t size, std::uint32_t order) {
  StreamView view;
  if (!StreamView::Read(payload, size, &view)) return false;
  if (view.byteOrder == order) return true;
  if (view.vertexCount != 0 && view.vertexCount <= kMaxCount) {
    std::uint8_t* data = view.VertexData();
    if (const std::uint32_t width = UniformWidth(view); width != 0) {
      SwapWords(data, std::size_t{view.vertexCount} * view.stride / width, width);
    } else {
      for (std::uint32_t i = 0; i < view.declarationCount; ++i) {
        const StreamDeclaration d = view.Declaration(i);
        // Components of 2 or 4 bytes are swapped; h components of g / h bytes
        // never reach past the element's g bytes, which lie inside the stride.
        const std::uint32_t width = SwappedWidth(d);
        if (width == 0) continue;
        for (std::uint32_t v = 0; v < view.vertexCount; ++v)
          SwapWords(data + std::size_t{v} * view.stride + d.offset, d.count, width);
      }
    }
  }
  StoreBigEndian32(payload + StreamView::kByteOrderOffset, order);
  return true;
}

std::uint32_t IndexStreamView::ElementSize(std::uint32_t kind) {
  if (kind == 2 || kind == 3) return 1;
  return kind == 0 ? 2 : 4;
}

bool IndexStreamView::Read(const std::uint8_t* payload, std::size_t size, IndexStreamView* out) {
  if (payload == nullptr || size < kHeadSize) return false;
  IndexStreamView view;
  view.kind = LoadBigEndian32(payload);
  view.count = LoadBigEndian32(payload + 4);
  view.byteOrder = LoadBigEndian32(payload + 8);
  if (view.count > (size - kHeadSize) / ElementSize(view.kind)) return false;
  *out = view;
  return true;
}

bool IndexStreamByteOrder(std::uint8_t* payload, std::size_t size, std::uint32_t order) {
  IndexStreamView view;
  if (!IndexStreamView::Read(payload, size, &view)) return false;
  const std::uint32_t width = IndexStreamView::ElementSize(view.kind);
  if (width == 1 || view.byteOrder == order) return true;
  SwapWords(payload + IndexStreamView::kHeadSize, view.count, width);
  StoreBigEndian32(payload + 8, order);
  return true;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
