#include "src/Vfx/Vek/Effect/UnitNode.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "src/Vfx/Common/Memory/VfxMemory.h"
#include "src/Vfx/Common/Random/MersenneTwister.h"
#include "src/Vfx/Vek/Core/DebugHooks.h"
#include "src/Vfx/Vek/Core/DefaultContext.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/Effect/Effect.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Unit {

namespace {

constexpr std::uint32_t kBlockAlignment = 16;
constexpr std::uint8_t kUnitEnabled = 0x1;
constexpr std::uint8_t kUnitDrawable = 0x2;
constexpr std::uint8_t kAttributeLoops = 0x2;
constexpr std::uint32_t kPrepareModules = VekControl::kModuleFlagPrepare;
constexpr std::int32_t kLocalIdBit = 0x8000;
constexpr std::uint8_t kModeRandom = 1;
constexpr std::uint8_t kLockedPass = 0x8;
constexpr std::uint8_t kModeInherited = 2;

}  // namespace

UnitNode::UnitNode(Effect& effect, UnitNode* parent, const Data::UnitEntry& entry)
    : effect_(&effect), parent_(parent), entry_(&entry) {
  Graph::ResetUnitBounds(bounds_);
}

UnitNode::~UnitNode() = default;

UnitNode* UnitNode::Build(Effect& effect, UnitNode* parent, const Data::UnitEntry& entry,
                          std::int64_t startOffset, BuildError* error) {
  *error = BuildError::None;
  const Data::UnitDefinition& definition = *entry.unit;
  const std::size_t size = std::max<std::size_t>(definition.instanceSize, sizeof(UnitNode));
  void* block = Common::Memory::VfxAllocate(size, effect.memoryCategory, kBlockAlignment);
  if (block == nullptr) {
    *error = BuildError::OutOfMemory;
    return nullptr;
  }
  std::memset(block, 0, size);
  Context::ContextLock lock(effect.GetContext());
  auto* unit = new (block) UnitNode(effect, parent, entry);
  const Data::InstanceRecordView& record = effect.Definition().Record();
  unit->playerStride_ = effect.GetContext().GetUnitLayoutSizes().animationPlayer;
  unit->BuildPlayers(definition, static_cast<std::uint8_t*>(block));
  unit->drawPriority = record.Attribute(entry.attribute).priority;
  unit->ChooseTimeScale();
  const auto& slots = definition.controls;
  unit->controlCount_ = static_cast<std::uint32_t>(slots.size());
  if (!slots.empty()) {
    auto* base = static_cast<std::uint8_t*>(block);
    unit->controls_ = reinterpret_cast<Vek::Control::ControlNode*>(base + definition.controlOffset);
    for (std::uint32_t i = 0; i < unit->controlCount_; ++i) {
      new (&unit->controls_[i]) Vek::Control::ControlNode(*unit, effect.ControlOf(definition, slots[i]),
                                                          base + slots[i].dataOffset);
      unit->controls_[i].BindValueSlots(slots[i], base);
    }
  }
  // Curves start from their first keys once the value slots have bound the
  // random curves to their partners.
  unit->InitialisePlayers();
  for (std::uint32_t i = 0; i < unit->controlCount_; ++i) unit->controls_[i].ResolveLinks();
  // Controls excluded from a child unit are in no list and never run. The
  // root's controls are initialised too; a leaf's parameters follow.
  bool failed = false;
  for (std::uint32_t i = 0; i < unit->controlCount_; ++i) {
    Vek::Control::ControlNode& node = unit->controls_[i];
    if (parent != nullptr && effect.IsRecordControl(node.Definition()) &&
        record.ControlDefinition(record.ControlEntry(node.Definition().entry).binding).exclusion >= 1)
      continue;
    const VekControl::ControlModuleDescriptor* module = node.Module();
    unit->eventMask |= module->eventMask;
    if (!node.Initialize()) failed = true;
    unit->controlLists_[0].push_back(&node);
    if (module->functions.postUpdate != nullptr) unit->controlLists_[1].push_back(&node);
    if (module->functions.draw != nullptr) unit->controlLists_[2].push_back(&node);
    if (module->functions.bounds != nullptr) unit->controlLists_[3].push_back(&node);
  }
  if ((record.Unit(definition.unit).flags & kUnitDrawable) != 0) {
    effect.InsertDrawOrder(unit);
    if (IUnitDrawableFactory* factory = effect.GetContext().GetUnitDrawableFactory()) {
      unit->drawable = factory->CreateDrawable(*unit);
      if (unit->drawable != nullptr && (effect.FrameState() & EffectState::kDrawablesRegistered) != 0)
        factory->SetRegistered(*unit->drawable, true);  // a new unit has pushed nothing yet
    }
  }
  if (parent != nullptr) parent->children_.push_back(unit);
  effect.AddUnitToList(UnitList::All, unit);
  if (parent != nullptr) effect.AddUnitToList(UnitList::Pending, unit);
  if ((definition.moduleFlags & kPrepareModules) != 0) effect.AddUnitToList(UnitList::Prepare, unit);
  unit->lastAdvance = startOffset;
  if (failed) {
    *error = BuildError::ControlFailed;
    Destroy(unit, true);
    return nullptr;
  }
  unit->RestartSchedule();
  return unit;
}

void UnitNode::Destroy(UnitNode* unit, bool teardown) {
  if (unit == nullptr) return;
  Context::ContextLock lock(unit->effect_->GetContext());
  unit->FinaliseUnit(teardown);
  for (std::uint32_t i = 0; i < unit->controlCount_; ++i) unit->controls_[i].~ControlNode();
  for (std::uint32_t i = 0; i < unit->playerCountA_; ++i) unit->PlayerAt(i)->~AnimationPlayer();
  for (std::uint32_t i = 0; i < unit->playerCountB_; ++i) unit->PlayerB(i)->~AnimationPlayer();
  unit->~UnitNode();
  Common::Memory::VfxFree(unit);
}

void UnitNode::FinaliseUnit(bool teardown) {
  if ((flags & UnitFlags::kFinalised) != 0) return;
  flags |= UnitFlags::kFinalised;
  FinaliseControls(teardown);
  for (std::uint32_t i = 0; i < playerCountA_; ++i) PlayerAt(i)->Release();
  for (std::uint32_t i = 0; i < playerCountB_; ++i) PlayerB(i)->Release();
  ReleaseChildren(true);
  if (parent_ != nullptr) parent_->RemoveChild(this);
  effect_->RemoveUnitFromLists(this);
  UnregisterDrawable();
}

void UnitNode::SetDrawable(IVfxObject::IDrawableObject* next) {
  if (next == drawable) return;
  // The factory that made it is the context's still (it outlives every
  // effect of the context).
  IUnitDrawableFactory* factory = effect_->GetContext().GetUnitDrawableFactory();
  const bool registered = (effect_->FrameState() & EffectState::kDrawablesRegistered) != 0;
  if (drawable != nullptr && factory != nullptr) {
    if (registered) factory->SetRegistered(*drawable, false);
    factory->ReleaseDrawable(*drawable);
  }
  drawable = next;
  if (drawable != nullptr && factory != nullptr && registered) factory->SetRegistered(*drawable, true);
}

void UnitNode::UnregisterDrawable() {
  flags &= ~UnitFlags::kDrawableEnabled;
  SetDrawable(nullptr);
}

void UnitNode::FinaliseControls(bool teardown) {
  for (Vek::Control::ControlNode* c : controlLists_[0]) c->Finalise(teardown);
  for (auto& list : controlLists_) list.clear();
}

void UnitNode::ApplyToAnimations(std::ptrdiff_t displacement, bool recursive) {
  for (std::uint32_t i = 0; i < playerCountA_; ++i) PlayerAt(i)->Relocate(displacement);
  for (std::uint32_t i = 0; i < playerCountB_; ++i) PlayerB(i)->Relocate(displacement);
  if (recursive)
    for (UnitNode* child : children_) child->ApplyToAnimations(displacement, true);
}

