#include "src/UlkaVfx/Vek/DebugAdapters/ContextAdapter.h"

#include <algorithm>
#include <limits>

#include "src/Vfx/Vek/Core/ControlCommands.h"
#include "src/Vfx/Vek/Debug/TextCursor.h"
#include "src/Vfx/Vek/ExResource/ExBaseResource.h"
#include "src/Vfx/Vek/ExResource/ExResourceManager.h"
#include "src/Vfx/Vek/Thread/EffectThread.h"
#include "src/Vfx/Vek/Thread/EffectThreadManager.h"
#include "src/Vfx/Vek/UnitInstance/UnitInstancePool.h"

namespace VekCore = YORB::Ulka::Engine::Vfx::Vek;

namespace Debug = YORB::Ulka::Engine::Vfx::Vek::Debug;

namespace YORB::Ulka::Engine::UlkaVfx::Vek::DebugAdapters {
namespace {

namespace ExR = Vfx::Vek::ExResource;
namespace State = VekCore::EffectState;

constexpr std::int32_t kNoLeafId = -1;
// How many effects one read of the context's list takes at a time.
constexpr std::uint32_t kReadChunk = 256;

}  // namespace

std::int32_t ContextListOf(const VekCore::BaseUpdatableEffect& effect) {
  if (effect.IsListed(static_cast<int>(VekCore::EffectList::Waiting))) return 1;
  if (effect.IsListed(static_cast<int>(VekCore::EffectList::Running))) return 2;
  return 0;
}

std::int32_t EffectListOf(const VekCore::Unit::UnitNode& unit) {
  const VekCore::Effect& effect = unit.GetEffect();
  if (effect.IsUnitInList(VekCore::UnitList::Pending, &unit)) return 1;
  if (effect.IsUnitInList(VekCore::UnitList::Active, &unit)) return 3;
  return 0;
}

// ---- controls ----

bool DebugControlAdapter::GetDumpRecord(Debug::ControlDumpRecord& record) const {
  if (unit_.Live() == nullptr) return false;
  VekCore::Control::ControlNode* node = node_;
  record.node = node;
  record.workBuffer = node->Data();
  record.memorySize = static_cast<std::int32_t>(node->allocatedBytes);
  record.data = &node->Definition();
  record.instance = node->Data();
  const Vfx::VekControl::ControlModuleDescriptor* module = node->Module();
  record.module = module;
  record.classPath = module != nullptr ? module->classPath : nullptr;
  if (module != nullptr && module->functions.debugPrint != nullptr) {
    const auto print = module->functions.debugPrint;
    record.debugPrint = [print, node](Debug::TextCursor& cursor) { print(node->Data(), node, &cursor); };
  }
  return true;
}

// ---- units ----

VekCore::Unit::UnitNode* DebugUnitAdapter::Live() const {
  return effect_.IsUnitInList(VekCore::UnitList::All, unit_) ? unit_ : nullptr;
}

bool DebugUnitAdapter::IsDrawableEnabled() const {
  const VekCore::Unit::UnitNode* unit = Live();
  return unit != nullptr && (unit->flags & VekCore::Unit::UnitFlags::kDrawableEnabled) != 0;
}

void DebugUnitAdapter::SetDrawableEnabled(bool enabled) {
  VekCore::Unit::UnitNode* unit = Live();
  if (unit == nullptr) return;
  if (enabled)
    unit->flags |= VekCore::Unit::UnitFlags::kDrawableEnabled;
  else
    unit->flags &= ~VekCore::Unit::UnitFlags::kDrawableEnabled;
}

std::int32_t DebugUnitAdapter::CountControls() const {
  const VekCore::Unit::UnitNode* unit = Live();
  return unit != nullptr ? static_cast<std::int32_t>(unit->ControlCount()) : 0;
}

Debug::IDebugControl* DebugUnitAdapter::ControlAt(std::int32_t index) const {
  const VekCore::Unit::UnitNode* unit = Live();
  if (unit == nullptr || index < 0) return nullptr;
  return FaceOf(unit->ControlAt(static_cast<std::uint32_t>(index)));
}

DebugControlAdapter* DebugUnitAdapter::FaceOf(const VekCore::Control::ControlNode* node) const {
  const VekCore::Unit::UnitNode* unit = Live();
  if (unit == nullptr || node == nullptr || &node->GetUnit() != unit) return nullptr;
  auto& adapter = controls_[node];
  if (!adapter)
    adapter = std::make_unique<DebugControlAdapter>(*this, const_cast<VekCore::Control::ControlNode*>(node));
  return adapter.get();
}

bool IsUnitHighlighted(const Debug::StateManager& overlay, const VekCore::Control::ControlNode& node) {
  const auto* unit = dynamic_cast<const DebugUnitAdapter*>(overlay.selectedUnit());
  if (unit == nullptr || unit->Live() != &node.GetUnit()) return false;
  return overlay.IsUnitHighlighted(unit, unit->FaceOf(&node));
}

bool DebugUnitAdapter::GetDumpRecord(Debug::UnitDumpRecord& record) const {
  const VekCore::Unit::UnitNode* unit = Live();
  if (unit == nullptr) return false;
  record.unit = unit;
  record.root = unit->GetParent() == nullptr;
  record.memorySize = static_cast<std::int32_t>(unit->Entry().unit->instanceSize);
  record.data = unit->Entry().unit;
  record.instance = &unit->Entry();
  record.unitList = EffectListOf(*unit);
  record.flag = unit->flags;
  record.elapsed = unit->clock;
  return true;
}

// ---- effects ----

DebugEffectAdapter::DebugEffectAdapter(DebugContextAdapter& owner, VekCore::Effect& effect)
    : owner_(owner), effect_(effect) {
  effect_.AddListener(this);
}

DebugEffectAdapter::~DebugEffectAdapter() {
  effect_.RemoveListener(this);
}

bool DebugEffectAdapter::IsLifeVisible() const {
  return (effect_.CommittedVisibility() & VekCore::VisibilityMask::kLife) == 0;
}

void DebugEffectAdapter::CollectUnits() const {
  order_.clear();
  if (effect_.Root() == nullptr) return;
  std::vector<VekCore::Unit::UnitNode*> stack{effect_.Root()};
  while (!stack.empty()) {
    VekCore::Unit::UnitNode* unit = stack.back();
    stack.pop_back();
    order_.push_back(unit);
    const auto& children = unit->Children();
    for (auto child = children.rbegin(); child != children.rend(); ++child) stack.push_back(*child);
  }
}

std::int32_t DebugEffectAdapter::MemorySize() const {
  CollectUnits();
  std::size_t bytes = sizeof(VekCore::Effect);
  for (const VekCore::Unit::UnitNode* unit : order_) bytes += unit->Entry().unit->instanceSize;
  return static_cast<std::int32_t>(bytes);
}

std::int32_t DebugEffectAdapter::CountUnits() const {
  CollectUnits();
  return static_cast<std::int32_t>(order_.size());
}

Debug::IDebugUnit* DebugEffectAdapter::UnitAt(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= order_.size()) return nullptr;
  VekCore::Unit::UnitNode* unit = order_[static_cast<std::size_t>(index)];
  // Units may have gone since the list was read.
  if (!effect_.IsUnitInList(VekCore::UnitList::All, unit)) return nullptr;
  auto& adapter = units_[unit];
  if (!adapter) adapter = std::make_unique<DebugUnitAdapter>(effect_, unit);
  return adapter.get();
}

