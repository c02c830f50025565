// The direction clips' side of the character (Cut::Clip::IDirectionCharacter):
// turning, walking a path, footsteps and foot loops, the idle motion and its
// blend, queued actions, events, sound types and the equipment scale.

#include <algorithm>
#include <array>
#include <cstring>

#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/Chara/Core/CharaCutClipParts.h"
#include "Application/Scene/Actor/Chara/Core/CharaCutServices.h"
#include "Application/Scene/Actor/Chara/Core/CharaMovePath.h"
#include "Application/Scene/Actor/Chara/Core/FootLoopStack.h"
#include "Application/Scene/Actor/Chara/Movement/CharaActionRequest.h"
#include "Application/Scene/Actor/CutManagerActor.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "src/Dw/SceneGraph/BindResourceNode.h"
#include "src/Memory/ISpace.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

// The action request record: request kind, queue index, subject actor id,
// action id, the 16-bit target count and the target entries of five words.
constexpr std::size_t kRequestKindOffset = 0;
constexpr std::size_t kTargetEntrySize = 20;
constexpr std::size_t kTargetWordCount = 4;
// Weapon slots that take a scale fade.
constexpr std::int32_t kLastScaledSlot = 8;
// A character's sound resources: the type code whose characters, most
// significant byte first, are "sri?".
constexpr std::uint32_t kTypeActorSound = 0x7372693F;
constexpr std::int32_t kUnfollowedSlot = 0;
constexpr float kFullVolume = 1.0f;
constexpr float kNormalPitch = 1.0f;
using BoundResource = YORB::Ulka::Engine::Dw::SceneGraph::Resource::BindResourceNode;

}  // namespace

void CharaCutClipParts::StartTurn(float value) {
  BeginCutTurn(Self(), value);
}

bool CharaCutClipParts::IsTurning() const {
  return IsCutTurning(Self());
}

void CharaCutClipParts::StartMove(const Cut::Clip::MovePath& path) {
  CharaMovePathRequest request;
  request.points = path.points;
  request.moveIndex = path.moveKind;
  request.speed = path.speed;
  request.endMotion = path.target;
  request.faceStart = path.absolute;
  request.fullDirection = path.option;
  Self()->GetCharaClipListener().StartAutoMove(Self(), request);
}

bool CharaCutClipParts::IsMoving() const {
  auto* self = const_cast<CharaActor*>(Self());
  return self->GetCharaClipListener().IsAutoMoving(self);
}

void CharaCutClipParts::StopMove() {
  Self()->GetCharaClipListener().StopAutoMove(Self());
}

CharaCutClipParts::Vector CharaCutClipParts::GetPosition() const {
  Vector position{0.0f, 0.0f, 0.0f, 1.0f};
  Self()->UlkaActor::GetPosition(position);
  return position;
}

void CharaCutClipParts::TriggerFootstep(std::int32_t foot, std::int32_t kind, bool option) {
  Chara::Core::TriggerFootstep(Self(), foot, kind, option);
}

std::uint32_t CharaCutClipParts::GetFootLoopKey(const void* identity) const {
  for (const auto& [held, key] : footLoopKeys_) {
    if (held == identity) return key;
  }
  return 0;
}

std::uint32_t CharaCutClipParts::FootLoopKey(const void* identity, bool create) {
  if (const std::uint32_t key = GetFootLoopKey(identity); key != 0 || !create) return key;
  const std::uint32_t key = nextFootLoopKey_;
  // 0 names no set.
  nextFootLoopKey_ = nextFootLoopKey_ == UINT32_MAX ? 1 : nextFootLoopKey_ + 1;
  footLoopKeys_.emplace_back(identity, key);
  return key;
}

void CharaCutClipParts::StartFootLoop(const Cut::Clip::FootLoopRequest& request) {
  if (request.key == nullptr) return;
  FootLoopEntry entry;
  entry.key = FootLoopKey(request.key, true);
  for (const auto& bytes : request.entries) entry.items.push_back(FootLoopItem{bytes[0], bytes[1]});
  entry.value = request.value & 0x7FFFFFFFu;
  Self()->GetFootLoops().PushSet(entry, request.flag);
}

