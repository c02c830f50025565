#include "src/Dw/Renderer/Culling/CullingObject.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {
// Objects are numbered in construction order on the scene thread.
std::uint32_t g_nextSerial = 0;
}  // namespace

const SceneGraph::NodeType CullingObject::kType{&SceneGraph::AttributedNode::kType};

CullingObject::CullingObject() : serial_(g_nextSerial++) {
  world_.SetIdentity();
}

CullingObject::~CullingObject() {
  Unlink();
}

Math::Vector& CullingObject::GetBoundsCenter(Math::Vector& out) const {
  return out.Put(_mm_mul_ps(_mm_add_ps(boundsMin_.Get(), boundsMax_.Get()), _mm_set1_ps(0.5f)));
}

void CullingObject::SetMatrix(const Math::Matrix& matrix) {
  world_.Assign(matrix);
  MarkMoved();
  UpdateMirrorFlag();
}

void CullingObject::UpdateMirrorFlag() {
  cullFlags_ &= ~kMirrored;
  const float* r0 = world_.m[0];
  const float* r1 = world_.m[1];
  const float* r2 = world_.m[2];
  // (row 2 x row 0) . row 1
  const float cx = r2[1] * r0[2] - r2[2] * r0[1];
  const float cy = r2[2] * r0[0] - r2[0] * r0[2];
  const float cz = r2[0] * r0[1] - r2[1] * r0[0];
  if (cx * r1[0] + cy * r1[1] + cz * r1[2] < 0.0f) cullFlags_ |= kMirrored;
}

void CullingObject::Unlink() {
  if (next_ != nullptr) {
    next_->previous_ = previous_;
    if (previous_ != nullptr) previous_->next_ = next_;
  } else if (previous_ != nullptr) {
    previous_->next_ = nullptr;
  }
  next_ = nullptr;
  previous_ = nullptr;
}

void CullingObject::InsertBefore(CullingObject* other) {
  if (other == nullptr || other == this) return;
  other->Unlink();
  other->next_ = this;
  other->previous_ = previous_;
  if (previous_ != nullptr) previous_->next_ = other;
  previous_ = other;
}

void CullingObject::InsertAfter(CullingObject* other) {
  if (other == nullptr || other == this) return;
  other->Unlink();
  other->previous_ = this;
  other->next_ = next_;
  if (next_ != nullptr) next_->previous_ = other;
  next_ = other;
}

bool CullingObject::HasValidBounds() const {
  return !(boundsMax_.x < boundsMin_.x || boundsMax_.y < boundsMin_.y || boundsMax_.z < boundsMin_.z);
}

Math::AABB CullingObject::GetWorldBox() const {
  Math::AABB out;
  Math::TransformAABB(boundsMin_, boundsMax_, out, world_);
  return out;
}

void CullingObject::UpdateWorldCentre() {
  Math::Vector centre;
  GetBoundsCenter(centre);
  world_.TransformPointAffine(worldCentre_, centre);
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