Math::Matrix DebugEffectAdapter::GetWorldMatrix() const {
  Math::Matrix matrix{};
  matrix.SetIdentity();
  const float* world = VekCore::Control::GetWorldMatrix(effect_.MatrixControl());
  if (world != nullptr) std::copy(world, world + 16, &matrix.m[0][0]);
  return matrix;
}

Math::Vector DebugEffectAdapter::GetWorldPosition() const {
  const Math::Matrix matrix = GetWorldMatrix();
  return Math::Vector{matrix.m[3][0], matrix.m[3][1], matrix.m[3][2], 1.0f};
}

bool DebugEffectAdapter::GetBounds(Math::Vector& min, Math::Vector& max) const {
  const VekCore::Data::Effect& data = effect_.Definition();
  min = Math::Vector{data.boxMin[0], data.boxMin[1], data.boxMin[2], 1.0f};
  max = Math::Vector{data.boxMax[0], data.boxMax[1], data.boxMax[2], 1.0f};
  return true;
}

void DebugEffectAdapter::AddListener(Debug::IDebugEffectListener* listener) {
  if (listener != nullptr && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void DebugEffectAdapter::RemoveListener(Debug::IDebugEffectListener* listener) {
  std::erase(listeners_, listener);
}

Debug::EffectLineRecord DebugEffectAdapter::LineRecord() const {
  Debug::EffectLineRecord line;
  line.effect = &effect_;
  line.leafId = kNoLeafId;
  line.memorySize = MemorySize();
  return line;
}

bool DebugEffectAdapter::GetDumpRecord(Debug::EffectDumpRecord& record) const {
  record.line = LineRecord();
  record.data = &effect_.Definition();
  record.contextList = ContextListOf(effect_);
  record.flag = effect_.State();
  record.signal = effect_.FrameState();
  record.invisible = effect_.CommittedVisibility();
  record.playing = (effect_.FrameState() & State::kPlaying) != 0;
  record.alpha = effect_.alphaSum;
  record.delayFrames = effect_.delayFrames;
  // Frames a second: the delay (ticks, 300000 a second) shows in frames.
  record.frameRate = owner_.GetFrameRate();
  record.elapsed = effect_.elapsed;
  return true;
}

void DebugEffectAdapter::OnEffectReleased(VekCore::BaseUpdatableEffect* effect) {
  if (effect != &effect_) return;
  const std::vector<Debug::IDebugEffectListener*> listeners = listeners_;
  for (Debug::IDebugEffectListener* listener : listeners) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
      listener->OnEffectReleased(this);
  }
  owner_.Forget(this);  // destroys this face
}

// ---- groups ----

bool DebugGroupAdapter::GetGroupMembers(std::vector<Debug::EffectLineRecord>& members) const {
  members.clear();
  for (std::size_t i = 0; i < group_.GetMemberCount(); ++i) {
    if (DebugEffectAdapter* member = owner_.Adapt(group_.GetMember(i)))
      members.push_back(member->LineRecord());
  }
  return true;
}

// ---- context ----

DebugContextAdapter::DebugContextAdapter(VekCore::Context& context, ExR::ExResourceManager* resources)
    : context_(context), resources_(resources) {}

DebugContextAdapter::~DebugContextAdapter() {
  groups_.clear();
  adapters_.clear();
}

std::int32_t DebugContextAdapter::CountEffects() const {
  effects_.clear();
  std::vector<VekCore::BaseUpdatableEffect*> chunk(kReadChunk);
  for (std::uint32_t first = 0;; first += kReadChunk) {
    const std::uint32_t read = context_.GetEffects(chunk.data(), kReadChunk, first);
    for (std::uint32_t i = 0; i < read; ++i) {
      // Killed effects wait for their release; a destroyed one is telling its
      // listeners it goes (its face must not be handed out again).
      auto* effect = dynamic_cast<VekCore::Effect*>(chunk[i]);
      if (effect != nullptr && effect->IsLive() && (effect->State() & State::kDestroyed) == 0)
        effects_.push_back(effect);
    }
    if (read < kReadChunk) break;
  }
  return static_cast<std::int32_t>(effects_.size());
}

Debug::IDebugEffect* DebugContextAdapter::EffectAt(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= effects_.size()) return nullptr;
  return Adapt(effects_[static_cast<std::size_t>(index)]);
}

