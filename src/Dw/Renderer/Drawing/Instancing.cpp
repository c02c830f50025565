#include "src/Dw/Renderer/Drawing/Instancing.h"

#include <cstring>

#include "src/Dw/Device/DeviceBuffers.h"
#include "src/Dw/Renderer/Culling/AabbTree.h"
#include "src/Dw/Renderer/Culling/CullingObject.h"
#include "src/Math/Aabb.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

GeometryInstancing::GeometryInstancing(std::int32_t count)
    : count_(count > 0 ? count : 0), records_(static_cast<std::size_t>(count_), InstanceRecord{}) {
  const std::size_t bytes = records_.size() * sizeof(InstanceRecord);
  if (bytes > 0 && bytes <= UINT32_MAX)
    buffer_ = RenderInterface::VertexBuffer::Create(static_cast<std::uint32_t>(bytes), kBufferUsage,
                                                    kBufferPool, nullptr);
}

GeometryInstancing::~GeometryInstancing() {
  delete buffer_;
}

bool GeometryInstancing::Upload() {
  if (buffer_ == nullptr) return false;
  const auto bytes = static_cast<std::uint32_t>(records_.size() * sizeof(InstanceRecord));
  void* target = buffer_->Lock(0, bytes, kLockFlags);
  if (target == nullptr) return false;
  std::memcpy(target, records_.data(), bytes);
  buffer_->Unlock();
  return true;
}

Math::Matrix GeometryInstancing::GetMatrix(std::int32_t i) const {
  Math::Matrix m;
  m.SetIdentity();
  if (i < 0 || i >= count_) return m;
  const InstanceRecord& r = records_[static_cast<std::size_t>(i)];
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column) m.m[column][row] = r.rows[row][column];
  m.m[0][3] = m.m[1][3] = m.m[2][3] = 0.0f;
  m.m[3][3] = 1.0f;
  return m;
}

void GeometryInstancing::SetMatrix(std::int32_t i, const Math::Matrix& m) {
  if (i < 0 || i >= count_) return;
  InstanceRecord& r = records_[static_cast<std::size_t>(i)];
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column) r.rows[row][column] = m.m[column][row];
}

void GeometryInstancing::UpdateBounds(CullingObject& drawable) const {
  Math::Matrix identity;
  identity.SetIdentity();
  drawable.SetMatrix(identity);
  Math::AABB bounds = AabbTree::EmptyBox();
  for (std::int32_t i = 0; i < count_; ++i) {
    Math::AABB box;
    Math::TransformAABB(drawable.GetBoundsMin(), drawable.GetBoundsMax(), box, GetMatrix(i));
    bounds.Merge(box);
  }
  drawable.SetBounds(bounds.min, bounds.max);
  Math::Vector centre;
  bounds.GetCenter(centre);
  drawable.GetMatrix().TransformPointAffine(centre, centre);
  drawable.SetWorldCentre(centre);
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
