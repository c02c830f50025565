#pragma once

// Per-mesh PRT data handed to a mesh draw tag: a vertex buffer of one
// 4-byte value per vertex (kind 1) or a single colour (kind 2).

#include <cstdint>

#include "src/Dw/Device/DwMemory.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class VertexBuffer;
}

namespace YORB::Ulka::Engine::Dw::Renderer {

class PRTDataBuffer : public DwMemoryObject {
 public:
  static constexpr std::uint32_t kKindVertex = 1;
  static constexpr std::uint32_t kKindMaterial = 2;
  ~PRTDataBuffer() override = default;
  virtual std::uint32_t GetKind() const = 0;
  std::int32_t blockIndex = 0;
};

class PRTVertexBuffer : public PRTDataBuffer {
 public:
  ~PRTVertexBuffer() override;
  std::uint32_t GetKind() const override { return kKindVertex; }
  RenderInterface::VertexBuffer* buffer = nullptr;  // owned
};

class PRTMaterialBuffer : public PRTDataBuffer {
 public:
  std::uint32_t GetKind() const override { return kKindMaterial; }
  float color[4] = {0, 0, 0, 0};
};

// {kind, size in values, data}: the data holds size x 4 bytes.
struct PrtBufferRecord {
  std::uint32_t kind = 0;
  std::uint32_t size = 0;
  const std::uint8_t* data = nullptr;
  std::uint32_t dataBytes = 0;  // what `data` holds: checked against the size
};

// Null for another kind or data shorter than the record says.
PRTDataBuffer* CreatePRTBuffer(const PrtBufferRecord& record, std::int32_t block);

}  // namespace YORB::Ulka::Engine::Dw::Renderer
