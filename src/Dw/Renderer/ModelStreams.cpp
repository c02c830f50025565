#include "src/Dw/Renderer/ModelStreams.h"

#include <algorithm>
#include <iterator>

#include "src/Dw/Renderer/ChunkTree.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {

constexpr std::uint32_t kTypeVector3Packed = 5;
constexpr std::uint32_t kComponentSizes[] = {2, 4, 2, 1, 2, 0, 1, 1, 2};
constexpr std::uint32_t kMaxCount = 0x7FFFFFFFu;

void Swap16(std::uint8_t* p) {
  std::swap(p[0], p[1]);
}
void Swap32(std::uint8_t* p) {
  std::swap(p[0], p[3]);
  std::swap(p[1], p[2]);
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
    for (std::uint32_t i = 0; i < view.declarationCount; ++i) {
      const StreamDeclaration d = view.Declaration(i);
      if (d.count == 0 || d.count > kMaxCount) continue;
      const std::uint32_t bytes = ElementByteSize(d.type, d.count, d.usage);
      // Components of 2 or 4 bytes are swapped; h components of g / h bytes
      // never reach past the element's g bytes, which lie inside the stride.
      const std::uint32_t components = d.count;
      const std::uint32_t width = bytes / components;
      if (width != 2 && width != 4) continue;
      for (std::uint32_t v = 0; v < view.vertexCount; ++v) {
        std::uint8_t* element = data + std::size_t{v} * view.stride + d.offset;
        for (std::uint32_t c = 0; c < components; ++c) {
          if (width == 2)
            Swap16(element + 2 * c);
          else
            Swap32(element + 4 * c);
        }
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
  std::uint8_t* data = payload + IndexStreamView::kHeadSize;
  for (std::uint32_t i = 0; i < view.count; ++i) {
    if (width == 2)
      Swap16(data + 2 * i);
    else
      Swap32(data + 4 * i);
  }
  StoreBigEndian32(payload + 8, order);
  return true;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