DebugEffectAdapter* DebugContextAdapter::Adapt(VekCore::Effect* effect) const {
  if (effect == nullptr) return nullptr;
  auto& adapter = adapters_[effect];
  if (!adapter)
    adapter = std::make_unique<DebugEffectAdapter>(const_cast<DebugContextAdapter&>(*this), *effect);
  return adapter.get();
}

void DebugContextAdapter::Forget(const DebugEffectAdapter* adapter) {
  const VekCore::Effect* effect = &adapter->effect();
  std::erase(effects_, effect);
  adapters_.erase(effect);
}

void DebugContextAdapter::RefreshGroups() const {
  std::vector<std::unique_ptr<DebugGroupAdapter>> listed;
  for (std::uint32_t i = 0; i < context_.GetGroupEffectCount(); ++i) {
    auto* group = dynamic_cast<VekCore::GroupEffect*>(context_.GetGroupEffect(i));
    if (group == nullptr) continue;
    const auto known = std::find_if(groups_.begin(), groups_.end(),
                                    [group](const auto& face) { return face && &face->group() == group; });
    // A face taken over leaves an empty slot behind.
    listed.push_back(known != groups_.end() ? std::move(*known)
                                            : std::make_unique<DebugGroupAdapter>(
                                                  const_cast<DebugContextAdapter&>(*this), *group));
  }
  groups_ = std::move(listed);
}

