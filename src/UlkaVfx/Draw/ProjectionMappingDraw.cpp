#include "src/UlkaVfx/Draw/ProjectionMappingDraw.h"

#include <new>

#include "src/Dw/Renderer/Context/DrawContext.h"

namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

namespace {

constexpr std::uint16_t kProjectionPass = 2;
constexpr std::uint8_t kProjectionOrder = 81;

// The field values both projection tags start with.
void InitialiseProjectionTag(Renderer::DrawTag& tag) {
  tag.stateGroup = kProjectionPass;
  tag.order = 0;
  tag.explicitKey = 0;
  tag.sortValue = Renderer::DrawTag::kComputeSortValue;
  tag.priority = -1;
  tag.bucket = 0;
  tag.flags = static_cast<std::uint8_t>((tag.flags & 0x80) | kProjectionOrder);
  tag.secondFlags = Renderer::DrawTag::kConstructed;
  tag.owner = nullptr;
}

Math::Matrix Transposed(const Math::Matrix& m) {
  Math::Matrix out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out.m[r][c] = m.m[c][r];
  return out;
}

void OriginPosition(float out[4]) {
  out[0] = 0.0f;
  out[1] = 0.0f;
  out[2] = 0.0f;
  out[3] = 1.0f;
}

}  // namespace

ProjectionMappingCasterDrawTag::ProjectionMappingCasterDrawTag() {
  InitialiseProjectionTag(*this);
  matrix.SetIdentity();
}

void ProjectionMappingCasterDrawTag::Draw(Renderer::DrawContext& context) {
  if (owner == nullptr) return;
  const Math::Matrix savedView = context.view;
  const Math::Matrix savedProjection = context.projection;
  Renderer::DrawTag* savedTag = context.currentTag;
  context.currentTag = this;
  context.view.SetIdentity();
  context.projection = Transposed(matrix);
  owner->DrawProjectionCaster(context);
  context.view = savedView;
  context.projection = savedProjection;
  context.currentTag = savedTag;
}

void ProjectionMappingCasterDrawTag::GetPosition(float out[4]) const {
  OriginPosition(out);
}

ProjectionMappingReceiverDrawTag::ProjectionMappingReceiverDrawTag() {
  InitialiseProjectionTag(*this);
  matrix.SetIdentity();
}

void ProjectionMappingReceiverDrawTag::Draw(Renderer::DrawContext& context) {
  if (owner == nullptr) return;
  Renderer::DrawTag* savedTag = context.currentTag;
  context.currentTag = this;
  owner->DrawProjectionReceiver(context);
  context.currentTag = savedTag;
}

void ProjectionMappingReceiverDrawTag::GetPosition(float out[4]) const {
  OriginPosition(out);
}

ProjectionMappingCaster::ProjectionMappingCaster() {
  projection.SetIdentity();
}

Renderer::DrawTag* ProjectionMappingCaster::GetCasterDrawTag() {
  casterTag.owner = projector;
  casterTag.matrix = Transposed(projection);
  return &casterTag;
}

Renderer::DrawTag* ProjectionMappingCaster::GetReceiverDrawTag() {
  receiverTag.owner = receiver;
  receiverTag.matrix = Transposed(projection);
  receiverTag.valueA = valueA;
  receiverTag.valueB = valueB;
  return &receiverTag;
}

ProjectionMappingCollector::ProjectionMappingCollector() {
  Grow(kInitialCasters);
}

ProjectionMappingCaster* ProjectionMappingCollector::Push(Renderer::DrawableNode* source,
                                                          const ProjectionMappingParameters& parameters) {
  ++requestedCount_;
  if (usedCount_ >= casters_.size()) return nullptr;
  ProjectionMappingCaster& caster = *casters_[usedCount_];
  caster.projector = source;
  caster.projection = parameters.projection;
  caster.valueA = parameters.valueA;
  caster.valueB = parameters.valueB;
  ++usedCount_;
  return &caster;
}

void ProjectionMappingCollector::ResetFrame() {
  while (usedCount_ > 0) {
    --usedCount_;
    casters_[usedCount_]->Reset();
  }
  if (casters_.size() < requestedCount_) Grow(requestedCount_);
  requestedCount_ = 0;
}

void ProjectionMappingCollector::Grow(std::uint32_t n) {
  if (casters_.size() >= n) return;
  casters_.reserve(n);
  while (casters_.size() < n) {
    std::unique_ptr<ProjectionMappingCaster> caster(new (std::nothrow) ProjectionMappingCaster());
    if (!caster) return;
    casters_.push_back(std::move(caster));
  }
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