void UnitNode::ChooseTimeScale() {
  const Data::InstanceRecordView& record = effect_->Definition().Record();
  const Data::UnitAttributeRecord& attribute = record.Attribute(entry_->attribute);
  timeScale = 1.0f;
  if (entry_->modeKind == kModeRandom) {
    // L / (L + r * E) with r in [0, 1] drawn from the shared generator.
    Common::Random::MersenneTwister* generator = GetRandomGenerator();
    const float length = static_cast<float>(record.Unit(RecordUnit()).length);
    if (generator != nullptr && attribute.randomExtension != 0) {
      const auto r = static_cast<float>(static_cast<double>(generator->GenerateUInt32()) / 4294967295.0);
      const float p = r * static_cast<float>(attribute.randomExtension);
      if (length + p != 0.0f) timeScale = length / (length + p);
    }
  } else if (entry_->modeKind == kModeInherited) {
    const UnitNode* ancestor = this;
    for (std::uint32_t up = attribute.inheritance; up > 0 && ancestor->parent_ != nullptr; --up)
      ancestor = ancestor->parent_;
    if (attribute.inheritance > 0) timeScale = ancestor->timeScale;
  }
  if (timeScale != 1.0f) flags |= UnitFlags::kTimeScaled;
}

std::int64_t UnitNode::ScaleFrames(std::int64_t frames) const {
  if ((flags & UnitFlags::kTimeScaled) == 0) return frames;
  return static_cast<std::int64_t>(static_cast<double>(timeScale) * static_cast<double>(frames));
}

void UnitNode::RemoveChild(UnitNode* child) {
  std::erase(children_, child);
}

void UnitNode::RestartSchedule() {
  nextBirth = entry_->unit->children.empty() ? -1 : 0;
}

AdvanceResult UnitNode::AdvanceTime(std::int64_t frames, bool spawn) {
  frames = ScaleFrames(frames);
  clock += frames;
  lastAdvance = frames;
  const Data::InstanceRecordView& record = effect_->Definition().Record();
  const Data::UnitRecord& unit = record.Unit(RecordUnit());
  const Data::UnitAttributeRecord& attribute = record.Attribute(entry_->attribute);
  const std::int64_t start = unit.loopStart;
  const std::int64_t length = unit.loopLength;
  const std::int64_t loopEnd = start + length;
  bool wrapped = false;
  const bool loops = (attribute.flags & kAttributeLoops) != 0 && length > 0;
  if (loops && clock >= loopEnd) {
    const std::uint64_t n = static_cast<std::uint64_t>((clock - loopEnd) / length) + loopIndex + 1;
    if (n < unit.loopCount || unit.loopCount == Data::kLoopEndless) {
      const bool endless = unit.loopCount == Data::kLoopEndless;
      if (!(endless && (effect_->endRequest & 1u) != 0)) {
        if (!endless) loopIndex = static_cast<std::uint32_t>(n);
        NotifyControlsOfLoop(length);
        clock = start + (clock - loopEnd) % length;
        wrapped = true;
      }
    } else {
      loopIndex = unit.loopCount;
    }
  }
  if (attribute.loopEndReport != 0 && loopEndReported == 0 && !wrapped && loops && clock >= loopEnd) {
    effect_->NotifyLoopEnd();
    loopEndReported = 1;
  }
  AdvanceResult result = AdvanceResult::Running;
  if (clock < unit.length) {
    if (!spawn || SpawnDueChildren(false) == BuildError::None) return AdvanceResult::Running;
    result = AdvanceResult::BirthFailed;
  } else {
    const std::int64_t old = clock;
    if (clock != 0) clock = unit.length - 1;
    if (lastAdvance != 0) lastAdvance = lastAdvance + unit.length - old - 1;
    result = SpawnDueChildren(false) == BuildError::None ? AdvanceResult::Ended : AdvanceResult::BirthFailed;
  }
  flags |= UnitFlags::kEnded;
  effect_->SetState(EffectState::kTreeChanged);
  return result;
}

