#include "src/Vfx/Vek/Effect/Effect.h"

#include <algorithm>
#include <cstring>

#include "src/Vfx/Vek/Core/EffectCullingObject.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/Effect/GroupEffect.h"
#include "src/Vfx/Vek/Effect/UnconformableEffect.h"

namespace YORB::Ulka::Engine::Vfx::Vek {

namespace {

constexpr std::uint32_t RoundUp16(std::size_t value) {
  return static_cast<std::uint32_t>((value + 15) / 16 * 16);
}
constexpr std::int32_t kIndexReferenceLimit = 0x10000000;
constexpr std::int32_t kIdReferenceLimit = 0x20000000;
using VekControl::EffectEvent;
using VekControl::EffectEventNumber;

// The effect kinds' own factory: plain effects of the leaf's kind.
class PlainEffectFactory final : public IEffectFactory {
 public:
  BaseUpdatableEffect* Create(std::int32_t type, const Data::BaseLeaf& leaf,
                              IVfxObject::IEffectResolver* resolver, Control::ControlNode* creator) override {
    if (type != kUnconformable && type != kFull) return nullptr;
    return type == kFull ? CreateEffectForLeaf(creator, leaf, resolver)
                         : CreateUnconformableEffectForLeaf(creator, leaf, resolver);
  }
  IGroupEffect* CreateGroup(const Data::BaseLeaf* const* leaves, std::size_t count,
                            IVfxObject::IEffectResolver* resolver) override {
    if (leaves == nullptr || count == 0 || leaves[0] == nullptr) return nullptr;
    auto* group = new GroupEffect(leaves[0]->GetContext());
    for (std::size_t i = 0; i < count; ++i) {
      const Data::BaseLeaf* leaf = leaves[i];
      if (leaf == nullptr || !leaf->IsUsable() || leaf->GetDefinition() == nullptr) continue;
      const std::int32_t type = leaf->GetDefinition()->hasUnits != 0 ? kFull : kUnconformable;
      if (auto* member = static_cast<Effect*>(Create(type, *leaf, resolver, nullptr)))
        group->AddMember(member);
    }
    return group;
  }
};

}  // namespace

Effect::Effect(Context& context, Data::Effect& data, BaseUpdatableEffect* parent, Kind kind)
    : BaseUpdatableEffect(context, parent),
      kind_(kind),
      definition_(&data),
      alive_(std::make_shared<bool>(true)) {
  SetStandingState(EffectState::kInitial);
  SetFrameState(EffectState::kInitial);
  definition_->AddUse();
}

Effect::~Effect() {
  Release();
  *alive_ = false;
}

void Effect::Install(Context& context) {
  Data::UnitLayoutSizes sizes;
  sizes.unitNode = RoundUp16(sizeof(Unit::UnitNode));
  sizes.controlNode = RoundUp16(sizeof(Control::ControlNode));
  sizes.animationPlayer = RoundUp16(sizeof(Graph::AnimationPlayer));
  context.SetUnitLayoutSizes(sizes);
  // Leaves make plain effects unless an adapter installed its own factory.
  if (context.GetEffectFactory() == nullptr) context.SetEffectFactory(std::make_unique<PlainEffectFactory>());
  context.SetRootEffectMaker([](Context& c, Data::Effect& data) -> std::unique_ptr<BaseUpdatableEffect> {
    std::unique_ptr<Effect> root(new Effect(c, data, nullptr, Kind::Full));
    if (!root->Build(nullptr)) return nullptr;
    return root;
  });
  if (context.GetRootEffect() != nullptr) context.RecreateRootEffect();
}

std::unique_ptr<Effect> Effect::MakeOfKind(Context& context, Data::Effect& data, BaseUpdatableEffect* parent,
                                           Kind kind) {
  if (kind == Kind::Unconformable) return std::make_unique<UnconformableEffect>(context, data, parent);
  return std::unique_ptr<Effect>(new Effect(context, data, parent, kind));
}

Effect* Effect::Create(Context& context, Data::Effect& data, BaseUpdatableEffect* parent, Kind kind,
                       std::string* error) {
  if (parent == nullptr) parent = context.GetRootEffect();
  std::unique_ptr<Effect> effect = MakeOfKind(context, data, parent, kind);
  if (!effect->Build(error)) return nullptr;
  effect->TakePrerollFromRoot();
  effect->Register();
  if (auto* p = dynamic_cast<Effect*>(parent); p != nullptr && parent != context.GetRootEffect())
    p->AddChildEffect(effect.get());
  context.RecountLiveEffects();
  return effect.release();
}

Effect* Effect::CreateForLeaf(const Data::BaseLeaf& leaf, BaseUpdatableEffect* parent, Kind kind,
                              std::string* error) {
  return CreateResolved(leaf, parent, kind, nullptr, nullptr, error);
}

Effect* Effect::CreateResolved(const Data::BaseLeaf& leaf, BaseUpdatableEffect* parent, Kind kind,
                               IVfxObject::IEffectResolver* resolver, Control::ControlNode* creator,
                               std::string* error) {
  Data::Effect* data = leaf.GetDefinition();
  if (data == nullptr || leaf.GetLeafUnit() == nullptr || !leaf.IsUsable()) {
    if (error != nullptr) *error = "effect: the leaf is not usable";
    return nullptr;
  }
  Context& context = leaf.GetContext();
  if (parent == nullptr) parent = context.GetRootEffect();
  std::unique_ptr<Effect> effect = MakeOfKind(context, *data, parent, kind);
  effect->leaf_ = &leaf;
  effect->creator = creator;
  if (resolver != nullptr && kind != Kind::Unconformable)
    effect->memoryCategory = static_cast<std::uint8_t>(resolver->GetEffectMemoryCategory());
  // One actor slot per actor id of the leaf (slot numbers are bytes).
  effect->actorSlots_.assign(static_cast<std::size_t>(std::clamp(leaf.GetActorIdCount(), 0, 0xFF)), nullptr);
  if (resolver != nullptr) effect->FillActorSlots(leaf, *resolver);
  if (leaf.GetParentLeaf() != nullptr)
    effect->mergedParameters_ = std::make_unique<Data::LeafParameterStorage>();
  leaf.GetParameters(effect->parameters_, effect->mergedParameters_.get());
  for (const Data::LeafParameter& p : leaf.GetLeafUnit()->parameters) {
    Data::ControlDefinition d;
    d.module = p.module;
    d.id = p.id;
    effect->leafControls_.push_back(d);
  }
  if (!effect->Build(error)) return nullptr;
  effect->TakePrerollFromRoot();
  effect->Register();
  if (auto* p = dynamic_cast<Effect*>(parent); p != nullptr && parent != context.GetRootEffect())
    p->AddChildEffect(effect.get());
  context.RecountLiveEffects();
  return effect.release();
}

std::int32_t Effect::GetSourceInfo() const {
  return leaf_ != nullptr ? leaf_->GetSourceInfo() : 0;
}

const Data::ControlDefinition& Effect::ControlOf(const Data::UnitDefinition& unit,
                                                 const Data::ControlSlot& slot) const {
  if (leaf_ != nullptr && &unit == &leaf_->GetLeafUnit()->unit) return leafControls_[slot.control];
  return definition_->Controls()[slot.control];
}

bool Effect::IsRecordControl(const Data::ControlDefinition& definition) const {
  const auto& controls = definition_->Controls();
  return !controls.empty() && &definition >= controls.data() &&
         &definition < controls.data() + controls.size();
}

void Effect::ApplyParameters() {
  if (root_ == nullptr || parameters_.empty()) return;
  for (std::uint32_t i = 0; i < root_->ControlCount(); ++i) {
    Control::ControlNode* node = root_->ControlAt(i);
    if (node->Module()->functions.parameter == nullptr) continue;
    for (const Data::LeafParameter& p : parameters_)
      if (p.id == node->Definition().id) {
        node->ApplyParameter(p.value);
        break;
      }
  }
}

bool Effect::Build(std::string* error) {
  auto fail = [&](const char* reason) {
    if (error != nullptr) *error = std::string("effect: ") + reason;
    return false;
  };
  const auto& entries = definition_->UnitEntries();
  if (entries.empty() || definition_->hasUnits == 0) return fail("the data has no unit entry");
  rootEntry_ = entries[0];
  if (leaf_ != nullptr) rootEntry_.unit = &leaf_->GetLeafUnit()->unit;
  const Data::UnitDefinition& root = *rootEntry_.unit;
  if (!root.controls.empty() && root.controlOffset < static_cast<std::int32_t>(sizeof(Unit::UnitNode)))
    return fail("the data was laid out for other unit sizes");
  for (const Data::UnitDefinition& unit : definition_->Units())
    if (!unit.controls.empty() && unit.controlOffset < static_cast<std::int32_t>(sizeof(Unit::UnitNode)))
      return fail("the data was laid out for other unit sizes");
  Context::ContextLock lock(GetContext());
  if ((definition_->layerFlags & 1u) != 0) {
    SetState(EffectState::kScreenSpace);
    screenCamera_.reset(new (memoryCategory) Common::Camera::D2Camera());
    if (screenCamera_ == nullptr) return fail("out of memory for the screen camera");
  }
  Unit::BuildError buildError = Unit::BuildError::None;
  root_ = Unit::UnitNode::Build(*this, nullptr, rootEntry_, 0, &buildError);
  if (root_ == nullptr)
    return fail(buildError == Unit::BuildError::OutOfMemory ? "out of memory for the root unit"
                                                            : "a root control did not initialise");
  BindReservedControls();
  ApplyParameters();
  if (root_->SpawnDueChildren(true) != Unit::BuildError::None) return fail("a child due at frame 0 failed");
  return true;
}

std::uint32_t Effect::BindReservedControls() {
  static constexpr std::int16_t kIds[3] = {kMatrixControlId, kRootControlId, kLifeControlId};
  std::uint32_t found = 0;
  for (int i = 0; i < 3; ++i) {
    reserved_[i] = {};
    if (root_ == nullptr) continue;
    if (Control::ControlNode* node = root_->FindControl(static_cast<std::uint16_t>(kIds[i]), false)) {
      reserved_[i] = node->Ref();
      ++found;
    }
  }
  return found;
}

void Effect::Release() {
  if (released_) return;
  released_ = true;
  // Children go first (each leaves this list), then this effect leaves its
  // parent's.
  DestroyChildren([](const Effect&) { return true; });
  if (parentEffect_ != nullptr) {
    std::erase(parentEffect_->childEffects_, this);
    parentEffect_ = nullptr;
  }
  for (IVfxObject::IActor*& actor : actorSlots_) {
    if (actor != nullptr && std::count(actorSlots_.begin(), actorSlots_.end(), actor) == 1)
      actor->RemoveListener(this);
    actor = nullptr;
  }
  SetStandingState(State() | EffectState::kDestroyed);
  {
    Context::ContextLock lock(GetContext());
    drawDestruction_.reset();  // runs the modules' draw-data destructors
    // No queued birth may name a node of the tree, nor an entry this chain.
    GetContext().GetGenesisManager().ResetChains(genesisChains_);
    Unit::UnitNode::Destroy(root_, true);
    root_ = nullptr;
    for (auto& r : reserved_) r = {};
    definition_->RemoveUse();
  }
  NotifyReleased();
}

// ---- events and actors ----

void Effect::SendEvent(const VekControl::EffectEvent& event) {
  if (root_ != nullptr) root_->SendEvent(&event, static_cast<std::uint32_t>(event.number), true);
}

void Effect::FillActorSlots(const Data::BaseLeaf& leaf, IVfxObject::IEffectResolver& resolver) {
  const ActorFinder& finder = GetContext().GetActorFinder();
  if (!finder) return;
  for (std::uint32_t slot = 0; slot < actorSlots_.size(); ++slot) {
    // An entry without id bytes names nothing to look for.
    const std::uint8_t* id = leaf.GetActorId(static_cast<std::int32_t>(slot));
    if (id == nullptr) continue;
    const std::uint32_t owner = resolver.ResolveAttachment(id, 0);
    if (IVfxObject::IActor* actor = owner != 0 ? finder(owner) : nullptr) SetActorSlot(slot, actor, false);
  }
}

bool Effect::SetActorSlot(std::uint32_t slot, IVfxObject::IActor* actor, bool notify) {
  if (slot >= actorSlots_.size()) return false;
  ClearActorSlot(slot, false);
  actorSlots_[slot] = actor;
  if (actor != nullptr) actor->AddListener(this);  // kept once however many slots hold it
  if (notify) SendEvent({static_cast<std::int32_t>(EffectEventNumber::ActorsChanged), 0});
  if (slot == 0 && actor != nullptr) {
    for (std::int32_t k = 0; k < 3; ++k)
      if (actor->HasCapability(k)) actorCapabilities |= static_cast<std::uint16_t>(1u << k);
    drawValueA = actor->GetDrawValueA();
  }
  return true;
}

void Effect::ClearActorSlot(std::uint32_t slot, bool notify) {
  if (slot >= actorSlots_.size() || actorSlots_[slot] == nullptr) return;
  IVfxObject::IActor* old = actorSlots_[slot];
  actorSlots_[slot] = nullptr;
  if (std::find(actorSlots_.begin(), actorSlots_.end(), old) == actorSlots_.end()) old->RemoveListener(this);
  if (slot == 0) actorCapabilities = 0;
  if (notify) SendEvent({static_cast<std::int32_t>(EffectEventNumber::ActorsChanged), 0});
}

void Effect::GrowActorSlots(std::uint32_t count) {
  if (count > 0xFF || count <= actorSlots_.size()) return;
  actorSlots_.resize(count, nullptr);
}

bool Effect::SetActorAt(std::uint32_t slot, IVfxObject::IActor* actor) {
  if (!IsLive()) return false;
  if (slot >= actorSlots_.size()) GrowActorSlots(slot + 1);
  return SetActorSlot(slot, actor, true);
}

void Effect::OnActorReleased(IVfxObject::IActor* actor) {
  bool held = false;
  for (std::uint32_t i = 0; i < actorSlots_.size(); ++i) {
    if (actorSlots_[i] != actor) continue;
    actorSlots_[i] = nullptr;  // the actor is going: no listener removal
    if (i == 0) actorCapabilities = 0;
    held = true;
  }
  if (!held) return;
  SetDrawValueB(0);
  SetDrawValueA(0);
  SendEvent({static_cast<std::int32_t>(EffectEventNumber::ActorsChanged), 0});
}

void Effect::OnDefinitionChanged(const Data::Effect* definition, std::int32_t value, bool recursive) {
  if (definition == definition_) {
    if (root_ != nullptr) root_->ApplyToAnimations(value, true);
    SendEvent({static_cast<std::int32_t>(EffectEventNumber::DefinitionChanged), value});
  }
  if (recursive)
    for (Effect* child : childEffects_) child->OnDefinitionChanged(definition, value, true);
}

void Effect::TakePrerollFromRoot() {
  if (RootControl().module != nullptr) SetPrerollFrames(Control::GetRootCount(RootControl()));
}

bool Effect::TakesPreroll() const {
  return RootControl().module == nullptr || Control::GetRootFlagB(RootControl()) == 0;
}

// ---- child effects ----

void Effect::AddChildEffect(Effect* child) {
  if (child == nullptr || child == this || child->parentEffect_ != nullptr) return;
  child->parentEffect_ = this;
  childEffects_.push_back(child);
}

Effect* Effect::FindChildEffectByCreator(const Control::ControlNode* node) const {
  for (Effect* child : childEffects_) {
    if (child->creator == node) return child;
    if (Effect* found = child->FindChildEffectByCreator(node)) return found;
  }
  return nullptr;
}

void Effect::DestroyChildren(const std::function<bool(const Effect&)>& which) {
  // A destroyed child takes its own children with it and leaves the list.
  for (std::size_t i = 0; i < childEffects_.size();) {
    Effect* child = childEffects_[i];
    if (which(*child)) {
      delete child;
    } else {
      ++i;
    }
  }
}

void Effect::DestroyChildEffectsOf(const Data::BaseLeaf& leaf, bool matchDefinition) {
  DestroyChildren([&](const Effect& c) {
    return c.leaf_ == &leaf || (matchDefinition && c.definition_ == leaf.GetDefinition());
  });
}

void Effect::DestroyChildEffectsWithDefinition(const Data::Effect& definition) {
  DestroyChildren([&](const Effect& c) { return c.definition_ == &definition; });
}

void Effect::ForgetCreator(const Control::ControlNode* node) {
  for (Effect* child : childEffects_)
    if (child->creator == node) child->creator = nullptr;
}

// ---- listeners ----

void Effect::AddListener(IEffectListener* listener) {
  if (listener == nullptr || listeners_.size() >= kMaxListeners) return;
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void Effect::RemoveListener(IEffectListener* listener) {
  std::erase(listeners_, listener);
}

template <class Call>
bool Effect::Broadcast(Call call) {
  const std::shared_ptr<bool> alive = alive_;
  const std::vector<IEffectListener*> copy = listeners_;
  for (IEffectListener* l : copy) {
    if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) continue;
    call(l);
    if (!*alive) return false;  // a listener destroyed the effect
  }
  return true;
}

void Effect::NotifyStarted() {
  Broadcast([this](IEffectListener* l) { l->OnEffectStarted(this); });
}
void Effect::NotifyLoopEnd() {
  Broadcast([this](IEffectListener* l) { l->OnEffectLoopEnd(this); });
}
void Effect::NotifyReleased() {
  Broadcast([this](IEffectListener* l) { l->OnEffectReleased(this); });
}
void Effect::NotifyEnded() {
  Broadcast([this](IEffectListener* l) { l->OnEffectEnded(this); });
}

// ---- owner operations ----

// Play, Pause, Suspend and Resume reach the child effects only when the
// effect itself changed: a child keeps what it was told on its own until its
// parent changes again. The walk is over a copy, as a child told may make or
// destroy effects of its own.
template <class Call>
void Effect::EachChildEffect(Call call) {
  const std::vector<Effect*> children = childEffects_;
  for (Effect* child : children)
    if (std::find(childEffects_.begin(), childEffects_.end(), child) != childEffects_.end()) call(*child);
}

void Effect::Play() {
  if (!IsLive() || IsFinished()) return;
  if ((FrameState() & EffectState::kPlaying) != 0) return;
  SetState(EffectState::kPlaying);
  EachChildEffect([](Effect& child) { child.Play(); });
}

void Effect::Pause() {
  if (!IsLive() || (FrameState() & EffectState::kTakenOut) != 0) return;
  Context::ContextLock lock(GetContext());
  if ((FrameState() & EffectState::kPlaying) == 0) return;
  ClearState(EffectState::kPlaying);
  EachChildEffect([](Effect& child) { child.Pause(); });
}

void Effect::Kill(bool releaseNow) {
  if ((FrameState() & EffectState::kKilled) != 0) return;
  {
    Context::ContextLock lock(GetContext());
    SetState(EffectState::kKilled);
    GetContext().TakeOut(this, true);
    ClearState(EffectState::kAlive);
  }
  if (!releaseNow) return;
  // Inside the effect's own unit walk (a listener of a loop end) the tree
  // goes at the end of the frame instead.
  if (inUnitWalk_)
    SetState(EffectState::kTreeReleased);
  else
    ReleaseTree(false);
}

void Effect::Suspend() {
  if (!IsLive()) return;
  Context::ContextLock lock(GetContext());
  if ((FrameState() & EffectState::kSuspended) != 0) return;
  SetState(EffectState::kSuspended);
  if (IsListed(static_cast<int>(EffectList::Running))) GetContext().MoveToWaiting(this, true);
  EachChildEffect([](Effect& child) { child.Suspend(); });
}

void Effect::Resume() {
  if (!IsLive() || (FrameState() & EffectState::kSuspended) == 0) return;
  ClearState(EffectState::kSuspended);
  EachChildEffect([](Effect& child) { child.Resume(); });
}

void Effect::AddRemainingFrames(std::int64_t ticks) {
  if (IsLive()) remainingFrames += ticks;
}

void Effect::ResetRemainingFrames() {
  if (!IsLive()) return;
  delayFrames = 0;
  const std::int64_t life = definition_ != nullptr ? definition_->lifeExtra : 0;
  remainingFrames = life == 0 ? 0 : std::max<std::int64_t>(life - elapsed, 0);
}

void Effect::Delay(std::int64_t ticks) {
  if (!IsLive() || kind_ == Kind::Unconformable) return;  // the unconformable kind has no delay
  delayFrames += ticks;
  if (delayFrames > 0 && IsListed(static_cast<int>(EffectList::Running))) {
    GetContext().MoveToWaiting(this, true);
    requestedVisibleMask |= VisibilityMask::kNotStarted;
    // Restarted when the delay has passed (StartClock shows it again);
    // without this the effect ran on hidden until a Reset.
    SetState(EffectState::kStartPending);
  }
}

void Effect::RequestEnd(std::uint32_t mask) {
  if (!IsLive()) return;
  const bool first = (endRequest & 1u) == 0 && (mask & 1u) != 0;
  endRequest |= mask;
  if (first) {
    SetState(EffectState::kEnding);
    elapsed = 0;
  }
}

void Effect::SetSpeed(float value) {
  if (!IsLive()) return;
  speed = value;
  if (value != 1.0f)
    SetStandingState(State() | EffectState::kSpeedScaled);
  else
    SetStandingState(State() & ~EffectState::kSpeedScaled);
}

void Effect::SetVisible(bool visible) {
  if (!IsLive()) return;
  if (visible)
    requestedVisibleMask &= static_cast<std::uint16_t>(~VisibilityMask::kHidden);
  else
    requestedVisibleMask |= VisibilityMask::kHidden;
}

void Effect::SetLifeVisible(bool visible) {
  if (visible)
    requestedVisibleMask &= static_cast<std::uint16_t>(~VisibilityMask::kLife);
  else
    requestedVisibleMask |= VisibilityMask::kLife;
  visibleMask = requestedVisibleMask;
  CommitVisibility();
}

void Effect::FadeOut(std::int64_t ticks) {
  if (!IsLive()) return;
  SetState(EffectState::kEnding);
  elapsed = 0;
  Control::SetLifeFrame(LifeControl(), 0.0f);
  Control::SetLifeLength(LifeControl(), static_cast<float>(ticks));
  Control::SetLifeMode(LifeControl(), 2);
}

void Effect::ClearBeyondLife(bool keep) {
  if (!keep) SetFrameState(FrameState() & ~EffectState::kBeyondLife);
}

void Effect::SetVisibilityBits(bool set, std::uint16_t bits) {
  if (set) {
    requestedVisibleMask |= bits;
    visibleMask |= bits;
  } else {
    requestedVisibleMask &= static_cast<std::uint16_t>(~bits);
    visibleMask &= static_cast<std::uint16_t>(~bits);
  }
  CommitVisibility();
}

void Effect::RequestVisibilityBits(bool set, std::uint16_t bits) {
  if (set)
    requestedVisibleMask |= bits;
  else
    requestedVisibleMask &= static_cast<std::uint16_t>(~bits);
  // The life and end bits show at once; the others wait for the next frame.
  if ((bits & (VisibilityMask::kLife | VisibilityMask::kEnd)) != 0) {
    visibleMask = requestedVisibleMask;
    CommitVisibility();
  }
}

void Effect::SetAutoReplay(bool on) {
  if (on)
    SetState(EffectState::kAutoReplay);
  else
    ClearState(EffectState::kAutoReplay);
}

bool Effect::IsPlaying() const {
  if (kind_ == Kind::Unconformable) return (FrameState() & EffectState::kPlaying) != 0;
  return ((State() | FrameState()) & EffectState::kPlaying) != 0;
}

std::uint8_t Effect::SetControlValue(const char* name, std::intptr_t a, std::intptr_t b) {
  if (!IsLive()) return 0;
  Control::ControlNode* node = FindControlByName(name);
  return node == nullptr ? 0 : node->SetValue(a, b);
}

// ---- lookups and exclusive slots ----

Control::ControlNode* Effect::FindControl(std::int32_t id) {
  return root_ == nullptr ? nullptr : root_->FindControl(id, true);
}

Control::ControlNode* Effect::FindControlByIndex(std::int32_t index) {
  return root_ == nullptr ? nullptr : root_->FindControlByIndex(index, true);
}

Control::ControlNode* Effect::FindControlByName(const char* name) {
  if (root_ == nullptr) return nullptr;
  const std::int32_t number = definition_->FindNameNumber(name);
  if (number < 0) return nullptr;
  if (number < kIndexReferenceLimit) return root_->FindControlByIndex(number, true);
  if (number < kIdReferenceLimit) return root_->FindControl(number & 0xFFFF, true);
  return nullptr;
}

bool Effect::LinkControl(const char* name, Effect& other, std::int32_t id) {
  Control::ControlNode* mine = FindControlByName(name);
  Control::ControlNode* theirs = other.FindControl(id);
  return mine != nullptr && theirs != nullptr && mine->TakeOver(*theirs);
}

std::uint8_t Effect::AcquireExclusiveSlot(Control::ControlNode* node) {
  for (int i = 0; i < kExclusiveSlotCount; ++i)
    if (exclusiveSlots_[i] == nullptr) {
      exclusiveSlots_[i] = node;
      return static_cast<std::uint8_t>(i);
    }
  return kNoSlot;
}

void Effect::FreeExclusiveSlot(std::uint8_t slot) {
  if (slot < kExclusiveSlotCount) exclusiveSlots_[slot] = nullptr;
}

// ---- unit lists ----

void Effect::AddUnitToList(UnitList list, Unit::UnitNode* unit) {
  auto& units = unitLists_[static_cast<int>(list)];
  if (std::find(units.begin(), units.end(), unit) != units.end()) return;
  Unit::UnitNode* parent = unit->GetParent();
  const auto insertAfter = [&units](Unit::UnitNode* at, Unit::UnitNode* u) {
    const auto it = std::find(units.begin(), units.end(), at);
    if (it == units.end() || it + 1 == units.end())
      units.push_back(u);
    else
      units.insert(it + 1, u);
  };
  switch (list) {
    case UnitList::Active: {
      if (parent != nullptr) {
        parent->linkedChildren.push_back(unit);
        unit->SetLinkParent(parent);
      }
      if (parent != nullptr && parent != root_)
        unit->flags |= Unit::UnitFlags::kNotRootChild;
      else
        unit->flags &= ~Unit::UnitFlags::kNotRootChild;
      if (unit->HasGenesisWork()) unitLists_[static_cast<int>(UnitList::Genesis)].push_back(unit);
      if (parent == nullptr || parent == root_)
        units.insert(units.begin(), unit);
      else
        insertAfter(parent, unit);
      return;
    }
    case UnitList::Prepare:
      if (!IsListed(static_cast<int>(EffectList::Prepare)))
        GetContext().InsertOrdered(static_cast<int>(EffectList::Prepare), this, true);
      units.insert(units.begin(), unit);
      return;
    default:
      if (parent == nullptr)
        units.insert(units.begin(), unit);
      else
        insertAfter(FindListedAncestor(list, unit), unit);
      return;
  }
}

void Effect::RemoveUnitFromList(UnitList list, Unit::UnitNode* unit) {
  auto& units = unitLists_[static_cast<int>(list)];
  if (list == UnitList::Active) {
    const auto it = std::find(units.begin(), units.end(), unit);
    if (it != units.end() && (unit->flags & Unit::UnitFlags::kNotRootChild) == 0 && it + 1 != units.end())
      (*(it + 1))->flags &= ~Unit::UnitFlags::kNotRootChild;
    if (Unit::UnitNode* up = unit->linkParent; up != nullptr) {
      std::erase(up->linkedChildren, unit);
      unit->linkParent = nullptr;
      for (Unit::UnitNode* linked : unit->linkedChildren) {
        linked->SetLinkParent(up);
        up->linkedChildren.push_back(linked);
      }
      unit->linkedChildren.clear();
    }
    std::erase(unitLists_[static_cast<int>(UnitList::Genesis)], unit);
  }
  std::erase(units, unit);
}

void Effect::RemoveUnitFromLists(Unit::UnitNode* unit) {
  RemoveUnitFromList(UnitList::Active, unit);
  // Units still linked here (a unit that left the active list keeps none)
  // lose their link.
  for (Unit::UnitNode* linked : unit->linkedChildren) linked->SetLinkParent(nullptr);
  unit->linkedChildren.clear();
  for (auto& units : unitLists_) std::erase(units, unit);
  std::erase(drawOrder_, unit);
}

bool Effect::IsUnitInList(UnitList list, const Unit::UnitNode* unit) const {
  const auto& units = unitLists_[static_cast<int>(list)];
  return std::find(units.begin(), units.end(), unit) != units.end();
}

Unit::UnitNode* Effect::FindListedAncestor(UnitList list, const Unit::UnitNode* unit) const {
  if (unit == nullptr || unit->GetParent() == nullptr) return nullptr;
  Unit::UnitNode* top = nullptr;
  for (Unit::UnitNode* a = unit->GetParent(); a != nullptr; a = a->GetParent()) {
    if (IsUnitInList(list, a)) return a;
    top = a;
  }
  return top;
}

void Effect::InsertDrawOrder(Unit::UnitNode* unit) {
  // Before the first unit of greater priority: equal priorities keep the
  // order in which they were built.
  const auto at = std::find_if(drawOrder_.begin(), drawOrder_.end(), [unit](const Unit::UnitNode* u) {
    return u->drawPriority > unit->drawPriority;
  });
  drawOrder_.insert(at, unit);
}

void Effect::RegisterDrawables() {
  if (kind_ == Kind::Unconformable || (FrameState() & EffectState::kDrawablesRegistered) != 0) return;
  SetState(EffectState::kDrawablesRegistered);
  IUnitDrawableFactory* factory = GetContext().GetUnitDrawableFactory();
  if (factory == nullptr) return;
  for (Unit::UnitNode* unit : drawOrder_) {
    if (unit->drawable == nullptr) continue;
    factory->SetRegistered(*unit->drawable, true);
    // A unit lit while unregistered gets its light again.
    if ((unit->flags & Unit::UnitFlags::kDrawableParameters) != 0) unit->PushDrawableParameterA(true);
  }
}

void Effect::UnregisterDrawables() {
  if (kind_ == Kind::Unconformable || (FrameState() & EffectState::kDrawablesRegistered) == 0) return;
  ClearState(EffectState::kDrawablesRegistered);
  IUnitDrawableFactory* factory = GetContext().GetUnitDrawableFactory();
  if (factory == nullptr) return;
  for (Unit::UnitNode* unit : drawOrder_)
    if (unit->drawable != nullptr) factory->SetRegistered(*unit->drawable, false);
}

namespace {

template <class Units>
std::uint32_t ListUnitDrawables(const Units& units, IVfxObject::IDrawableObject** out, std::uint32_t capacity,
                                std::uint32_t skip) {
  std::uint32_t written = 0;
  std::uint32_t seen = 0;
  for (Unit::UnitNode* unit : units) {
    if (written >= capacity) break;
    if (unit->drawable == nullptr) continue;
    if (seen++ < skip) continue;
    out[written++] = unit->drawable;
  }
  return written;
}

}  // namespace

std::uint32_t Effect::ListDrawables(IVfxObject::IDrawableObject** out, std::uint32_t capacity,
                                    std::uint32_t skip) const {
  if (kind_ == Kind::Unconformable || (FrameState() & EffectState::kDrawablesRegistered) != 0 ||
      out == nullptr)
    return 0;
  return ListUnitDrawables(drawOrder_, out, capacity, skip);
}

std::uint32_t Effect::ListDrawablesReverse(IVfxObject::IDrawableObject** out, std::uint32_t capacity,
                                           std::uint32_t skip) const {
  if (kind_ == Kind::Unconformable || (FrameState() & EffectState::kDrawablesRegistered) != 0 ||
      out == nullptr)
    return 0;
  struct Reversed {
    const std::vector<Unit::UnitNode*>& units;
    auto begin() const { return units.rbegin(); }
    auto end() const { return units.rend(); }
  };
  return ListUnitDrawables(Reversed{drawOrder_}, out, capacity, skip);
}

std::uint32_t Effect::CountUnits() const {
  return root_ == nullptr ? 0 : root_->CountUnits();
}

namespace {

// Depth first, root first: the unit at `index` counting down through `left`.
Unit::UnitNode* FindInOrder(Unit::UnitNode* unit, std::uint32_t& left) {
  if (left == 0) return unit;
  --left;
  for (Unit::UnitNode* child : unit->Children())
    if (Unit::UnitNode* found = FindInOrder(child, left)) return found;
  return nullptr;
}

bool IndexInOrder(const Unit::UnitNode* unit, const Unit::UnitNode* wanted, std::int32_t& index) {
  if (unit == wanted) return true;
  ++index;
  for (const Unit::UnitNode* child : unit->Children())
    if (IndexInOrder(child, wanted, index)) return true;
  return false;
}

}  // namespace

Unit::UnitNode* Effect::FindUnitByIndex(std::uint32_t index) const {
  if (root_ == nullptr) return nullptr;
  std::uint32_t left = index;
  return FindInOrder(root_, left);
}

std::int32_t Effect::IndexOfUnit(const Unit::UnitNode* unit) const {
  if (root_ == nullptr || unit == nullptr) return -1;
  std::int32_t index = 0;
  return IndexInOrder(root_, unit, index) ? index : -1;
}

std::size_t Effect::UnitMemorySize(const Unit::UnitNode& unit, bool subtree) const {
  std::size_t size = std::max<std::size_t>(unit.Entry().unit->instanceSize, sizeof(Unit::UnitNode));
  for (std::uint32_t i = 0; i < unit.ControlCount(); ++i) size += unit.ControlAt(i)->allocatedBytes;
  if (subtree)
    for (const Unit::UnitNode* child : unit.Children()) size += UnitMemorySize(*child, true) + 1;
  return size;
}

std::size_t Effect::MemorySize() const {
  const std::size_t tree = root_ != nullptr ? UnitMemorySize(*root_, true) : 0;
  return tree + sizeof(BaseUpdatableEffect);
}

// ---- frame ----

void Effect::BeginFrame() {
  previousState = FrameState();
  const std::uint32_t standing = State() & ~(EffectState::kSkipThisFrame | EffectState::kBeyondLife);
  SetStandingState(standing);
  std::uint32_t frame = standing & EffectState::kFrameMask;
  // An effect that culls (every effect but a context's root) is past the
  // part of its life that must run once it has outlived its data's longest
  // endless loop and last first-level birth: an effect on a draw layer may
  // then skip its frames.
  if (GetCullingObject() != nullptr && definition_->lifeExtra < elapsed) frame |= EffectState::kBeyondLife;
  SetFrameState(frame);
  visibleMask = requestedVisibleMask;
  alphaSum = 0.0f;
}

bool Effect::IsAlive() {
  if ((endRequest & 1u) != 0 && elapsed > kEndRequestLimit) return false;
  if (LifeControl().module != nullptr) return Control::GetControlAnswer(LifeControl()) != 0;
  // Without a life control the effect lives while its tree does.
  return root_ != nullptr && (!root_->IsEnded() || root_->HasLiveDescendants());
}

UpdateResult Effect::Update(std::int64_t ticks) {
  if (root_ == nullptr) return UpdateResult::Running;
  std::int64_t frames = ticks;
  if (kind_ == Kind::Unconformable) {
    if ((FrameState() & EffectState::kPlaying) == 0) return UpdateResult::Running;
  } else if ((FrameState() & EffectState::kSpeedScaled) != 0 &&
             (FrameState() & EffectState::kFastForwarding) == 0) {
    frames = static_cast<std::int64_t>(static_cast<double>(speed) * static_cast<double>(ticks));
  }
  elapsed += frames;
  if (kind_ == Kind::Full) lastAdvance = frames;
  // Frames run before the effect was seen count against its pre-roll.
  if (GetPrerollFrames() > 0) SetPrerollFrames(GetPrerollFrames() - frames);
  root_->AdvanceTime(frames, false);
  root_->UpdateControls(frames);
  RunRootPostUpdate(true);
  if (IsAlive()) return UpdateResult::Running;
  Pause();
  SetState(EffectState::kEnded);
  return UpdateResult::Ended;
}

UpdateResult Effect::UpdateUnits() {
  // This frame's update is done; births below ask for the next one.
  SetStandingState(State() & ~EffectState::kMustUpdate);
  if (kind_ == Kind::Unconformable || root_ == nullptr) return UpdateResult::Running;
  inUnitWalk_ = true;
  bool failed = false;
  // Ending moves units from the active list: walk a copy.
  const std::vector<Unit::UnitNode*> active = UnitsIn(UnitList::Active);
  for (Unit::UnitNode* unit : active) {
    if (!IsUnitInList(UnitList::Active, unit)) continue;
    const Unit::AdvanceResult r = unit->AdvanceTime(lastAdvance, true);
    if (r == Unit::AdvanceResult::Running) {
      unit->UpdateControls(lastAdvance);
      if ((unit->killRequest & 1u) != 0) {
        unit->killRequest &= static_cast<std::uint8_t>(~1u);
        unit->MarkEnded(true);
      } else if (!unit->RunUnitDeferredBirths(lastAdvance, false)) {
        unit->MarkEnded(true);
        failed = true;
      }
    } else {
      unit->MarkEnded(true);
      if (r == Unit::AdvanceResult::BirthFailed) failed = true;
    }
  }
  UpdateResult result = failed ? UpdateResult::Failed : StartNewUnits();
  if (result != UpdateResult::Failed) EndUpdate();
  inUnitWalk_ = false;
  return result;
}

void Effect::EndUpdate() {
  if (kind_ == Kind::Unconformable) return;
  Context::ContextLock lock(GetContext());
  GetContext().GetGenesisManager().ResetChains(genesisChains_);
}

UpdateResult Effect::StartNewUnits() {
  const std::vector<Unit::UnitNode*> pending = UnitsIn(UnitList::Pending);
  for (Unit::UnitNode* unit : pending) {
    if ((unit->flags & Unit::UnitFlags::kNew) == 0) continue;
    unit->flags &= ~Unit::UnitFlags::kNew;
    const std::int64_t offset = unit->lastAdvance;
    unit->AdvanceAnimations(0, 0);  // evaluated at time 0 first
    unit->UpdateControls(0);
    if (unit->clock != 0 && unit->AdvanceTime(0, true) != Unit::AdvanceResult::Running)
      return UpdateResult::Failed;
    if (unit->HasGenesisWork()) {
      unit->AdvanceAnimationsLocked(offset, unit->clock);
      if (!unit->RunUnitDeferredBirths(offset, true)) return UpdateResult::Failed;
    }
    unit->AdvanceAnimations(offset, unit->clock);
    const Unit::AdvanceResult r = unit->AdvanceTime(offset, true);
    if (r == Unit::AdvanceResult::BirthFailed) return UpdateResult::Failed;
    if (r == Unit::AdvanceResult::Ended) unit->flags |= Unit::UnitFlags::kEnded;
    unit->UpdateControls(offset);
    if (!unit->IsEnded() && !unit->RunUnitDeferredBirths(0, false)) return UpdateResult::Failed;
    if (!unit->IsEnded()) {
      Context::ContextLock lock(GetContext());
      RemoveUnitFromList(UnitList::Pending, unit);
      AddUnitToList(UnitList::Active, unit);
    }
  }
  // Units born while starting (a child due at its parent's first frame)
  // start in the same update.
  for (Unit::UnitNode* unit : UnitsIn(UnitList::Pending))
    if ((unit->flags & Unit::UnitFlags::kNew) != 0) return StartNewUnits();
  return UpdateResult::Running;
}

void Effect::AdvanceUnitAnimations() {
  if (kind_ == Kind::Unconformable) return;
  for (Unit::UnitNode* unit : UnitsIn(UnitList::Active))
    unit->AdvanceAnimations(lastAdvance, unit->clock + unit->ScaleFrames(lastAdvance));
}

bool Effect::HasGenesisNodes() const {
  if (kind_ == Kind::Unconformable) return false;
  return !UnitsIn(UnitList::Genesis).empty();
}

void Effect::AdvanceGenesis(std::int64_t) {
  if (kind_ == Kind::Unconformable) return;
  for (Unit::UnitNode* unit : UnitsIn(UnitList::Genesis)) {
    unit->AdvanceAnimationsLocked(lastAdvance, unit->clock + unit->ScaleFrames(lastAdvance));
    unit->RunUnitDeferredBirths(lastAdvance, true);
  }
}

void Effect::SpawnTargetOfEffect::RequestSpawn(unsigned bufferIndex, std::int32_t ticks, void* curveData) {
  Context::ContextLock lock(effect_.GetContext());
  effect_.GetContext().GetGenesisManager().RequestSpawn(bufferIndex, effect_.genesisChains_, ticks,
                                                        curveData);
}

void Effect::RunPostUpdate() {
  for (Unit::UnitNode* unit : UnitsIn(UnitList::Active)) unit->RunPostUpdate();
}

void Effect::RunRootPostUpdate(bool accumulate) {
  if (root_ == nullptr) return;
  root_->RunPostUpdate();
  if (!accumulate) return;
  if (RootControl().module == nullptr) {
    alphaSum += 1.0f;
    return;
  }
  const auto* colour =
      reinterpret_cast<const float*>(static_cast<std::intptr_t>(Control::GetRootState(RootControl())));
  alphaSum += colour == nullptr ? 1.0f : colour[3];
}

void Effect::SpawnDueUnits() {
  if (root_ == nullptr || kind_ == Kind::Unconformable) return;
  if (root_->SpawnDueChildren(false) == Unit::BuildError::None) return;
  ReleaseTree(false);
  Pause();
  SetState(EffectState::kEnded);
}

void Effect::DecideSkip() {
  if (definition_->drawLayerKind == 0 || (FrameState() & EffectState::kEnding) != 0) return;
  if ((FrameState() & EffectState::kBeyondLife) != 0 || alphaSum == 0.0f)
    SetState(EffectState::kSkipThisFrame);
}

void Effect::RefreshBounds() {
  EffectCullingObject* object = GetCullingObject();
  if (object == nullptr) return;
  Math::Matrix world;
  std::memcpy(&world.m[0][0], Control::GetWorldMatrix(MatrixControl()), sizeof(world.m));
  object->SetMatrix(world);
  const Data::Effect& data = *definition_;
  object->SetBounds(Math::Vector{data.boxMin[0], data.boxMin[1], data.boxMin[2], 1.0f},
                    Math::Vector{data.boxMax[0], data.boxMax[1], data.boxMax[2], 1.0f});
}

bool Effect::GetProjectionBounds(Math::AABB& box, Math::Matrix& world) const {
  std::memcpy(&world.m[0][0], Control::GetWorldMatrix(MatrixControl()), sizeof(world.m));
  const Data::Effect& data = *definition_;
  box.min = Math::VectorA(data.boxMin[0], data.boxMin[1], data.boxMin[2], 1.0f);
  box.max = Math::VectorA(data.boxMax[0], data.boxMax[1], data.boxMax[2], 1.0f);
  return true;
}

void Effect::SetScreenPosition(const Math::Vector& position) {
  SetState(EffectState::kScreenPositionSet);
  screenPosition_ = position;
  if (IsScreenSpace()) UpdateScreenCamera();
}

void Effect::SetScreenOffset(const Math::Vector& offset) {
  screenOffset_ = offset;
  if (IsScreenSpace()) UpdateScreenCamera();
}

void Effect::UpdateScreenCamera() {
  if (screenCamera_ == nullptr) return;
  screenCamera_->SetScreenOffset(screenPosition_.x + screenOffset_.x, screenPosition_.y + screenOffset_.y);
  screenCamera_->Update();
}

void Effect::RollbackFrame() {
  elapsed -= lastAdvance;
  lastAdvance = 0;
  if (root_ != nullptr) {
    root_->clock -= root_->lastAdvance;
    root_->lastAdvance = 0;
  }
}

void Effect::CommitVisibility() {
  const bool wasZero = previousVisibleMask == 0;
  const bool isZero = visibleMask == 0;
  previousVisibleMask = visibleMask;
  if (wasZero != isZero && root_ != nullptr) {
    SendEvent({static_cast<std::int32_t>(EffectEventNumber::Visibility), isZero ? 0 : 1});
  }
}

void Effect::RefreshWhileWaiting() {
  BeginFrame();
  CommitVisibility();
}

void Effect::MarkStarted() {
  if (((State() | FrameState()) & EffectState::kStarted) != 0) return;
  SetState(EffectState::kStarted);
  NotifyStarted();
}

void Effect::StartClock(std::int64_t elapsedTicks) {
  elapsed = elapsedTicks;
  if (root_ != nullptr) {
    root_->clock = elapsedTicks;
    root_->flags &= ~Unit::UnitFlags::kNew;
  }
  visibleMask &= static_cast<std::uint16_t>(~VisibilityMask::kNotStarted);
  requestedVisibleMask &= static_cast<std::uint16_t>(~VisibilityMask::kNotStarted);
}

void Effect::ReleaseTree(bool all) {
  if (!all && (FrameState() & EffectState::kTreeReleased) != 0) return;
  SetState(EffectState::kTreeReleased);
  Context::ContextLock lock(GetContext());
  if (root_ == nullptr) return;
  std::unique_ptr<Unit::DrawDestructorBlock> block;
  if (!all) {
    root_->CanRelease(true);
    std::vector<const Unit::ISnapshotUnit*> roots(root_->Children().begin(), root_->Children().end());
    Manager* manager = GetContext().GetManager();
    if (manager != nullptr && manager->GetTemporalBuffer() != nullptr &&
        Unit::SnapshotSize(roots) < manager->GetTemporalBufferSize())
      block = std::make_unique<Unit::DrawDestructorBlock>(roots, manager->GetTemporalBuffer(),
                                                          manager->GetTemporalBufferSize());
  } else {
    drawDestruction_.reset();
  }
  root_->ReleaseChildren(all);
  root_->nextBirth = -1;
  if (block != nullptr && block->IsComplete()) {
    auto list = std::make_unique<Unit::DrawDestructorList>(*block);
    if (list->IsComplete()) drawDestruction_ = std::move(list);
  }
  if (all) ClearState(EffectState::kTreeReleased);
}

void Effect::ReleaseEndedUnits() {
  Context::ContextLock lock(GetContext());
  for (bool again = true; again;) {
    again = false;
    for (Unit::UnitNode* unit : UnitsIn(UnitList::Pending)) {
      if (!unit->IsEnded() || unit->HasLiveDescendants()) continue;
      Unit::UnitNode::Destroy(unit, true);  // leaves the lists: walk again
      again = true;
      break;
    }
  }
}

void Effect::Draw(IBoundsDrawer* drawer, bool forceBounds) {
  if (drawer != nullptr) {
    const Data::Effect& data = *definition_;
    const Math::Vector min{data.boxMin[0], data.boxMin[1], data.boxMin[2], 1.0f};
    const Math::Vector max{data.boxMax[0], data.boxMax[1], data.boxMax[2], 1.0f};
    Math::Matrix world;
    std::memcpy(&world.m[0][0], Control::GetWorldMatrix(MatrixControl()), sizeof(world.m));
    const bool full = kind_ == Kind::Full;
    if (forceBounds || (full && data.screenOption != 0))
      drawer->DrawBox(min, max, world, Math::Vector{1.0f, 1.0f, 1.0f, 1.0f});
    if (full && (FrameState() & EffectState::kDebugBoundsA) != 0)
      drawer->DrawBox(min, max, world, Math::Vector{1.0f, 1.0f, 0.0f, 1.0f});
    else if (full && (FrameState() & EffectState::kDebugBoundsB) != 0)
      drawer->DrawBox(min, max, world, Math::Vector{0.0f, 1.0f, 0.0f, 1.0f});
  }
  if (kind_ == Kind::Full && root_ != nullptr) root_->PrepareDrawing();
  for (Effect* child : childEffects_) child->Draw(drawer, forceBounds);
}

bool Effect::PrepareUnits() {
  if (kind_ == Kind::Unconformable) return false;
  auto& units = unitLists_[static_cast<int>(UnitList::Prepare)];
  if (units.empty()) return true;
  SetState(EffectState::kPrepared);
  bool ok = true;
  for (Unit::UnitNode* unit : units)
    if (!unit->PrepareControls()) ok = false;
  units.clear();
  return ok;
}

void Effect::Reset(bool immediate) {
  if (root_ != nullptr) {
    Context::ContextLock lock(GetContext());
    root_->ReleaseChildren(true);
    root_->RestartSchedule();
    root_->clock = 0;
  }
  endRequest = 0;
  std::uint32_t state =
      (FrameState() & EffectState::kResetMask) | EffectState::kMustUpdate | EffectState::kStartPending;
  if (immediate) state |= EffectState::kPlaying;
  // A replayed effect that ended was taken out of the running lists; only a
  // killed one stays out.
  if ((state & EffectState::kKilled) == 0) state &= ~EffectState::kTakenOut;
  SetStandingState(state);
  SetFrameState(state);
  const auto mask = static_cast<std::uint16_t>((visibleMask & VisibilityMask::kHidden) |
                                               (immediate ? 0 : VisibilityMask::kNotStarted));
  visibleMask = requestedVisibleMask = mask;
  elapsed = 0;
  lastAdvance = 0;
  if (root_ != nullptr) root_->ReinitialiseControls();
  ApplyParameters();
  if (!immediate) {
    GetContext().MoveToWaiting(this, true);
  } else {
    std::shared_ptr<bool> alive = alive_;
    NotifyStarted();
    if (!*alive) return;
    Update(0);
  }
  const bool ok = root_ == nullptr || root_->SpawnDueChildren(true) == Unit::BuildError::None;
  if (!immediate && ok) Play();
}

Effect* CreateEffect(BaseUpdatableEffect* parent, Control::ControlNode* creator, const Data::BaseLeaf& leaf,
                     IVfxObject::IEffectResolver* resolver) {
  return Effect::CreateResolved(leaf, parent, Effect::Kind::Full, resolver, creator);
}

Effect* CreateEffectForLeaf(Control::ControlNode* creator, const Data::BaseLeaf& leaf,
                            IVfxObject::IEffectResolver* resolver) {
  return CreateEffect(nullptr, creator, leaf, resolver);
}

Effect* CreateUnconformableEffect(BaseUpdatableEffect* parent, Control::ControlNode* creator,
                                  const Data::BaseLeaf& leaf, IVfxObject::IEffectResolver* resolver) {
  return Effect::CreateResolved(leaf, parent, Effect::Kind::Unconformable, resolver, creator);
}

Effect* CreateUnconformableEffectForLeaf(Control::ControlNode* creator, const Data::BaseLeaf& leaf,
                                         IVfxObject::IEffectResolver* resolver) {
  return CreateUnconformableEffect(nullptr, creator, leaf, resolver);
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek
