#include "Application/Scene/Actor/Chara/Core/CharaSoundController.h"

#include <vector>

#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/Chara/Sound/CharaSoundIdFile.h"
#include "Application/Scene/Actor/TalmereActorSoundPlayer.h"
#include "Component/source/Sound/Sound.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

using Vector = YORB::Ulka::Engine::Math::Vector;
using Matrix = YORB::Ulka::Engine::Math::Matrix;

constexpr float kFullVolume = 1.0f;
constexpr float kNormalPitch = 1.0f;
constexpr std::int32_t kNoFade = 0;
constexpr Chara::Sound::ICharaSoundOutput::Handle kHeldHandle = 1;

void AsArray(const Vector& v, float (&out)[4]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
  out[3] = 1.0f;
}

Vector ActorPosition(const CharaActor& actor) {
  Vector position{};
  actor.GetPosition(position);
  position.w = 1.0f;
  return position;
}

}  // namespace

// The actor's sound player: one-shots on its scratch handle, the held sound
// on a handle of its own.
class CharaSoundController::ActorOutput final : public Chara::Sound::ICharaSoundOutput {
 public:
  explicit ActorOutput(CharaActor& actor) : actor_(actor) {}
  ~ActorOutput() override { Stop(kHeldHandle); }

  void PlayOneShot(std::uint32_t id, const Vector& position) override {
    TalmereActorSoundPlayer* player = actor_.GetSoundPlayer();
    if (player == nullptr) return;
    float at[4];
    AsArray(position, at);
    player->Play(player->GetScratchSound(), id, kFullVolume, kNoFade, at, kNormalPitch);
  }
  Handle Start(std::uint32_t id, const Vector& position) override {
    TalmereActorSoundPlayer* player = actor_.GetSoundPlayer();
    if (player == nullptr) return 0;
    float at[4];
    AsArray(position, at);
    if (!player->Play(held_, id, kFullVolume, kNoFade, at, kNormalPitch)) return 0;
    heldId_ = id;
    return kHeldHandle;
  }
  bool IsPlaying(Handle sound) const override { return sound == kHeldHandle && held_.IsPlaying(); }
  void Stop(Handle sound) override {
    TalmereActorSoundPlayer* player = actor_.GetSoundPlayer();
    if (sound != kHeldHandle || player == nullptr || heldId_ == 0) return;
    player->Stop(held_, heldId_, kNoFade);
    heldId_ = 0;
  }
  void Move(Handle sound, const Vector& position) override {
    if (sound != kHeldHandle) return;
    float at[4];
    AsArray(position, at);
    held_.SetPosition(at);
  }

 private:
  CharaActor& actor_;
  Component::Sound::Sound held_;
  std::uint32_t heldId_ = 0;
};

CharaSoundController::CharaSoundController(CharaActor* owner)
    : owner_(owner),
      actorOutput_(owner != nullptr ? std::make_unique<ActorOutput>(*owner) : nullptr),
      output_(actorOutput_.get()),
      held_(std::make_unique<Chara::Sound::CharaHeldSound>(output_)) {}

CharaSoundController::~CharaSoundController() {
  // The held sound stops through its output while that is still here.
  held_.reset();
}

void CharaSoundController::SetOutput(Chara::Sound::ICharaSoundOutput* output) {
  held_.reset();
  output_ = output != nullptr ? output : actorOutput_.get();
  held_ = std::make_unique<Chara::Sound::CharaHeldSound>(output_);
}

void CharaSoundController::Update() {
  TraceCharaCall(owner_, "Sound.Update");
  if (owner_ != nullptr) held_->Update(ActorPosition(*owner_));
}

void CharaSoundController::PlaySound(std::int32_t kind, std::int32_t index, std::int32_t locator,
                                     std::int32_t channel) {
  TraceCharaCall(owner_, "Sound.PlaySound");
  last_ = {kind, index, locator, channel};
  if (owner_ == nullptr || output_ == nullptr || !owner_->IsEnabled()) return;
  const std::uint32_t id = ids_.GetSoundId(kind, index);
  if (id == 0) return;
  Vector position = ActorPosition(*owner_);
  if (locator >= 0) {
    Matrix local;
    owner_->GetHierarchy().GetLocatorModelMatrix(local, locator);
    position.x += local.m[3][0];
    position.y += local.m[3][1];
    position.z += local.m[3][2];
  }
  if (channel == kOneShot) {
    output_->PlayOneShot(id, position);
    return;
  }
  if (!owner_->IsPaired()) return;
  held_->Hold(id, position);
}

void CharaSoundController::ReleaseSound(std::int32_t kind, std::int32_t index) {
  TraceCharaCall(owner_, "Sound.ReleaseSound");
  held_->Release(ids_.GetSoundId(kind, index));
}

bool CharaSoundController::LoadTablePart(std::int32_t part, const std::string& path) {
  std::vector<std::uint32_t> ids;
  if (!Chara::Sound::ReadSoundIdFile(path, ids) || ids.empty()) return false;
  return ids_.ReadPart(part, ids.data(), ids.size() * sizeof(std::uint32_t));
}

}  // namespace Application::Scene::Actor::Chara::Core
