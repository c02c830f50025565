#include "src/Lay/Default/External/Vfx/LayEffectManipulator.h"

#include "src/Lay/Default/External/Vfx/LayEffectManipulatorLeaf.h"
#include "src/Lay/Interfaces/ILayoutInstanceObjectProperty.h"
#include "src/Lay/Library/Kinds/KindCommon.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Vfx {

namespace {
namespace Kinds = Parvel::Layout::Kinds;
using Common::ISceneObject::IEffect;

// The effect is let go without waiting: its context destroys it at the end
// of its frame.
constexpr bool kReleaseLater = false;
constexpr std::uint32_t kFinishFlag = 1;
constexpr std::int32_t kNoEffectStatus = 0;
}  // namespace

LayEffectManipulator::~LayEffectManipulator() {
  LeaveEffect();
  DestroyCreator();
}

void LayEffectManipulator::LeaveEffect() {
  if (IEffect* effect = effect_.exchange(nullptr)) {
    effect->RemoveListener(this);
    effect->Kill(kReleaseLater);
  }
}

void LayEffectManipulator::DestroyCreator() {
  delete creator_;
  creator_ = nullptr;
}

bool LayEffectManipulator::Setup(const LayEffectSetupRecord& record) {
  if (record.resource == nullptr) return false;
  Release();
  creator_ = new (LayEffectManipulatorLeaf::kMemoryCategory) LayEffectManipulatorLeaf(record);
  return creator_ != nullptr;
}

bool LayEffectManipulator::Initialize(Parvel::Layout::ResourceNode* effectInstance,
                                      Parvel::Layout::ILayoutManager* layout) {
  LayEffectSetupRecord record;
  record.resource = effectInstance;
  record.layout = layout;
  return Setup(record);
}

void LayEffectManipulator::Release() {
  LeaveEffect();
  DestroyCreator();
  pending_ = kNothingPending;
}

void LayEffectManipulator::Restart(std::int32_t startParameter) {
  if (effectId_ == 0 || owner_ == nullptr) return;
  const auto* local = dynamic_cast<const ILayEffectOwner*>(owner_);
  MakeEffect(true, effectId_, local != nullptr ? local->GetLocalTransform() : Kinds::IdentityMatrix(),
             startParameter, nullptr);
}

bool LayEffectManipulator::CreateEffect(bool start, std::int32_t effectId, const Math::Matrix& localTransform,
                                        std::int32_t startParameter) {
  return MakeEffect(start, effectId, localTransform, startParameter, nullptr);
}

bool LayEffectManipulator::Start(bool visible, std::uint32_t word, const Math::Matrix& valueA,
                                 std::int32_t valueB) {
  return MakeEffect(visible, static_cast<std::int32_t>(word), Kinds::IdentityMatrix(), valueB, &valueA);
}

bool LayEffectManipulator::MakeEffect(bool start, std::int32_t effectId, const Math::Matrix& localTransform,
                                      std::int32_t startParameter, const Math::Matrix* parent) {
  Kill();
  ended_ = false;
  if (creator_ == nullptr) return false;
  IEffect* effect = creator_->CreateEffect(effectId);
  if (effect == nullptr) return false;
  effect_ = effect;
  if (color_.has_value()) effect->SetColor(*color_);
  if (option_.has_value()) effect->SetOption(*option_);
  if (owner_ != nullptr) PlaceAtOwner(localTransform, parent);
  if (startParameter >= 0) effect->SetLifeFrame(startParameter);
  effect->AddListener(this);
  if (start) Start();
  effectId_ = effectId;
  pending_ = kNothingPending;
  return true;
}

void LayEffectManipulator::PlaceAtOwner(const Math::Matrix& localTransform, const Math::Matrix* parent) {
  if (auto* owner = dynamic_cast<ILayEffectOwner*>(owner_)) {
    // The owner combines it with its instance and sets the result on its
    // manipulator.
    owner->SetLocalTransform(localTransform);
    return;
  }
  Math::Matrix parentTransform;
  if (parent != nullptr)
    parentTransform = *parent;
  else
    owner_->GetParentTransform(parentTransform);
  SetWorldMatrix(Kinds::Product(localTransform, Kinds::InstanceWorld(owner_->GetOwner(), &parentTransform)));
}

