#pragma once

// The instance transforms of a drawable drawn with geometry instancing: a CPU
// array of records and the vertex buffer that feeds them to the hardware.

#include <cstdint>
#include <vector>

#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class VertexBuffer;
}

namespace YORB::Ulka::Engine::Dw::Renderer {

class CullingObject;

// Three rows of four floats: the instance transform in column-vector form,
// the translation in the fourth component of each row.
struct InstanceRecord {
  float rows[3][4];
};
static_assert(sizeof(InstanceRecord) == 48, "the vertex stream reads 48-byte records");

class GeometryInstancing {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Dw.GeometryInstancing";
  static constexpr std::uint32_t kBufferUsage = 0x20000;
  static constexpr int kBufferPool = 2;
  static constexpr std::uint32_t kLockFlags = 0x30000;
  static constexpr std::uint32_t kDefaultFlags = 3;

  // A negative count is taken as 0.
  explicit GeometryInstancing(std::int32_t count);
  ~GeometryInstancing();
  GeometryInstancing(const GeometryInstancing&) = delete;
  GeometryInstancing& operator=(const GeometryInstancing&) = delete;

  // Copies the records into the vertex buffer; false without a buffer.
  bool Upload();
  // The drawable's matrix becomes the identity, its bounds the union of its
  // local box under every instance (empty for no instance), its world
  // centre the centre of that box.
  void UpdateBounds(CullingObject& drawable) const;
  // The row-vector 4x4 matrix of instance i: the record transposed, completed
  // with the column (0, 0, 0, 1).
  Math::Matrix GetMatrix(std::int32_t i) const;
  void SetMatrix(std::int32_t i, const Math::Matrix& m);

  std::int32_t GetCount() const { return count_; }
  InstanceRecord* GetRecords() { return records_.data(); }
  RenderInterface::VertexBuffer* GetVertexBuffer() const { return buffer_; }
  std::uint32_t GetFlags() const { return flags_; }

 private:
  std::int32_t count_;
  std::vector<InstanceRecord> records_;
  std::uint32_t flags_ = kDefaultFlags;
  RenderInterface::VertexBuffer* buffer_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
