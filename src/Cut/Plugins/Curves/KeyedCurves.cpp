#include "src/Cut/Plugins/Curves/KeyedCurves.h"

#include <cstring>

#include "src/Cut/Scheduler/CutDataFormat.h"
#include "src/Cut/Scheduler/CutSceneResourceData.h"
#include "src/Cut/Scheduler/Scheduler.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

namespace Animation = Dw::Animation;

Memory::Alternative::IHandle* CutDataPart::Take(const Scheduler::Scheduler* scheduler,
                                                const std::uint8_t* bytes, std::size_t size) {
  Release();
  Scheduler::CutSceneResourceData* data = scheduler != nullptr ? scheduler->GetCutData() : nullptr;
  Memory::Alternative::IHandle* handle = data != nullptr ? data->GetDataHandle() : nullptr;
  if (handle == nullptr || bytes == nullptr) return nullptr;
  const auto* base = static_cast<const std::uint8_t*>(handle->Address());
  if (base == nullptr || bytes < base || static_cast<std::size_t>(bytes - base) > handle->Size() ||
      size > handle->Size() - static_cast<std::size_t>(bytes - base))
    return nullptr;
  part_ = handle->CreateChild(static_cast<std::size_t>(bytes - base), size, 4, kCategory);
  if (part_ != nullptr) parent_ = handle;
  return part_;
}

void CutDataPart::Release() {
  if (parent_ != nullptr && part_ != nullptr) parent_->ReleaseChild(part_);
  parent_ = nullptr;
  part_ = nullptr;
}

bool CutTableEntry::Find(const Scheduler::Scheduler* scheduler, Table which, std::int64_t index) {
  *this = CutTableEntry{};
  Scheduler::CutSceneResourceData* cut = scheduler != nullptr ? scheduler->GetCutData() : nullptr;
  if (cut == nullptr) return false;
  const Scheduler::IndexedTableView& table =
      which == Table::kCurves ? cut->GetCurveTable() : cut->GetLightTable();
  const std::uint8_t* entry = table.GetEntry(index, kDataOffset);
  if (entry == nullptr) return false;
  const std::uint32_t length = Scheduler::CutData::U32(entry + kSizeOffset);
  // The data must lie inside the table as well.
  if (table.GetEntry(index, kDataOffset + static_cast<std::size_t>(length)) == nullptr) return false;
  std::memcpy(name, entry, kNameSize);
  name[kNameSize] = '\0';
  data = entry + kDataOffset;
  size = length;
  return true;
}

bool KeyedCurves::Open(const Scheduler::Scheduler* scheduler, std::int64_t index, CutTableEntry::Table table,
                       std::uint32_t type, const char* name) {
  Close();
  CutTableEntry entry;
  if (!entry.Find(scheduler, table, index) || entry.size == 0) return false;
  Animation::AnimationResourceNodeFactory factory;
  Animation::AnimationResourceNode* node = nullptr;
  if (Memory::Alternative::IHandle* part = part_.Take(scheduler, entry.data, entry.size)) {
    node = static_cast<Animation::AnimationResourceNode*>(
        factory.CreateFromHandle(type, name, part, entry.size, nullptr));
  } else {
    Dw::SceneGraph::Resource::ResourceNode* made = nullptr;
    if (factory.Create(&made, type, name, entry.data, entry.size, nullptr))
      node = static_cast<Animation::AnimationResourceNode*>(made);
  }
  if (node == nullptr) {
    Close();
    return false;
  }
  node_ = Dw::SceneGraph::Held<Animation::AnimationResourceNode>(node);
  node->EnsureBuilt();
  if (node->GetContainer() == nullptr) {
    Close();
    return false;
  }
  return true;
}

void KeyedCurves::Close() {
  node_.Reset();
  part_.Release();
}

std::int32_t KeyedCurves::FindGroupIndex(const char* name) const {
  Animation::MotionCurveContainer* container = node_.Get() != nullptr ? node_->GetContainer() : nullptr;
  if (container == nullptr) return -1;
  const std::uint16_t index = container->FindNode(0, name);
  return index == Animation::kNoIndex ? -1 : static_cast<std::int32_t>(index);
}

const KeyedCurves::CurveList* KeyedCurves::GetGroup(std::int64_t index) const {
  Animation::MotionCurveContainer* container = node_.Get() != nullptr ? node_->GetContainer() : nullptr;
  if (container == nullptr || index < 0 || index >= container->GetNodeCount(0)) return nullptr;
  return container->GetNodeCurves(0, static_cast<std::uint32_t>(index));
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