void LayEffectManipulator::SetColor(const Math::Vector& rgba) {
  color_ = rgba;
  if (IEffect* effect = effect_.load()) effect->SetColor(rgba);
}

void LayEffectManipulator::SetOption(std::uint32_t option) {
  option_ = option;
  if (IEffect* effect = effect_.load()) effect->SetOption(option);
}

void LayEffectManipulator::Kill() {
  Stop();
  LeaveEffect();
  pending_ = kNothingPending;
}

void LayEffectManipulator::Start() {
  IEffect* effect = effect_.load();
  if (effect == nullptr) return;
  if (effect->IsPlaying() || pending_.load() == kFinishRequested) {
    pending_ = kReplayPending;
    return;
  }
  effect->Play();
  pending_ = kNothingPending;
}

void LayEffectManipulator::Stop() {
  if (IEffect* effect = effect_.load()) effect->Pause();
  pending_ = kNothingPending;
}

void LayEffectManipulator::Replay() {
  IEffect* effect = effect_.load();
  if (effect == nullptr) return;
  if (effect->IsPlaying()) {
    pending_ = kReplayPending;
    return;
  }
  effect->Replay();
  pending_ = kNothingPending;
}

bool LayEffectManipulator::IsPlaying() const {
  const IEffect* effect = effect_.load();
  return effect != nullptr && effect->IsPlaying();
}

bool LayEffectManipulator::HasEffectData() const {
  return effect_.load() != nullptr;
}

std::int32_t LayEffectManipulator::GetEffectStatus() const {
  const IEffect* effect = effect_.load();
  return effect != nullptr ? effect->GetLifeState() : kNoEffectStatus;
}

void LayEffectManipulator::SetWorldMatrix(const Math::Matrix& matrix) {
  if (IEffect* effect = effect_.load()) effect->SetMatrixA(matrix);
}

void LayEffectManipulator::SetPosition(const Math::Vector& position) {
  IEffect* effect = effect_.load();
  if (effect == nullptr) return;
  const Math::Matrix* current = effect->GetMatrixA();
  Math::Matrix transform = current != nullptr ? *current : Kinds::IdentityMatrix();
  transform.m[3][0] = position.x;
  transform.m[3][1] = position.y;
  transform.m[3][2] = position.z;
  transform.m[3][3] = 1.0f;
  effect->SetMatrixA(transform);
}

bool LayEffectManipulator::IsVisible() const {
  const IEffect* effect = effect_.load();
  return effect != nullptr && effect->IsVisible();
}

void LayEffectManipulator::SetVisible(bool visible) {
  if (IEffect* effect = effect_.load()) effect->SetVisible(visible);
}

void LayEffectManipulator::SetFinishFlags(std::uint32_t flags) {
  if (flags == kFinishFlag) pending_ = kFinishRequested;
  if (IEffect* effect = effect_.load()) effect->RequestEnd(flags);
}

void LayEffectManipulator::OnEffectStarted(IEffect*) {}

void LayEffectManipulator::OnEffectLoopEnd(IEffect*) {
  ended_ = true;
}

void LayEffectManipulator::OnEffectEnded(IEffect* effect) {
  switch (pending_.exchange(kNothingPending)) {
    case kReplayPending:
      if (effect != nullptr) effect->Replay();
      break;
    case kFinishRequested:
      // The finish was the effect's own end: the owner is not told.
      break;
    default:
      if (auto* owner = dynamic_cast<ILayEffectOwner*>(owner_)) owner->OnEffectNotified(this);
      break;
  }
}

void LayEffectManipulator::OnEffectReleased(IEffect* effect) {
  pending_ = kNothingPending;
  IEffect* expected = effect;
  effect_.compare_exchange_strong(expected, nullptr);
}

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Vfx