void UnitNode::BuildPlayers(const Data::UnitDefinition& definition, std::uint8_t* base) {
  const auto build = [&](const std::vector<const Graph::PlayerDefinition*>& players, std::int16_t offset) {
    std::uint8_t* at = base + offset;
    for (const Graph::PlayerDefinition* player : players) {
      auto* made = new (at)
          Graph::AnimationPlayer(this, player, reinterpret_cast<std::byte*>(base + player->dataOffset));
      made->SetSpawnTarget(&effect_->SpawnTarget());
      // The owner word of each curve names the curve's own header.
      const Graph::GraphType* type = made->GetCurveType();
      if (type->SetOwner != nullptr)
        for (unsigned c = 0; c < made->CurveCount(); ++c)
          type->SetOwner(made->Curve(c)->Data(), made->Curve(c));
      at += playerStride_;
    }
    return base + offset;
  };
  if (!definition.playersA.empty()) {
    playersA_ = build(definition.playersA, definition.playersAOffset);
    playerCountA_ = static_cast<std::uint32_t>(definition.playersA.size());
  }
  if (!definition.playersB.empty()) {
    playersB_ = build(definition.playersB, definition.playersBOffset);
    playerCountB_ = static_cast<std::uint32_t>(definition.playersB.size());
  }
}

void UnitNode::InitialisePlayers() {
  for (std::uint32_t i = 0; i < playerCountA_ + playerCountB_; ++i) {
    const bool random = i >= playerCountA_;
    Graph::AnimationPlayer* player = random ? PlayerB(i - playerCountA_) : PlayerAt(i);
    const Graph::GraphType* type = player->GetCurveType();
    if (type->Initialize == nullptr) continue;
    for (unsigned c = 0; c < player->CurveCount(); ++c) {
      Graph::CurveHeader* h = player->Curve(c);
      // A random curve without its partner has nothing to vary.
      if (random && static_cast<Graph::RandomCurveHeader*>(h)->binding == nullptr) continue;
      type->Initialize(h->Data(), h->keys);
    }
  }
}

void UnitNode::AdvancePlayers(std::int64_t step, std::int64_t now, bool locked) {
  const Data::InstanceRecordView& record = effect_->Definition().Record();
  const Data::PlayerRecord* players = record.UnitPlayers(RecordUnit(), false);
  for (std::uint32_t i = 0; i < playerCountA_; ++i)
    if (((players[i].passFlags & kLockedPass) != 0) == locked)
      PlayerAt(i)->Advance(static_cast<std::int32_t>(step), static_cast<std::int32_t>(now));
  // Random curves read their partners' new state.
  const Data::PlayerRecord* random = record.UnitPlayers(RecordUnit(), true);
  for (std::uint32_t i = 0; i < playerCountB_; ++i)
    if (((random[i].passFlags & kLockedPass) != 0) == locked)
      PlayerB(i)->Advance(static_cast<std::int32_t>(step), static_cast<std::int32_t>(now));
}

void UnitNode::ResetAnimations(bool locked) {
  const Data::InstanceRecordView& record = effect_->Definition().Record();
  const Data::UnitRecord& unit = record.Unit(RecordUnit());
  const Data::PlayerRecord* players = record.UnitPlayers(RecordUnit(), false);
  for (std::uint32_t i = 0; i < playerCountA_; ++i)
    if (((players[i].passFlags & kLockedPass) != 0) == locked)
      PlayerAt(i)->RestartLoop(unit.loopStart, unit.loopLength);
  const Data::PlayerRecord* random = record.UnitPlayers(RecordUnit(), true);
  for (std::uint32_t i = 0; i < playerCountB_; ++i)
    if (((random[i].passFlags & kLockedPass) != 0) == locked)
      PlayerB(i)->RestartLoop(unit.loopStart, unit.loopLength);
}

void UnitNode::AdvanceAnimationsLocked(std::int64_t frames, std::int64_t time) {
  Context::ContextLock lock(effect_->GetContext());
  AdvanceAnimationPass(frames, time, true);
}

void UnitNode::SetLinkParent(UnitNode* unit) {
  linkParent = unit;
  if (unit != nullptr && unit != effect_->Root())
    flags |= UnitFlags::kLinkedBelowRoot;
  else
    flags &= ~UnitFlags::kLinkedBelowRoot;
}

bool UnitNode::HasGenesisWork() const {
  return (entry_->unit->moduleFlags & VekControl::kModuleFlagGenesis) != 0;
}

