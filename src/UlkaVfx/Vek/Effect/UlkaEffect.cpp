#include "src/UlkaVfx/Vek/Effect/UlkaEffect.h"

#include <cstdint>
#include <limits>
#include <mutex>
#include <unordered_map>

#include "src/UlkaVfx/Vek/Effect/EffectDrawSettings.h"
#include "src/Vfx/Common/MathConstants.h"
#include "src/Vfx/IVfxObject/IEffectResolver.h"
#include "src/Vfx/Vek/Core/ControlCommands.h"
#include "src/Vfx/Vek/Core/DataLeaf.h"

namespace YORB::Ulka::Engine::UlkaVfx::Vek {
namespace {

namespace VV = Vfx::Vek;
namespace Cmd = Vfx::Vek::Control;
using EngineListener = Common::ISceneObject::IEffectListener;

static_assert(sizeof(Math::Matrix) == 16 * sizeof(float), "the commands answer 16 floats");
static_assert(sizeof(Math::Vector) == 4 * sizeof(float), "the commands answer 4 floats");

const Math::Matrix* AsMatrix(const float* m) {
  return reinterpret_cast<const Math::Matrix*>(m);
}
const Math::Vector* AsVector(const float* v) {
  return reinterpret_cast<const Math::Vector*>(v);
}

// Which wrapper stands for which effects-engine effect. The wrappers sit
// beside the engine's effects (the engine builds and owns them), so the
// conversion is a lookup; effects are made and destroyed on the scene thread
// and the context passes' threads read it.
class WrapperIndex {
 public:
  void Add(const VV::BaseUpdatableEffect* effect, Common::ISceneObject::IEffect* wrapper) {
    std::lock_guard lock(mutex_);
    index_[effect] = wrapper;
  }
  void Remove(const VV::BaseUpdatableEffect* effect) {
    std::lock_guard lock(mutex_);
    index_.erase(effect);
  }
  Common::ISceneObject::IEffect* Find(const VV::BaseUpdatableEffect* effect) {
    std::lock_guard lock(mutex_);
    const auto it = index_.find(effect);
    return it == index_.end() ? nullptr : it->second;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<const VV::BaseUpdatableEffect*, Common::ISceneObject::IEffect*> index_;
};

WrapperIndex& Wrappers() {
  static WrapperIndex index;
  return index;
}

// Tells each listener of the snapshot still registered; stops once a listener
// destroyed the wrapper. False then.
template <class Call>
bool Deliver(const EngineListenerList& live, const std::shared_ptr<bool>& alive, Call call) {
  const std::vector<EngineListener*> snapshot = live.Snapshot();
  const std::shared_ptr<bool> token = alive;
  for (EngineListener* l : snapshot) {
    if (!live.Contains(l)) continue;
    call(l);
    if (!*token) return false;
  }
  return true;
}

std::uint8_t CategoryOf(Vfx::IVfxObject::IEffectResolver* resolver) {
  return resolver != nullptr ? static_cast<std::uint8_t>(resolver->GetEffectMemoryCategory())
                             : VV::Effect::kDefaultCategory;
}

}  // namespace

// ---- single effects ----

UlkaSingleEffect::UlkaSingleEffect(VekEffect* effect)
    : effect_(effect), alive_(std::make_shared<bool>(true)) {
  // First listener: the engine listeners hear each event before the
  // effect's other listeners.
  effect_->AddListener(this);
  Wrappers().Add(effect_, this);
}

UlkaSingleEffect::~UlkaSingleEffect() {
  destroying_ = true;
  // The effect's release reaches the engine listeners while the wrapper is
  // whole (OnEffectReleased below forgets the effect).
  if (effect_ != nullptr) delete effect_;
  *alive_ = false;
}

bool UlkaSingleEffect::IsPlayingThisFrame() const {
  return (effect_->FrameState() & VV::EffectState::kPlaying) != 0;
}

std::int32_t UlkaSingleEffect::GetElapsedFrames() const {
  return static_cast<std::int32_t>(effect_->elapsed);
}

void UlkaSingleEffect::SetRootValue(std::intptr_t value) {
  Cmd::SetRootValue(effect_->RootControl(), value);
}
const Math::Vector* UlkaSingleEffect::GetRootVector() const {
  return AsVector(Cmd::GetRootVector(effect_->RootControl()));
}
const Math::Vector* UlkaSingleEffect::GetRootState() const {
  return AsVector(Cmd::GetRootVector(effect_->RootControl()));
}
// The culling object follows at once (the running pass also refreshes it).
void UlkaSingleEffect::SetMatrixA(const Math::Matrix& matrix) {
  Cmd::SetMatrixA(effect_->MatrixControl(), &matrix.m[0][0]);
  effect_->RefreshBounds();
}
void UlkaSingleEffect::SetMatrixB(const Math::Matrix& matrix) {
  Cmd::SetMatrixB(effect_->MatrixControl(), &matrix.m[0][0]);
  effect_->RefreshBounds();
}
const Math::Matrix* UlkaSingleEffect::GetMatrixA() const {
  return AsMatrix(Cmd::GetMatrixA(effect_->MatrixControl()));
}
const Math::Matrix* UlkaSingleEffect::GetMatrixB() const {
  return AsMatrix(Cmd::GetMatrixB(effect_->MatrixControl()));
}
const Math::Matrix* UlkaSingleEffect::GetWorldMatrix() const {
  return AsMatrix(Cmd::GetWorldMatrix(effect_->MatrixControl()));
}
const Vfx::Common::Box* UlkaSingleEffect::GetBoundingBox() const {
  return Vfx::Common::GetUnitBox();
}
void UlkaSingleEffect::SetLifeMode(std::int32_t value) {
  Cmd::SetLifeMode(effect_->LifeControl(), value);
}
void UlkaSingleEffect::SetLifeFrame(std::int32_t value) {
  Cmd::SetLifeFrame(effect_->LifeControl(), static_cast<float>(value));
}
void UlkaSingleEffect::SetLifeLength(std::int32_t value) {
  Cmd::SetLifeLength(effect_->LifeControl(), static_cast<float>(value));
}
std::uint8_t UlkaSingleEffect::GetLifeState() const {
  return Cmd::GetLifeState(effect_->LifeControl());
}
void UlkaSingleEffect::SetRootValueA(std::intptr_t value) {
  Cmd::SetRootValueA(effect_->RootControl(), value);
}
void UlkaSingleEffect::SetRootValueB(std::intptr_t value) {
  Cmd::SetRootValueB(effect_->RootControl(), value);
}
std::uint8_t UlkaSingleEffect::GetRootFlagC() const {
  return Cmd::GetRootFlagC(effect_->RootControl());
}
std::intptr_t UlkaSingleEffect::SetRootValueC(std::intptr_t value) {
  return Cmd::SetRootValueC(effect_->RootControl(), value);
}
bool UlkaSingleEffect::SetControlValue(const char* name, std::intptr_t a, std::intptr_t b) {
  return effect_->SetControlValue(name, a, b) != 0;
}

Draw::EffectDrawSurroundings UlkaSingleEffect::Surroundings() const {
  return effect_ != nullptr ? EffectDrawSettings::Instance().Find(effect_) : Draw::EffectDrawSurroundings{};
}
void UlkaSingleEffect::SetOption(std::uint32_t option) {
  if (effect_ != nullptr)
    EffectDrawSettings::Instance().Apply(*effect_,
                                         [option](Draw::EffectDrawSurroundings& s) { s.option = option; });
}
std::uint32_t UlkaSingleEffect::GetOption() const {
  return Surroundings().option;
}
void UlkaSingleEffect::SetDrawEnvironment(Dw::Renderer::DrawEnv* environment) {
  if (effect_ != nullptr)
    EffectDrawSettings::Instance().Apply(
        *effect_, [environment](Draw::EffectDrawSurroundings& s) { s.drawEnvironment = environment; });
}
Dw::Renderer::DrawEnv* UlkaSingleEffect::GetDrawEnvironment() const {
  return Surroundings().drawEnvironment;
}
void UlkaSingleEffect::SetLightSet(Dw::Renderer::LightSet* lightSet) {
  if (effect_ != nullptr)
    EffectDrawSettings::Instance().Apply(
        *effect_, [lightSet](Draw::EffectDrawSurroundings& s) { s.lightSet = lightSet; });
}
Dw::Renderer::LightSet* UlkaSingleEffect::GetLightSet() const {
  return Surroundings().lightSet;
}
void UlkaSingleEffect::SetColor(const Math::Vector& rgba) {
  if (effect_ != nullptr)
    EffectDrawSettings::Instance().Apply(*effect_,
                                         [&rgba](Draw::EffectDrawSurroundings& s) { s.colour = rgba; });
}
Math::Vector UlkaSingleEffect::GetColor() const {
  return Surroundings().colour;
}

bool UlkaSingleEffect::SetActorById(Vfx::IVfxObject::IActor* actor, std::uint32_t id) {
  if (effect_ == nullptr || !effect_->IsLive() || effect_->GetLeaf() == nullptr) return false;
  const std::int32_t slot = effect_->GetLeaf()->FindActorId(id);
  return slot >= 0 && effect_->SetActorSlot(static_cast<std::uint32_t>(slot), actor, true);
}

std::int32_t FindActorSlotByKey(const VV::Data::BaseLeaf& leaf, std::int32_t key, std::int32_t slot) {
  const VV::Data::ObjectIdTable* table = leaf.GetActorIds();
  if (table == nullptr || slot < 0) return -1;
  if (slot < table->GetCount() && table->GetId(slot) != nullptr) return slot;
  const std::int64_t tag =
      ((static_cast<std::int64_t>(key) << 8) | (slot & 0xFF)) + VV::Data::ObjectIdTable::kAddedTagBase;
  if (tag < std::numeric_limits<std::int16_t>::min() || tag > std::numeric_limits<std::int16_t>::max())
    return -1;
  for (std::int32_t i = slot; i < table->GetCount(); ++i)
    if (table->GetEntry(i)->tag == tag) return i;
  return -1;
}

bool UlkaSingleEffect::SetActorByKey(Vfx::IVfxObject::IActor* actor, std::int32_t key, std::int32_t slot) {
  if (effect_ == nullptr || !effect_->IsLive() || effect_->GetLeaf() == nullptr) return false;
  const std::int32_t found = FindActorSlotByKey(*effect_->GetLeaf(), key, slot);
  return found >= 0 && effect_->SetActorSlot(static_cast<std::uint32_t>(found), actor, true);
}

bool UlkaSingleEffect::SetActorAt(Vfx::IVfxObject::IActor* actor, std::uint8_t slot) {
  return effect_ != nullptr && effect_->SetActorAt(slot, actor);
}

void UlkaSingleEffect::OnEffectStarted(VV::BaseUpdatableEffect*) {
  Deliver(listeners_, alive_, [this](EngineListener* l) { l->OnEffectStarted(this); });
}
void UlkaSingleEffect::OnEffectLoopEnd(VV::BaseUpdatableEffect*) {
  Deliver(listeners_, alive_, [this](EngineListener* l) { l->OnEffectLoopEnd(this); });
}
void UlkaSingleEffect::OnEffectEnded(VV::BaseUpdatableEffect*) {
  Deliver(listeners_, alive_, [this](EngineListener* l) { l->OnEffectEnded(this); });
}

void UlkaSingleEffect::OnEffectReleased(VV::BaseUpdatableEffect*) {
  // The effect is going (the wrapper's destructor or the context destroys
  // it): forget it before anyone can reach it through the wrapper.
  Wrappers().Remove(effect_);
  effect_ = nullptr;
  const std::shared_ptr<bool> alive = alive_;
  if (!Deliver(listeners_, alive, [this](EngineListener* l) { l->OnEffectReleased(this); })) return;
  // Destroyed by its context: the wrapper goes with it.
  if (!destroying_) delete this;
}

UlkaEffect* UlkaEffect::Create(const VV::Data::BaseLeaf& leaf, VV::BaseUpdatableEffect* parent,
                               Vfx::IVfxObject::IEffectResolver* resolver, std::string* error,
                               VV::Control::ControlNode* creator) {
  VV::Effect* effect =
      VV::Effect::CreateResolved(leaf, parent, VV::Effect::Kind::Full, resolver, creator, error);
  if (effect == nullptr) return nullptr;
  effect->memoryCategory = CategoryOf(resolver);
  return new UlkaEffect(effect);
}

UlkaEffect* UlkaEffect::CreateFromData(VV::Context& context, VV::Data::Effect& data,
                                       VV::BaseUpdatableEffect* parent, std::string* error) {
  VV::Effect* effect = VV::Effect::Create(context, data, parent, VV::Effect::Kind::Full, error);
  return effect != nullptr ? new UlkaEffect(effect) : nullptr;
}

UlkaEffect* UlkaEffect::Wrap(VV::Effect* effect, Vfx::IVfxObject::IEffectResolver* resolver) {
  if (effect == nullptr) return nullptr;
  effect->memoryCategory = CategoryOf(resolver);
  return new UlkaEffect(effect);
}

UlkaUnconformableEffect* UlkaUnconformableEffect::Wrap(VV::Effect* effect) {
  return effect != nullptr ? new UlkaUnconformableEffect(effect) : nullptr;
}

Common::ISceneObject::IEffect* WrapResourceEffect(VV::Effect* effect,
                                                  Vfx::IVfxObject::IEffectResolver* resolver) {
  if (effect == nullptr) return nullptr;
  // Made through the engine's factory: it has its face already.
  if (Common::ISceneObject::IEffect* engine = ToEngineEffect(effect)) return engine;
  if (effect->GetKind() == VV::Effect::Kind::Unconformable) return UlkaUnconformableEffect::Wrap(effect);
  return UlkaEffect::Wrap(effect, resolver);
}

UlkaUnconformableEffect* UlkaUnconformableEffect::Create(const VV::Data::BaseLeaf& leaf,
                                                         VV::BaseUpdatableEffect* parent, std::string* error,
                                                         Vfx::IVfxObject::IEffectResolver* resolver,
                                                         VV::Control::ControlNode* creator) {
  VV::Effect* effect =
      VV::Effect::CreateResolved(leaf, parent, VV::Effect::Kind::Unconformable, resolver, creator, error);
  return effect != nullptr ? new UlkaUnconformableEffect(effect) : nullptr;
}

UlkaUnconformableEffect* UlkaUnconformableEffect::CreateFromData(VV::Context& context, VV::Data::Effect& data,
                                                                 VV::BaseUpdatableEffect* parent,
                                                                 std::string* error) {
  VV::Effect* effect = VV::Effect::Create(context, data, parent, VV::Effect::Kind::Unconformable, error);
  return effect != nullptr ? new UlkaUnconformableEffect(effect) : nullptr;
}

// ---- group ----

UlkaGroupEffect* UlkaGroupEffect::Create(const VV::Data::BaseLeaf* const* leaves, std::size_t count,
                                         Vfx::IVfxObject::IEffectResolver* resolver) {
  if (leaves == nullptr || count == 0 || leaves[0] == nullptr) return nullptr;
  auto* group = new UlkaGroupEffect(leaves[0]->GetContext());
  const std::uint8_t category = CategoryOf(resolver);
  for (std::size_t i = 0; i < count; ++i) {
    const VV::Data::BaseLeaf* leaf = leaves[i];
    if (leaf == nullptr || !leaf->IsUsable() || leaf->GetDefinition() == nullptr) continue;
    const VV::Effect::Kind kind =
        leaf->GetDefinition()->hasUnits != 0 ? VV::Effect::Kind::Full : VV::Effect::Kind::Unconformable;
    // Through the resolver, as a single effect of the leaf would be made:
    // the member's actor slots fill from the leaf's actor ids.
    VV::Effect* member = VV::Effect::CreateResolved(*leaf, nullptr, kind, resolver, nullptr);
    if (member == nullptr) continue;
    if (kind == VV::Effect::Kind::Full) member->memoryCategory = category;
    group->group_->AddMember(member);
  }
  return group;
}

UlkaGroupEffect::UlkaGroupEffect(VV::Context& context)
    : group_(std::make_unique<VV::GroupEffect>(context)), alive_(std::make_shared<bool>(true)) {
  group_->AddListener(this);
}

UlkaGroupEffect::~UlkaGroupEffect() {
  Deliver(listeners_, alive_, [this](EngineListener* l) { l->OnEffectReleased(this); });
  group_->RemoveListener(this);
  group_.reset();
  *alive_ = false;
}

VV::Effect* UlkaGroupEffect::FirstMember() const {
  return group_->GetMemberCount() != 0 ? group_->GetMember(0) : nullptr;
}

template <class Call>
void UlkaGroupEffect::EachMember(Call call) {
  for (std::size_t i = 0; i < group_->GetMemberCount(); ++i) call(*group_->GetMember(i));
}

bool UlkaGroupEffect::IsEndRequested(std::uint32_t mask) const {
  for (std::size_t i = 0; i < group_->GetMemberCount(); ++i)
    if ((group_->GetMember(i)->endRequest & mask) != 0) return true;
  return false;
}

bool UlkaGroupEffect::IsPlayingThisFrame() const {
  for (std::size_t i = 0; i < group_->GetMemberCount(); ++i)
    if ((group_->GetMember(i)->FrameState() & VV::EffectState::kPlaying) != 0) return true;
  return false;
}

bool UlkaGroupEffect::IsDelayed() const {
  for (std::size_t i = 0; i < group_->GetMemberCount(); ++i)
    if (group_->GetMember(i)->IsDelayed()) return true;
  return false;
}

void UlkaGroupEffect::SetRootValue(std::intptr_t value) {
  EachMember([value](VV::Effect& m) { Cmd::SetRootValue(m.RootControl(), value); });
}
const Math::Vector* UlkaGroupEffect::GetRootVector() const {
  return Vfx::Common::GetOneVector();
}
const Math::Vector* UlkaGroupEffect::GetRootState() const {
  return Vfx::Common::GetOneVector();
}
void UlkaGroupEffect::SetMatrixA(const Math::Matrix& matrix) {
  EachMember([&matrix](VV::Effect& m) { Cmd::SetMatrixA(m.MatrixControl(), &matrix.m[0][0]); });
}
void UlkaGroupEffect::SetMatrixB(const Math::Matrix& matrix) {
  EachMember([&matrix](VV::Effect& m) { Cmd::SetMatrixB(m.MatrixControl(), &matrix.m[0][0]); });
}
const Math::Matrix* UlkaGroupEffect::GetMatrixA() const {
  const VV::Effect* first = FirstMember();
  return AsMatrix(Cmd::GetMatrixA(first != nullptr ? first->MatrixControl() : Cmd::ControlRef{}));
}
const Math::Matrix* UlkaGroupEffect::GetMatrixB() const {
  const VV::Effect* first = FirstMember();
  return AsMatrix(Cmd::GetMatrixB(first != nullptr ? first->MatrixControl() : Cmd::ControlRef{}));
}
const Math::Matrix* UlkaGroupEffect::GetWorldMatrix() const {
  const VV::Effect* first = FirstMember();
  return AsMatrix(Cmd::GetWorldMatrix(first != nullptr ? first->MatrixControl() : Cmd::ControlRef{}));
}
const Vfx::Common::Box* UlkaGroupEffect::GetBoundingBox() const {
  return Vfx::Common::GetUnitBox();
}
const Math::Vector* UlkaGroupEffect::GetScreenPosition() const {
  return Vfx::Common::GetZeroPointVector();
}
void UlkaGroupEffect::SetLifeMode(std::int32_t value) {
  EachMember([value](VV::Effect& m) { Cmd::SetLifeMode(m.LifeControl(), value); });
}
void UlkaGroupEffect::SetLifeFrame(std::int32_t value) {
  EachMember([value](VV::Effect& m) { Cmd::SetLifeFrame(m.LifeControl(), static_cast<float>(value)); });
}
void UlkaGroupEffect::SetLifeLength(std::int32_t value) {
  EachMember([value](VV::Effect& m) { Cmd::SetLifeLength(m.LifeControl(), static_cast<float>(value)); });
}
void UlkaGroupEffect::FadeOut(std::int32_t frames) {
  EachMember([frames](VV::Effect& m) { m.FadeOut(frames); });
}
std::uint8_t UlkaGroupEffect::GetLifeState() const {
  for (std::size_t i = 0; i < group_->GetMemberCount(); ++i)
    if (const std::uint8_t s = Cmd::GetLifeState(group_->GetMember(i)->LifeControl()); s != 0) return s;
  return 0;
}
void UlkaGroupEffect::SetDrawValueA(std::int32_t value) {
  drawValueA_ = value;
}
std::int32_t UlkaGroupEffect::GetDrawValueA() const {
  return group_->GetMemberCount() != 0 ? drawValueA_ : 0;
}
void UlkaGroupEffect::SetDrawValueB(std::int32_t value) {
  drawValueB_ = value;
}
std::int32_t UlkaGroupEffect::GetDrawValueB() const {
  return group_->GetMemberCount() != 0 ? drawValueB_ : 0;
}
void UlkaGroupEffect::SetRootValueA(std::intptr_t value) {
  if (VV::Effect* first = FirstMember()) Cmd::SetRootValueA(first->RootControl(), value);
}
void UlkaGroupEffect::SetRootValueB(std::intptr_t value) {
  if (VV::Effect* first = FirstMember()) Cmd::SetRootValueB(first->RootControl(), value);
}
std::uint8_t UlkaGroupEffect::GetRootFlagC() const {
  const VV::Effect* first = FirstMember();
  return first != nullptr ? Cmd::GetRootFlagC(first->RootControl()) : 0;
}
std::intptr_t UlkaGroupEffect::SetRootValueC(std::intptr_t value) {
  VV::Effect* first = FirstMember();
  return first != nullptr ? Cmd::SetRootValueC(first->RootControl(), value) : 0;
}

void UlkaGroupEffect::SetOption(std::uint32_t option) {
  surroundings_.option = option;
  EachMember([option](VV::Effect& m) {
    EffectDrawSettings::Instance().Apply(m, [option](Draw::EffectDrawSurroundings& s) { s.option = option; });
  });
}
void UlkaGroupEffect::SetDrawEnvironment(Dw::Renderer::DrawEnv* environment) {
  surroundings_.drawEnvironment = environment;
  EachMember([environment](VV::Effect& m) {
    EffectDrawSettings::Instance().Apply(
        m, [environment](Draw::EffectDrawSurroundings& s) { s.drawEnvironment = environment; });
  });
}
void UlkaGroupEffect::SetLightSet(Dw::Renderer::LightSet* lightSet) {
  surroundings_.lightSet = lightSet;
  EachMember([lightSet](VV::Effect& m) {
    EffectDrawSettings::Instance().Apply(
        m, [lightSet](Draw::EffectDrawSurroundings& s) { s.lightSet = lightSet; });
  });
}
void UlkaGroupEffect::SetColor(const Math::Vector& rgba) {
  surroundings_.colour = rgba;
  EachMember([&rgba](VV::Effect& m) {
    EffectDrawSettings::Instance().Apply(m, [&rgba](Draw::EffectDrawSurroundings& s) { s.colour = rgba; });
  });
}

void UlkaGroupEffect::OnEffectReleased(VV::BaseUpdatableEffect*) {}
void UlkaGroupEffect::OnEffectStarted(VV::BaseUpdatableEffect*) {
  Deliver(listeners_, alive_, [this](EngineListener* l) { l->OnEffectStarted(this); });
}
void UlkaGroupEffect::OnEffectLoopEnd(VV::BaseUpdatableEffect*) {
  Deliver(listeners_, alive_, [this](EngineListener* l) { l->OnEffectLoopEnd(this); });
}
void UlkaGroupEffect::OnEffectEnded(VV::BaseUpdatableEffect*) {
  // A listener may destroy the group here: the delivery then stops.
  Deliver(listeners_, alive_, [this](EngineListener* l) { l->OnEffectEnded(this); });
}

// ---- conversions ----

UlkaUnconformableEffect* CreateUlkaUnconformableEffect(VV::BaseUpdatableEffect* parent,
                                                       VV::Control::ControlNode* creator,
                                                       const VV::Data::BaseLeaf& leaf,
                                                       Vfx::IVfxObject::IEffectResolver* resolver) {
  return UlkaUnconformableEffect::Create(leaf, parent, nullptr, resolver, creator);
}

UlkaEffect* CreateUlkaEffect(VV::BaseUpdatableEffect* parent, VV::Control::ControlNode* creator,
                             const VV::Data::BaseLeaf& leaf, Vfx::IVfxObject::IEffectResolver* resolver) {
  return UlkaEffect::Create(leaf, parent, resolver, nullptr, creator);
}

UlkaGroupEffect* CreateUlkaGroupEffect(const VV::Data::BaseLeaf* const* leaves, std::size_t count,
                                       Vfx::IVfxObject::IEffectResolver* resolver) {
  return UlkaGroupEffect::Create(leaves, count, resolver);
}

Common::ISceneObject::IEffect* ToEngineEffect(const VV::BaseUpdatableEffect* effect) {
  return effect != nullptr ? Wrappers().Find(effect) : nullptr;
}

VV::Effect* FromEngineEffect(const Common::ISceneObject::IEffect* effect) {
  if (effect == nullptr) return nullptr;
  switch (effect->GetEffectType()) {
    case Common::ISceneObject::kUnconformableEffect:
    case Common::ISceneObject::kSingleEffect:
      return static_cast<const UlkaSingleEffect*>(effect)->GetVekEffect();
    default:
      return nullptr;
  }
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek
