#include "src/Dw/Renderer/Resources/PrtBuffer.h"

#include "src/Dw/Device/DeviceBuffers.h"
#include "src/Dw/Renderer/Resources/MeshContainer.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {
constexpr float kByteScale = 255.0f;
constexpr std::uint32_t kColorBytes = 4;
}  // namespace

PRTVertexBuffer::~PRTVertexBuffer() {
  delete buffer;
}

PRTDataBuffer* CreatePRTBuffer(const PrtBufferRecord& record, std::int32_t block) {
  if (record.kind == PRTDataBuffer::kKindVertex) {
    if (record.data == nullptr || record.size == 0 || record.size > record.dataBytes / 4) return nullptr;
    auto* out = new (kCategoryRenderer) PRTVertexBuffer;
    out->blockIndex = block;
    out->buffer = RenderInterface::VertexBuffer::Create(record.size * 4, 0, 0, record.data);
    return out;
  }
  if (record.kind == PRTDataBuffer::kKindMaterial) {
    if (record.data == nullptr || record.dataBytes < kColorBytes) return nullptr;
    auto* out = new (kCategoryRenderer) PRTMaterialBuffer;
    out->blockIndex = block;
    for (std::uint32_t i = 0; i < kColorBytes; ++i) out->color[i] = record.data[i] / kByteScale;
    return out;
  }
  return nullptr;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