bool UnitNode::RunUnitDeferredBirths(std::int64_t frames, bool inFrame) {
  if ((flags & UnitFlags::kDeferredBirths) == 0) return true;
  const auto scaled = static_cast<float>(ScaleFrames(frames));
  for (Vek::Control::ControlNode* c : controlLists_[0])
    if (c->Module()->functions.deferredBirth != nullptr && !c->RunDeferredBirths(scaled, inFrame))
      return false;
  if (!inFrame) flags &= ~UnitFlags::kDeferredBirths;
  return true;
}

void UnitNode::AdvanceAnimationPass(std::int64_t frames, std::int64_t time, bool locked) {
  if (playerCountA_ + playerCountB_ == 0) return;
  frames = ScaleFrames(frames);
  const Data::InstanceRecordView& record = effect_->Definition().Record();
  const Data::UnitRecord& unit = record.Unit(RecordUnit());
  const std::int64_t start = unit.loopStart;
  const std::int64_t length = unit.loopLength;
  const std::int64_t loopEnd = start + length;
  const bool loops = (record.Attribute(entry_->attribute).flags & kAttributeLoops) != 0 && length > 0;
  if (loops && time >= loopEnd) {
    const std::uint64_t n = static_cast<std::uint64_t>((time - loopEnd) / length) + loopIndex + 1;
    const bool endless = unit.loopCount == Data::kLoopEndless;
    if (endless ? (effect_->endRequest & 1u) == 0 : n < unit.loopCount) {
      if (loopEnd - clock > 0) AdvancePlayers(loopEnd - clock, loopEnd, locked);
      ResetAnimations(locked);
      for (std::int64_t whole = (time - loopEnd) / length; whole > 0; --whole) {
        AdvancePlayers(length, loopEnd, locked);
        ResetAnimations(locked);
      }
      const std::int64_t rest = (time - loopEnd) % length;
      AdvancePlayers(rest, start + rest, locked);
      return;
    }
  }
  if (time < unit.length) AdvancePlayers(frames, clock + frames, locked);
}

void UnitNode::NotifyControlsOfLoop(std::int64_t loopLength) {
  for (Vek::Control::ControlNode* c : controlLists_[0]) c->NotifyLoop(static_cast<float>(loopLength));
}

BuildError UnitNode::SpawnDueChildren(bool quiet) {
  if (nextBirth < 0) return BuildError::None;
  const Data::InstanceRecordView& record = effect_->Definition().Record();
  const Data::UnitRecord& unit = record.Unit(RecordUnit());
  const Data::ChildScheduleRecord* schedule = record.UnitChildren(RecordUnit());
  const auto& entries = effect_->Definition().UnitEntries();
  while (nextBirth >= 0 && static_cast<std::uint32_t>(nextBirth) < unit.children.count &&
         schedule[nextBirth].birthFrame <= clock) {
    const Data::ChildScheduleRecord& birth = schedule[nextBirth];
    const Data::UnitEntry& child = entries[birth.child];
    if ((record.Unit(child.unit->unit).flags & kUnitEnabled) != 0) {
      BuildError error = BuildError::None;
      if (Build(*effect_, this, child, clock - birth.birthFrame, &error) == nullptr) return error;
      if (!quiet) effect_->SetState(EffectState::kMustUpdate);
    }
    ++nextBirth;
  }
  if (nextBirth >= 0 && static_cast<std::uint32_t>(nextBirth) >= unit.children.count) nextBirth = -1;
  return BuildError::None;
}

void UnitNode::UpdateControls(std::int64_t frames) {
  frames = ScaleFrames(frames);
  for (Vek::Control::ControlNode* c : controlLists_[0]) c->Update(static_cast<float>(frames));
  if (!controlLists_[3].empty()) UpdateBounds();
}

void UnitNode::UpdateBounds() {
  bool first = true;
  for (Vek::Control::ControlNode* c : controlLists_[3]) {
    Graph::UnitBounds control;
    Graph::ResetUnitBounds(control);
    c->Module()->functions.bounds(c->Data(), c, control);
    Graph::MergeControlBounds(bounds_, control, first);
    first = false;
  }
}