void CharaCutClipParts::EndFootLoop(const Cut::Clip::FootLoopRequest& request) {
  const std::uint32_t key = FootLoopKey(request.key, false);
  if (key == 0) return;
  Self()->GetFootLoops().RemoveSet(key);
  footLoopKeys_.erase(std::remove_if(footLoopKeys_.begin(), footLoopKeys_.end(),
                                     [&](const auto& held) { return held.second == key; }),
                      footLoopKeys_.end());
}

void CharaCutClipParts::SetIdleMotion(const char* name) {
  if (name != nullptr) SetNqIdleName(Self(), name);
}

void CharaCutClipParts::SetMotionBlend(std::int32_t value) {
  SetNqMotionBlend(Self(), value >= 0, value);
}

void CharaCutClipParts::QueueAction(const Cut::Clip::ActionRequest& request) {
  Chara::Movement::CharaActionRequest record;
  record.PutWord(kRequestKindOffset, static_cast<std::uint32_t>(request.kind));
  record.PutWord(Chara::Movement::CharaActionRequest::kChannelOffset,
                 static_cast<std::uint32_t>(request.queue));
  record.PutWord(Chara::Movement::CharaActionRequest::kActorIdOffset, request.subjectId);
  record.PutWord(Chara::Movement::CharaActionRequest::kActionIdOffset,
                 static_cast<std::uint32_t>(request.actionId));
  const std::size_t count = std::min<std::size_t>(request.targetCount, Cut::Clip::ActionRequest::kMaxTargets);
  record.PutHalf(Chara::Movement::CharaActionRequest::kEntryCountOffset, static_cast<std::uint16_t>(count));
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = Chara::Movement::CharaActionRequest::kFirstTargetOffset + i * kTargetEntrySize;
    record.PutWord(entry, request.targets[i].actorId);
    for (std::size_t w = 0; w < kTargetWordCount; ++w)
      record.PutWord(entry + 4 + 4 * w, request.targets[i].words[w]);
  }
  (void)CallAction(Self(), record);
}

void CharaCutClipParts::OnReceiveEvent(std::int32_t kind, const void* payload, std::size_t size) {
  if (size > UINT32_MAX) return;
  Self()->OnReceiveEvent(kind, payload, static_cast<std::uint32_t>(size));
}

std::int32_t CharaCutClipParts::GetSoundType() const {
  return Self()->GetCameraFacing().soundType;
}

std::int32_t CharaCutClipParts::GetBodyType() const {
  return Self()->GetCameraFacing().bodyType;
}

void CharaCutClipParts::PlayActorSound(const std::uint8_t (&request)[8]) {
  CharaActor* self = Self();
  TalmereActorContainer* container = self->GetContainer();
  CutManagerActor* cuts = container != nullptr ? container->GetCutManagerActor() : nullptr;
  if (cuts == nullptr) return;
  // The key's bytes past the request are zero: only the request is the clip's.
  char key[sizeof request + 1] = {};
  std::memcpy(key, request, sizeof request);
  auto* node = dynamic_cast<BoundResource*>(self->FindCharaResource(kTypeActorSound, key));
  if (node == nullptr || node->GetDataSize() < sizeof(std::uint32_t) || !node->HasData()) return;
  std::array<std::uint8_t, sizeof(std::uint32_t)> bytes{};
  node->LockData();
  std::memcpy(bytes.data(), node->GetDataHandle()->Address(), bytes.size());
  node->UnlockData();
  const std::uint32_t soundId =
      static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
      (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
  cuts->PlaySound(kUnfollowedSlot, soundId, kFullVolume, 0, false, kNormalPitch);
}

void CharaCutClipParts::ScaleEquip(std::int32_t slot, float scale, std::int32_t frames, bool option) {
  if (slot < 0 || slot > kLastScaledSlot) return;
  Self()->GetWeapons().StartScaleFade(static_cast<std::uint32_t>(slot), Vector{scale, scale, scale, 1.0f},
                                      frames, option);
}

}  // namespace Application::Scene::Actor::Chara::Core
