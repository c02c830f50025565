#include "src/Dw/Animation/MotionCurveContainer.h"

#include <cstring>

#include "src/Dw/SceneGraph/IAttributeAccessor.h"

namespace YORB::Ulka::Engine::Dw::Animation {

const char* ChannelName(int tableIndex) {
  return tableIndex >= 0 && tableIndex < kChannelCount ? SceneGraph::kAnimationChannelNames[tableIndex]
                                                       : nullptr;
}

int ChannelIndex(const char* name) {
  if (name == nullptr) return -1;
  for (int i = 0; i < kChannelCount; ++i)
    if (std::strcmp(name, SceneGraph::kAnimationChannelNames[i]) == 0) return i;
  return -1;
}

ICurve* CurveList::FindByName(const char* name) const {
  if (name == nullptr) return nullptr;
  for (ICurve* curve : curves) {
    if (curve == nullptr) continue;  // a record without a loadable kind
    const char* own = curve->GetName();
    if (own != nullptr && std::strcmp(own, name) == 0) return curve;
  }
  return nullptr;
}

MotionCurveContainer::~MotionCurveContainer() {
  for (auto& motion : motions_)
    for (auto& node : motion)
      for (ICurve* curve : node.list.curves) delete curve;
}

const NodeEntry* MotionCurveContainer::Node(std::uint32_t motion, std::uint32_t node) const {
  if (motion >= motions_.size() || node >= motions_[motion].size()) return nullptr;
  return &motions_[motion][node];
}

NodeEntry* MotionCurveContainer::GetNode(std::uint32_t motion, std::uint32_t node) {
  return const_cast<NodeEntry*>(Node(motion, node));
}

std::uint32_t MotionCurveContainer::GetNodeCount(std::uint32_t motion) const {
  return motion < motions_.size() ? static_cast<std::uint32_t>(motions_[motion].size()) : 0;
}

int MotionCurveContainer::GetNodeId(std::uint32_t motion, std::uint32_t node) const {
  const NodeEntry* entry = Node(motion, node);
  return entry != nullptr && entry->id >= 0 ? entry->id : kNoIndex;
}

const char* MotionCurveContainer::GetNodeName(std::uint32_t motion, std::uint32_t node) const {
  const NodeEntry* entry = Node(motion, node);
  return entry != nullptr ? entry->name : nullptr;
}

const char* MotionCurveContainer::GetNodeSecondName(std::uint32_t motion, std::uint32_t node) const {
  const NodeEntry* entry = Node(motion, node);
  return entry != nullptr && entry->secondName != nullptr ? entry->secondName : "";
}

const char* MotionCurveContainer::FindSecondNameById(std::uint32_t motion, int id) const {
  if (motion >= motions_.size()) return "";
  for (const NodeEntry& entry : motions_[motion])
    if ((entry.id & 0xFFFF) == (id & 0xFFFF)) return entry.secondName != nullptr ? entry.secondName : "";
  return "";
}

NodeChannels MotionCurveContainer::GetNodeChannels(std::uint32_t motion, std::uint32_t node) const {
  const NodeEntry* entry = Node(motion, node);
  if (entry == nullptr || entry->list.curves.empty()) return {};
  return NodeChannels{entry->list.curves.data(), static_cast<std::int16_t>(entry->list.curves.size()),
                      static_cast<std::int16_t>(entry->channelFlags)};
}

std::uint16_t MotionCurveContainer::FindNode(std::uint32_t motion, const char* name) const {
  if (motion >= motions_.size() || name == nullptr) return kNoIndex;
  for (std::size_t i = 0; i < motions_[motion].size(); ++i) {
    const char* own = motions_[motion][i].name;
    if (own != nullptr && std::strcmp(own, name) == 0) return static_cast<std::uint16_t>(i);
  }
  return kNoIndex;
}

const CurveList* MotionCurveContainer::GetNodeCurves(std::uint32_t motion, std::uint32_t node) const {
  const NodeEntry* entry = Node(motion, node);
  return entry != nullptr ? &entry->list : nullptr;
}

void MotionCurveContainer::AddNodeGroup(std::uint32_t motion, NodeEntry entry) {
  if (motion < motions_.size()) motions_[motion].push_back(std::move(entry));
}

}  // namespace YORB::Ulka::Engine::Dw::Animation