void UnitNode::RunPostUpdate() {
  for (Vek::Control::ControlNode* c : controlLists_[1]) c->PostUpdate();
}

void UnitNode::PrepareDrawing() {
  const Data::InstanceRecordView& record = effect_->Definition().Record();
  const bool always = (record.Attribute(entry_->attribute).drawFlags & 0x4) != 0;
  const Manager* manager = effect_->GetContext().GetManager();
  const IDebugHooks* hooks = manager != nullptr ? manager->GetDebugHooks() : nullptr;
  for (Vek::Control::ControlNode* c : controlLists_[0]) {
    // Leaf controls of a root have no record definition to ask.
    const bool asked =
        effect_->IsRecordControl(c->Definition()) &&
        (record.ControlDefinition(record.ControlEntry(c->Definition().entry).binding).flags & 0x2) != 0;
    if (always || asked || (hooks != nullptr && hooks->SelectsForDrawing(*c))) c->PrepareDraw();
  }
  for (UnitNode* child : children_) child->PrepareDrawing();
}

bool UnitNode::PrepareControls() {
  bool ok = true;
  for (std::uint32_t i = 0; i < controlCount_; ++i)
    if (!controls_[i].Prepare()) ok = false;
  return ok;
}

void UnitNode::ReinitialiseControls() {
  for (Vek::Control::ControlNode* c : controlLists_[0]) c->Finalize();
  for (Vek::Control::ControlNode* c : controlLists_[0]) c->Initialize();
}

void UnitNode::SendEvent(const void* event, std::uint32_t number, bool recursive) {
  const std::uint32_t bit = 1u << (number & 31u);
  if ((eventMask & bit) != 0)
    for (Vek::Control::ControlNode* c : controlLists_[0])
      if ((c->Module()->eventMask & bit) != 0) c->SendEvent(event);
  if (recursive)
    for (UnitNode* child : children_) child->SendEvent(event, number, true);
}

void UnitNode::MarkEnded(bool move) {
  flags |= UnitFlags::kEnded;
  if (move) {
    Context::ContextLock lock(effect_->GetContext());
    effect_->RemoveUnitFromList(UnitList::Active, this);
    effect_->AddUnitToList(UnitList::Pending, this);
  }
  effect_->SetState(EffectState::kTreeChanged);
}

bool UnitNode::CanRelease(bool recursive) {
  bool result = exclusiveUsers <= 0 && children_.empty();
  if (result) flags |= UnitFlags::kReleasable;
  if (recursive)
    for (UnitNode* child : children_)
      if (!child->CanRelease(true)) result = false;
  return result;
}

bool UnitNode::HasLiveDescendants() const {
  for (const UnitNode* child : children_)
    if (!child->IsEnded() || child->HasLiveDescendants()) return true;
  return false;
}

void UnitNode::ReleaseChildren(bool all) {
  const std::vector<UnitNode*> children = children_;
  for (UnitNode* child : children)
    if (all || (child->flags & UnitFlags::kReleasable) != 0) Destroy(child, true);
}

Vek::Control::ControlNode* UnitNode::FindControl(std::int32_t id, bool recursive) {
  if ((id & kLocalIdBit) != 0) {
    const auto local = static_cast<std::int16_t>(id & 0xFFFF);
    for (std::uint32_t i = 0; i < controlCount_; ++i)
      if (controls_[i].Definition().id == local) return &controls_[i];
    return nullptr;
  }
  const Data::ControlDefinition* definition =
      effect_->Definition().FindControlById(static_cast<std::int16_t>(id));
  return definition == nullptr ? nullptr : FindControlByDefinition(definition, recursive);
}

Vek::Control::ControlNode* UnitNode::FindControlByDefinition(const Data::ControlDefinition* definition,
                                                             bool recursive) {
  for (std::uint32_t i = 0; i < controlCount_; ++i)
    if (&controls_[i].Definition() == definition) return &controls_[i];
  if (recursive)
    for (UnitNode* child : children_)
      if (Vek::Control::ControlNode* c = child->FindControlByDefinition(definition, true)) return c;
  return nullptr;
}

