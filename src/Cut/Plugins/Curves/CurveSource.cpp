#include "src/Cut/Plugins/Curves/CurveSource.h"

#include "src/Cut/Scheduler/CutDataFormat.h"
#include "src/Cut/Scheduler/CutSceneResourceData.h"
#include "src/Cut/Scheduler/Scheduler.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

namespace {
constexpr std::uint32_t kChildAlignment = 4;
}

bool CurveSource::OpenLocal(Scheduler::Scheduler* scheduler, std::int64_t index, const char* name) {
  Close();
  Scheduler::CutSceneResourceData* data = scheduler != nullptr ? scheduler->GetCutData() : nullptr;
  if (data == nullptr || index < 0 || index > 0xFFFF) return false;
  std::size_t offset = 0;
  std::size_t length = 0;
  if (!data->GetLocalResources().GetDataResourceRange(static_cast<int>(index), &offset, &length))
    return false;
  return Open(scheduler, offset, length, Dw::Animation::kTypeCutCurve, name);
}

bool CurveSource::OpenCurveTable(Scheduler::Scheduler* scheduler, std::int64_t index, const char* name) {
  Close();
  Scheduler::CutSceneResourceData* data = scheduler != nullptr ? scheduler->GetCutData() : nullptr;
  if (data == nullptr || data->GetData() == nullptr) return false;
  const Scheduler::IndexedTableView& table = data->GetCurveTable();
  const std::uint8_t* entry = table.GetEntry(index, kTableDataOffset);
  if (entry == nullptr) return false;
  const std::uint32_t size = Scheduler::CutData::U32(entry + kTableSizeOffset);
  // The entry must hold all the bytes its size field claims.
  if (table.GetEntry(index, kTableDataOffset + std::size_t{size}) == nullptr) return false;
  const std::size_t offset = static_cast<std::size_t>(entry + kTableDataOffset - data->GetData());
  return Open(scheduler, offset, size, Dw::Animation::kTypeCutCurve, name);
}

bool CurveSource::OpenRange(Scheduler::Scheduler* scheduler, std::size_t offset, std::size_t size,
                            std::uint32_t type, const char* name) {
  Close();
  Scheduler::CutSceneResourceData* data = scheduler != nullptr ? scheduler->GetCutData() : nullptr;
  if (data == nullptr || offset > data->GetDataSize() || size > data->GetDataSize() - offset) return false;
  return Open(scheduler, offset, size, type, name);
}

bool CurveSource::Open(Scheduler::Scheduler* scheduler, std::size_t offset, std::size_t size,
                       std::uint32_t type, const char* name) {
  Scheduler::CutSceneResourceData* data = scheduler->GetCutData();
  if (data == nullptr || data->GetData() == nullptr) return false;
  return OpenBlock(data->GetDataHandle(), data->GetData(), offset, size, type, name);
}

bool CurveSource::OpenBlock(Memory::Alternative::IHandle* block, const std::uint8_t* base, std::size_t offset,
                            std::size_t size, std::uint32_t type, const char* name) {
  Close();
  if (base == nullptr || size == 0) return false;
  Dw::Animation::AnimationResourceNodeFactory factory;
  Dw::SceneGraph::Resource::ResourceNode* node = nullptr;
  Memory::Alternative::IHandle* child =
      block != nullptr ? block->CreateChild(offset, size, kChildAlignment, kCategory) : nullptr;
  if (child != nullptr) {
    node = factory.CreateFromHandle(type, name, child, static_cast<std::uint32_t>(size), nullptr);
    if (node == nullptr) block->ReleaseChild(child);
  } else {
    factory.Create(&node, type, name, base + offset, static_cast<std::uint32_t>(size), nullptr);
  }
  auto* animation = dynamic_cast<Dw::Animation::AnimationResourceNode*>(node);
  if (animation == nullptr) {
    Dw::SceneGraph::Held<Dw::SceneGraph::Resource::ResourceNode> drop(node);
    return false;
  }
  node_ = animation;
  if (child != nullptr) {
    parent_ = block;
    child_ = child;
  }
  // Bound at once when no binding manager runs; otherwise the curves are
  // there once the manager has bound the node.
  if (animation->GetBindState() != Dw::Animation::AnimationResourceNode::kBindStateBound) animation->Bind();
  return true;
}

void CurveSource::Close() {
  node_.Reset();
  if (parent_ != nullptr && child_ != nullptr) parent_->ReleaseChild(child_);
  parent_ = nullptr;
  child_ = nullptr;
}

const CurveList* CurveSource::FindTrack(const char* track) const {
  if (!node_ || track == nullptr) return nullptr;
  Dw::Animation::MotionCurveContainer* container = node_->GetContainer();
  if (container == nullptr || container->GetMotionCount() == 0) return nullptr;
  const std::uint16_t node = container->FindNode(0, track);
  if (node == Dw::Animation::kNoIndex) return nullptr;
  return container->GetNodeCurves(0, node);
}

const ICurve* CurveSource::FindCurve(const CurveList* track, const char* curve) {
  return track != nullptr && curve != nullptr ? track->FindByName(curve) : nullptr;
}

bool CurveSource::Sample(const CurveList* track, const char* curve, float frame, float* out) {
  const ICurve* found = FindCurve(track, curve);
  if (found == nullptr || out == nullptr) return false;
  *out = found->Evaluate(frame);
  return true;
}

bool CurveSource::Sample(const char* track, const char* curve, float frame, float* out) const {
  return Sample(FindTrack(track), curve, frame, out);
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
