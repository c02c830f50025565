#include "Application/Scene/Actor/Chara/Core/CharaActorTargetMotion.h"

#include "Application/Scene/Actor/Chara/Cib/CibBody.h"
#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/Chara/Core/CharaTrace.h"
#include "Application/Scene/Actor/Chara/Motion/CharaMotionNames.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "src/Dw/SceneGraph/ResourceUid.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
// Root-motion resources: the constant whose bytes read "btm".
constexpr std::uint32_t kTypeRootMotion = Res::MakeTypeCode("mtb");
constexpr std::uint32_t kTargetMotionSlot = 0;

float ScaleY(const CharaActor& chara) {
  CharaActor::Vector scale{};
  chara.GetScale(scale);
  return scale.y;
}

class ActorTargetMotionHost final : public TargetMotionHost {
 public:
  explicit ActorTargetMotionHost(CharaActor& owner) : owner_(owner) {}

  std::uint32_t GetOwnId() const override { return owner_.GetId(); }
  Vector GetPosition() const override {
    Vector position{};
    owner_.GetPosition(position);
    return position;
  }
  std::uint32_t GetHeading24() const override {
    return static_cast<std::uint32_t>(owner_.GetMove().GetHeading24()) & Heading24::kMask;
  }
  float GetRadius() const override { return GetCharaBodyRadius(owner_); }
  // Another actor counts with radius 0 and no target motion of its own.
  bool FindTarget(std::uint32_t id, Target& out) const override {
    TalmereActorContainer* container = owner_.GetContainer();
    TalmereActor* actor = container != nullptr ? container->FindActor(id) : nullptr;
    if (actor == nullptr) return false;
    actor->GetPosition(out.position);
    const auto* chara = dynamic_cast<const CharaActor*>(actor);
    out.radius = chara != nullptr ? GetCharaBodyRadius(*chara) : 0.0f;
    out.targetMotionActive = chara != nullptr && chara->GetTargetMotion().IsActive();
    return true;
  }
  std::array<float, 4> GetDistances() const override {
    std::array<float, 4> out{};
    for (std::int32_t k = 1; k <= 4; ++k)
      out[static_cast<std::size_t>(k - 1)] = GetCharaDistance(owner_, kTargetMotionSlot, k);
    return out;
  }
  bool BlocksTurning() const override { return owner_.GetCondition().BlocksTurning(); }
  bool IsFocusActor() const override { return owner_.IsFocusActor(); }
  std::int32_t GetModelKind() const override { return owner_.GetCharacterType(); }
  void StopMove() override { owner_.GetMove().StopInPlace(); }

  std::int32_t Load(const char* name) override {
    Res::ResourceNode* resource = owner_.FindCharaResource(kTypeRootMotion, name);
    if (resource == nullptr) return TargetMotion::kNoHandle;
    CharaRootMotionPlayer* player = owner_.GetRootMotionPlayer();
    if (player == nullptr) {
      // The engine plays no root motions on characters yet.
      if (!reported_) TraceCharaCall(&owner_, "TargetMotion.NoRootMotionPlayer");
      reported_ = true;
      return TargetMotion::kNoHandle;
    }
    return player->Load(resource);
  }
  void SetRoot(std::int32_t handle, const Vector& direction, const Vector& scale,
               const Vector& turn) override {
    if (CharaRootMotionPlayer* player = owner_.GetRootMotionPlayer())
      player->SetRoot(handle, direction, scale, turn);
  }
  void Play(std::int32_t handle) override {
    if (CharaRootMotionPlayer* player = owner_.GetRootMotionPlayer()) player->Play(handle);
  }
  void Release(std::int32_t handle) override {
    if (CharaRootMotionPlayer* player = owner_.GetRootMotionPlayer()) player->Release(handle);
  }
  // A handle whose player went away has finished.
  bool IsFinished(std::int32_t handle) const override {
    const CharaRootMotionPlayer* player = owner_.GetRootMotionPlayer();
    return player == nullptr || player->IsFinished(handle);
  }
  float GetFrame(std::int32_t handle) const override {
    const CharaRootMotionPlayer* player = owner_.GetRootMotionPlayer();
    return player != nullptr ? player->GetFrame(handle) : 0.0f;
  }
  float GetEndFrame(std::int32_t handle) const override {
    const CharaRootMotionPlayer* player = owner_.GetRootMotionPlayer();
    return player != nullptr ? player->GetEndFrame(handle) : 0.0f;
  }
  void SetFrame(std::int32_t handle, float frame) override {
    if (CharaRootMotionPlayer* player = owner_.GetRootMotionPlayer()) player->SetFrame(handle, frame);
  }

 private:
  CharaActor& owner_;
  bool reported_ = false;
};

}  // namespace

float GetCharaBodyRadius(const CharaActor& chara) {
  const Cib::Cibb* body = chara.GetCibb();
  return body != nullptr ? body->GetBodyRadius() * ScaleY(chara) : 0.0f;
}

float GetCharaDistance(const CharaActor& chara, std::uint32_t slot, std::int32_t number) {
  float value = chara.GetWeapons().GetWeaponDistance(slot, number);
  if (!(value > 0.0f)) {
    const Cib::Cibb* body = chara.GetCibb();
    value = body != nullptr ? body->GetDistance(static_cast<std::uint32_t>(number)) : 0.0f;
  }
  return value * ScaleY(chara);
}

std::unique_ptr<TargetMotionHost> MakeCharaTargetMotionHost(CharaActor& owner) {
  return std::make_unique<ActorTargetMotionHost>(owner);
}

}  // namespace Application::Scene::Actor::Chara::Core
