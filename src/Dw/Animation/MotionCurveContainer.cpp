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
  DeleteCurves();
}

void MotionCurveContainer::DeleteCurves() {
  for (auto& motion : motions_)
    for (auto& node : motion)
      for (ICurve* curve : node.list.curves) delete curve;
}

void MotionCurveContainer::Construct(float endFrame, std::uint32_t motionCount, bool additive) {
  DeleteCurves();
  endFrame_ = endFrame;
  motions_.assign(motionCount, {});
  additive_ = additive;
  packed_ = PackedData{};
}

void MotionCurveContainer::SetNodeGroup(std::uint32_t motion, std::uint32_t node, const std::uint8_t* group) {
  if (NodeEntry* entry = GetNode(motion, node)) entry->group = group;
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

namespace {
// The channels the dynamic container reports in its flags.
struct FlagName {
  const char* name;
  std::uint16_t bit;
};
constexpr FlagName kDynamicFlags[] = {{"tx", 0x0001}, {"ty", 0x0002}, {"tz", 0x0004},
                                      {"rx", 0x2000}, {"ry", 0x4000}, {"rz", 0x8000},
                                      {"sx", 0x0010}, {"sy", 0x0020}, {"sz", 0x0040}};
}  // namespace

DynamicMotionCurveContainer::~DynamicMotionCurveContainer() {
  for (auto& motion : motions_)
    for (auto& node : motion)
      for (ICurve* curve : node.curves) delete curve;
}

void DynamicMotionCurveContainer::Add(std::uint32_t motion, Node node) {
  if (motion >= motions_.size()) motions_.resize(std::size_t{motion} + 1);
  motions_[motion].push_back(std::move(node));
}

void DynamicMotionCurveContainer::AddNode(std::uint32_t motion, const char* name, const char* secondName,
                                          std::vector<ICurve*> curves) {
  Add(motion, Node{name != nullptr ? name : "", kNoIndex, secondName != nullptr ? secondName : "",
                   std::move(curves)});
}

void DynamicMotionCurveContainer::AddNode(std::uint32_t motion, std::uint16_t id, const char* name,
                                          std::vector<ICurve*> curves) {
  Add(motion, Node{name != nullptr ? name : "", id, "", std::move(curves)});
}

const DynamicMotionCurveContainer::Node* DynamicMotionCurveContainer::Find(std::uint32_t motion,
                                                                           std::uint32_t node) const {
  if (motion >= motions_.size() || node >= motions_[motion].size()) return nullptr;
  return &motions_[motion][node];
}

std::uint32_t DynamicMotionCurveContainer::GetNodeCount(std::uint32_t motion) const {
  return motion < motions_.size() ? static_cast<std::uint32_t>(motions_[motion].size()) : 0;
}

int DynamicMotionCurveContainer::GetNodeId(std::uint32_t motion, std::uint32_t node) const {
  const Node* entry = Find(motion, node);
  return entry != nullptr ? entry->id : kNoIndex;
}

const char* DynamicMotionCurveContainer::GetNodeName(std::uint32_t motion, std::uint32_t node) const {
  const Node* entry = Find(motion, node);
  return entry != nullptr ? entry->name.c_str() : nullptr;
}

const char* DynamicMotionCurveContainer::GetNodeSecondName(std::uint32_t motion, std::uint32_t node) const {
  const Node* entry = Find(motion, node);
  return entry != nullptr ? entry->secondName.c_str() : "";
}

const char* DynamicMotionCurveContainer::FindSecondNameById(std::uint32_t motion, int id) const {
  if (motion >= motions_.size()) return nullptr;
  for (const Node& entry : motions_[motion])
    if ((entry.id & 0xFFFF) == (id & 0xFFFF)) return entry.secondName.c_str();
  return nullptr;
}

NodeChannels DynamicMotionCurveContainer::GetNodeChannels(std::uint32_t motion, std::uint32_t node) const {
  const Node* entry = Find(motion, node);
  if (entry == nullptr || entry->curves.empty()) return {};
  std::uint16_t flags = 0;
  for (const ICurve* curve : entry->curves) {
    if (curve == nullptr || curve->GetName() == nullptr) continue;
    for (const FlagName& f : kDynamicFlags)
      if (std::strcmp(curve->GetName(), f.name) == 0) flags |= f.bit;
  }
  return NodeChannels{entry->curves.data(), static_cast<std::int16_t>(entry->curves.size()),
                      static_cast<std::int16_t>(flags)};
}

std::uint16_t DynamicMotionCurveContainer::FindNode(std::uint32_t motion, const char* name) const {
  if (motion >= motions_.size() || name == nullptr) return kNoIndex;
  for (std::size_t i = 0; i < motions_[motion].size(); ++i)
    if (motions_[motion][i].name == name) return static_cast<std::uint16_t>(i);
  return kNoIndex;
}

}  // namespace YORB::Ulka::Engine::Dw::Animation