std::int32_t DebugContextAdapter::CountGroups() const {
  RefreshGroups();
  return static_cast<std::int32_t>(groups_.size());
}

Debug::IDebugEffect* DebugContextAdapter::GroupAt(std::int32_t index) const {
  RefreshGroups();
  if (index < 0 || static_cast<std::size_t>(index) >= groups_.size()) return nullptr;
  return groups_[static_cast<std::size_t>(index)].get();
}

bool DebugContextAdapter::GetResourceDump(Debug::ResourceDumpRecord& record) const {
  if (resources_ == nullptr) return false;
  const std::pair<Debug::ResourceKind, ExR::Kind> kinds[] = {
      {Debug::ResourceKind::kVeff, ExR::Kind::Effect},
      {Debug::ResourceKind::kModel, ExR::Kind::Model},
      {Debug::ResourceKind::kTexture, ExR::Kind::Texture},
      {Debug::ResourceKind::kLeaf, ExR::Kind::Leaf},
      {Debug::ResourceKind::kLeafins, ExR::Kind::Leafins}};
  for (const auto& [kind, exKind] : kinds) {
    Debug::ResourceKindTotals& totals = record.kinds[static_cast<std::size_t>(kind)];
    totals = {};
    for (const ExR::ExBaseResource* resource : resources_->ResourcesOfKind(exKind)) {
      ++totals.count;
      totals.size += resource->GetMemorySize();
      totals.bin += static_cast<std::int32_t>(resource->GetDataSize());
    }
  }
  if (poolsGiven_) {
    record.referencePool = referencePool_;
    record.unitPool = unitPool_;
  } else {
    record.referencePool = PoolStatisticsOf(resources_->GetLinkPool());
    record.unitPool = PoolStatisticsOf(resources_->GetUnitPool());
  }
  return true;
}

Debug::PoolStatistics PoolStatisticsOf(const Vfx::Common::Pool::BasePool* pool) {
  if (pool == nullptr) return {};
  const auto clamp = [](std::uint32_t value) {
    constexpr std::uint32_t kMax = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value > kMax ? kMax : value);
  };
  return {pool, clamp(pool->GetHeadsUsed()), clamp(pool->GetNodesUsed()), clamp(pool->GetPeak()),
          clamp(pool->GetCapacity())};
}

void DebugContextAdapter::GetThreadTimings(std::vector<Debug::ThreadTimingRecord>& threads) const {
  threads.clear();
  const std::int32_t count = context_.GetThreadManager().GetThreadCount();
  for (std::int32_t i = 0; i < count; ++i)
    threads.push_back(threadTimings_ ? threadTimings_(i) : MeasuredThreadTimings(i));
}

Debug::ThreadTimingRecord DebugContextAdapter::MeasuredThreadTimings(std::int32_t thread) const {
  using VekCore::Thread::WorkKind;
  const VekCore::Thread::EffectThread* worker = context_.GetThreadManager().GetThread(thread);
  if (worker == nullptr) return {};
  const auto time = [worker](WorkKind kind) {
    const std::uint32_t us = worker->GetWorkTime(static_cast<std::int32_t>(kind));
    constexpr std::uint32_t kMax = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(us > kMax ? kMax : us);
  };
  return {time(WorkKind::Running), time(WorkKind::Graph), time(WorkKind::Late), time(WorkKind::DrawData)};
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::DebugAdapters