void UnitNode::PushDrawableParameterA(bool value) {
  flags |= UnitFlags::kDrawableParameters;
  if (drawable != nullptr && (effect_->FrameState() & EffectState::kDrawablesRegistered) != 0)
    drawable->SetLit(value);
}

void UnitNode::PushDrawableParameterB(bool value) {
  flags |= UnitFlags::kDrawableParameters;
  if (drawable != nullptr && (effect_->FrameState() & EffectState::kDrawablesRegistered) != 0)
    drawable->SetFrustumCulled(value);
}

UnitNode* UnitNode::BuildUnitFor(Effect& effect, UnitNode* parent, std::uint32_t recordUnit,
                                 std::int64_t startOffset, BuildError* error) {
  *error = BuildError::None;
  for (const Data::UnitEntry& entry : effect.Definition().UnitEntries())
    if (entry.unit != nullptr && entry.unit->unit == recordUnit)
      return Build(effect, parent, entry, startOffset, error);
  return nullptr;
}

Vek::Control::ControlNode* UnitNode::FindControlByIndex(std::int32_t index, bool recursive) {
  if (index < 0) return nullptr;
  const auto unit = static_cast<std::uint32_t>(index) >> 16 & 0xFFFu;
  const auto control = static_cast<std::uint32_t>(index) & 0xFFFFu;
  const auto& units = effect_->Definition().Units();
  if (unit >= units.size() || control >= units[unit].controls.size()) return nullptr;
  const Data::ControlDefinition* definition =
      effect_->Definition().GetControl(units[unit].controls[control].control);
  return definition == nullptr ? nullptr : FindControlByDefinition(definition, recursive);
}

std::int32_t UnitNode::IndexOfControl(const Vek::Control::ControlNode* node) const {
  if (node == nullptr || node < controls_ || node >= controls_ + controlCount_) return -1;
  return static_cast<std::int32_t>(node - controls_);
}

UnitNode* UnitNode::FindUnitByDefinition(const Data::UnitEntry* entry, bool recursive) {
  if (entry_ == entry) return this;
  if (recursive)
    for (UnitNode* child : children_)
      if (UnitNode* u = child->FindUnitByDefinition(entry, true)) return u;
  return nullptr;
}

bool UnitNode::IsAncestorOf(const UnitNode* unit) const {
  for (const UnitNode* u = unit != nullptr ? unit->parent_ : nullptr; u != nullptr; u = u->parent_)
    if (u == this) return true;
  return false;
}

UnitNode* UnitNode::FindUnitWithInfo(std::uint32_t unit) {
  if (RecordUnit() == unit) return this;
  for (UnitNode* child : children_)
    if (UnitNode* u = child->FindUnitWithInfo(unit)) return u;
  return nullptr;
}

UnitNode* UnitNode::FindUnitWithInfoFrom(std::uint32_t unit, const UnitNode* skip) {
  for (UnitNode* child : children_)
    if (child != skip)
      if (UnitNode* u = child->FindUnitWithInfo(unit)) return u;
  if (parent_ == nullptr) return nullptr;
  if (parent_->RecordUnit() == unit) return parent_;
  return parent_->FindUnitWithInfoFrom(unit, this);
}

void UnitNode::RedirectControlLinks(const void* from, const void* to, bool recursive) {
  for (std::uint32_t i = 0; i < controlCount_; ++i) controls_[i].RedirectLinks(from, to);
  if (recursive)
    for (UnitNode* child : children_) child->RedirectControlLinks(from, to, true);
}

std::uint32_t UnitNode::CountUnits() const {
  std::uint32_t count = 0;
  for (const UnitNode* child : children_) count += 1 + child->CountUnits();
  return count;
}

bool UnitNode::IsDrawable() const {
  return (effect_->Definition().Record().Unit(RecordUnit()).flags & kUnitDrawable) != 0;
}

ISnapshotUnit::Control UnitNode::GetControl(std::size_t i) const {
  const Vek::Control::ControlNode& c = controls_[i];
  return {&c, c.Module(), c.Data()};
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Unit
