#include "Application/Scene/Actor/Chara/Core/CharaCutServices.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Cut/Clip/Direction/CastResultReader.h"
#include "src/Common/Random.h"
#include "src/Dw/SceneGraph/ResourceNode.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

using ResourceNode = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode;
using ResourceUid = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceUid;

constexpr std::uint32_t kMagicRightChannel = 7;
constexpr std::uint32_t kMagicLeftChannel = 8;
constexpr std::uint32_t kMagicRightKind = 111;
constexpr std::uint32_t kMagicLeftKind = 112;
constexpr std::size_t kMagicPrefixLength = 5;
constexpr std::size_t kClipNameLength = 16;
constexpr std::size_t kKickPayloadSize = 64;
constexpr std::size_t kResultTicketOffset = 0;
// A logged result names no target index: the reactions find the character.
constexpr std::int8_t kSearchTarget = -1;

// A word of the result block; 0 past its end.
std::uint32_t ResultWord(const std::vector<std::uint8_t>& block, std::size_t offset) {
  std::uint32_t value = 0;
  if (offset + sizeof value <= block.size()) std::memcpy(&value, block.data() + offset, sizeof value);
  return value;
}
constexpr float kWavePercent = 100.0f;
// The body's physics chains the idle sway moves.
constexpr const char* kWaveChains[] = {"y_hara", "y_ude_r", "y_ude_l", "y_asi_r", "y_asi_l"};
// Chain fades of the cut clips are immediate, on the equipment rules' curve.
constexpr float kChainFadeSeconds = 0.0f;
constexpr std::int32_t kChainFadeCurve = 1;
constexpr float kAttentionBlend = 1.0f;
constexpr std::uint8_t kShapeOperationOption = 54;
constexpr std::int32_t kPlayerVisual = 0;

std::string ClipName(const char* name) {
  return name != nullptr ? std::string(name, strnlen(name, kClipNameLength)) : std::string();
}

// The character's model code ("c%03d", "m%03d", "w%03d" or "c000").
std::string ModelCode(const CharaActor& chara) {
  char code[16] = {};
  chara.GetVisual().GetModelCode(code, sizeof code);
  return code;
}

YORB::Ulka::Engine::Fw::SceneObject::IResourceSceneGraph* GraphOf(const CharaActor& chara) {
  TalmereWorld* world = chara.GetWorld();
  return world != nullptr ? world->GetResourceSceneGraph() : nullptr;
}

bool Holds(CharaActor& chara, const ResourceUid& key) {
  return chara.Find(0, key) != nullptr;
}

void Give(CharaActor& chara, ResourceNode* node) {
  chara.Insert(node, chara.GetCount());
}

}  // namespace

void BeginCutTurn(CharaActor* chara, float heading) {
  if (chara != nullptr) chara->GetMove().StartTurn(heading, true, false, false);
}

bool IsCutTurning(const CharaActor* chara) {
  return chara != nullptr && chara->GetMove().GetTurnState() == CharaMoveController::kTurnRunning;
}

void SetCutPosition(CharaActor* chara, const Vector& position, bool settle) {
  if (chara == nullptr) return;
  chara->GetMove().SetPosition(position);
  chara->GetMovePath().Clear();
  chara->GetMainStatus().Refresh(true);
  if (settle) chara->GetPhysics().RaiseSettle(CharaActor::kSettleAfterWarp);
}

void SetCutHeading(CharaActor* chara, const Vector& rotation, bool settle) {
  if (chara == nullptr) return;
  chara->GetMovePath().Clear();
  chara->GetMove().SetHeading(rotation.y);
  if (settle) chara->GetPhysics().RaiseSettle(CharaActor::kSettleAfterWarp);
}

void SetNqIdleName(CharaActor* chara, const char* name) {
  if (chara == nullptr) return;
  chara->GetFaceOverlay().SetExpressionName(name);
  chara->GetMainStatus().SetNameOverride(0, "cbnm_id0", name);
  chara->GetMainStatus().Refresh(false);
}

void SetNqMotionBlend(CharaActor* chara, bool on, std::int32_t frames) {
  if (chara != nullptr) chara->SetNqBlendFrames(on ? frames : -1);
}

void StartNqAction(CharaActor* chara, const char* motion) {
  if (chara != nullptr && chara->GetNqBlendFrames() > 0) chara->GetFaceOverlay().RequestStart(motion);
}

void EndNqAction(CharaActor* chara, const char* motion) {
  if (chara != nullptr && chara->GetNqBlendFrames() > 0) chara->GetFaceOverlay().RequestEnd(motion);
}

void PutActionLog(CharaActor* chara, std::uint32_t a, std::uint32_t b) {
  if (chara == nullptr) return;
  const std::uint32_t values[2] = {a, b};
  chara->SendEvent(CharaCommand::kEventActionLog, values, sizeof values);
}

void EnterActionLog(CharaActor* chara, std::uint32_t casterId, const std::vector<std::uint8_t>& result) {
  if (chara == nullptr || result.empty()) return;
  const Cut::Clip::CastResultReader reader(result.data(), result.size());
  const std::uint32_t ticket = ResultWord(result, kResultTicketOffset);
  PutActionLog(chara, ticket, ResultWord(result, Chara::Movement::CharaActionRequest::kActionIdOffset));
  const Chara::Motion::CharaActionResult entry{ticket, casterId, kSearchTarget, result};
  if (entry.casterId == chara->GetId()) {
    chara->GetBattleReaction().OnActionPerformed(entry);
    return;
  }
  for (std::size_t i = 0; i < reader.GetTargetCount(); ++i) {
    if (reader.GetTargetId(i) == chara->GetId()) {
      chara->GetBattleReaction().OnHit(entry);
      return;
    }
  }
}

void KickSubStatusSchedule(CharaActor* chara, std::uint32_t a, std::uint32_t b) {
  if (chara == nullptr) return;
  chara->GetStatusQueue().ApplyUntil(a);
  std::uint8_t payload[kKickPayloadSize] = {};
  std::memcpy(payload, &a, sizeof a);
  std::memcpy(payload + sizeof a, &b, sizeof b);
  chara->SendEvent(CharaCommand::kEventSubStatusKick, payload, sizeof payload);
}

bool CallAction(CharaActor* chara, const Chara::Movement::CharaActionRequest& request) {
  return chara != nullptr && chara->GetActions().QueueAction(request);
}

void SelectAction(CharaActor* chara, const char* name, std::int32_t target, std::uint32_t a,
                  std::uint32_t b) {
  if (chara == nullptr) return;
  const std::string text = ClipName(name);
  if (text == "cft0") {
    chara->SetPendingChannelsPacked(chara->GetSubStatus().GetPackedChannelWord());
  } else if (text == "cft1") {
    chara->ResetPendingChannels();
  } else if (text.find("mag_r") != std::string::npos || text.find("mag_l") != std::string::npos) {
    const bool right = text.find("mag_r") != std::string::npos;
    const std::string digits =
        text.size() > kMagicPrefixLength ? text.substr(kMagicPrefixLength) : std::string();
    const auto number = static_cast<std::uint32_t>(std::strtoul(digits.c_str(), nullptr, 10));
    chara->GetActions().QueueAction(Chara::Movement::CharaActionRequest::MakeOwn(
        right ? kMagicRightChannel : kMagicLeftChannel, chara->GetId(),
        Chara::Movement::MakeActionId(right ? kMagicRightKind : kMagicLeftKind, 0, number)));
  } else {
    chara->GetTargetMotion().Stop();
    chara->GetTargetMotion().SetTarget(target);
    return;
  }
  PutActionLog(chara, a, b);
}

void SelectAttackAction(CharaActor* chara, const char* name) {
  if (chara != nullptr) chara->GetBattleReaction().SelectAttack(name);
}

void SelectDamageAction(CharaActor* chara, const char* name) {
  if (chara != nullptr) chara->GetBattleReaction().SelectDamage(name);
}

void SetMainStatusDummy(CharaActor* chara, std::uint32_t value) {
  if (chara != nullptr) chara->SetMainStatusKind(value);
}

void PlayCutCharaSound(CharaActor* chara, std::int32_t kind, std::int32_t index, std::int32_t locator,
                       bool hold) {
  if (chara != nullptr) chara->PlayCharaSound(kind, index, locator, hold);
}

void TriggerFootstep(CharaActor* chara, std::int32_t sound, std::int32_t foot, bool withAction) {
  if (chara != nullptr) chara->GetFoot().PlayFootSound(sound, foot, withAction);
}

void RequestCutQuake(CharaActor* chara, std::uint16_t strength, std::uint16_t duration) {
  if (chara != nullptr) chara->RequestPadVibration(strength, duration);
}

void LookAtCutLocator(CharaActor* chara, std::int32_t joint, const CharaActor* target, const char* locator,
                      float blend, const Vector& offset) {
  if (chara == nullptr) return;
  const std::uint32_t id = target != nullptr ? target->GetId() : chara->GetId();
  chara->GetLookAt().LookAtCharacter(joint, true, id, locator, true, blend, offset);
}

void LookAtCutPoint(CharaActor* chara, std::int32_t joint, const Vector& point, float blend) {
  if (chara != nullptr) chara->GetLookAt().LookAtPoint(joint, true, point, true, blend);
}

void LookAtCutDirection(CharaActor* chara, std::int32_t joint, float pitch, float yaw, float blend) {
  if (chara == nullptr) return;
  struct {
    std::uint8_t joint;
    std::uint8_t flags;
    std::uint8_t pad[2];
    float blend;
    float pitch;
    float yaw;
  } payload{static_cast<std::uint8_t>(joint), 1, {}, blend, pitch, yaw};
  static_assert(sizeof payload == 16);
  chara->Dispatch(CharaCommand::kLookAtDirection, &payload, sizeof payload);
}

void SetLookAtHold(CharaActor* chara, std::int32_t joint, bool on) {
  if (chara != nullptr && joint >= 0) chara->GetLookAt().SetHold(static_cast<std::uint32_t>(joint), on);
}

void DrawAttention(CharaActor* chara, const AttentionParameters& p) {
  if (chara == nullptr || chara->GetContainer() == nullptr) return;
  Vector here{};
  chara->GetPosition(here);
  std::int32_t waitRange = p.waitRange;
  for (const auto& [id, actor] : chara->GetContainer()->GetFactory().GetCharacters()) {
    auto* other = dynamic_cast<CharaActor*>(actor);
    if (other == nullptr || other == chara) continue;
    Vector there{};
    other->GetPosition(there);
    const float dx = there.x - here.x;
    const float dy = there.y - here.y;
    const float dz = there.z - here.z;
    const auto d2 = static_cast<std::int32_t>(dx * dx + dy * dy + dz * dz);
    // The priority is kept in 16 bits.
    const auto priority = static_cast<std::int16_t>(p.base - p.falloff * (d2 - p.offset));
    const std::int32_t wait = YORB::Ulka::Engine::Common::RandomInt(0, waitRange);
    waitRange = wait;
    for (std::uint32_t joint = 0; joint < 2; ++joint) {
      if (other->GetLookAt().GetPriority(joint) >= priority) continue;
      other->GetLookAt().LookAtCharacter(static_cast<std::int32_t>(joint), true, priority, p.decay, wait,
                                         chara->GetId(), p.locator, false, kAttentionBlend, p.offsetVector);
    }
  }
}

void RequestBlinkMode(CharaActor* chara, std::int32_t mode) {
  if (chara != nullptr) chara->GetBlink().RequestMode(mode);
}

void RequestLipSync(CharaActor* chara, std::int32_t type, std::int32_t value) {
  if (chara != nullptr) chara->GetLip().Request(type, value);
}

void SuppressBlink(CharaActor* chara, float frames) {
  if (chara != nullptr) chara->GetBlink().Suspend(frames);
}

void SuppressLipSync(CharaActor* chara, float frames) {
  if (chara != nullptr) chara->GetLip().Suspend(frames);
}

void SetFacialPose(CharaActor* chara, const char* name, std::int32_t easing, std::int32_t fadeFrames,
                   std::int32_t holdFrames) {
  if (chara != nullptr) chara->GetFacial().RequestExpression(name, easing, fadeFrames, holdFrames);
}

void ScaleToCibbScale(CharaActor* chara, float frames) {
  if (chara != nullptr) chara->GetScaleController().FadeToCibbScale(static_cast<std::int32_t>(frames));
}

void ScaleTo(CharaActor* chara, const Vector& scale, float frames, bool relative) {
  if (chara == nullptr) return;
  const auto whole = static_cast<std::int32_t>(frames);
  if (relative) {
    chara->GetScaleController().SetTargetScaleRelative(scale, whole);
  } else {
    chara->GetScaleController().SetTargetScale(scale, whole);
  }
}

void ScaleToPreset(CharaActor* chara, std::uint32_t kind, float frames) {
  if (chara == nullptr) return;
  const float s = chara->GetCibb() != nullptr ? chara->GetCibb()->GetScale(kind) : 1.0f;
  chara->GetScaleController().SetTargetScale(Vector{s, s, s, 1.0f}, static_cast<std::int32_t>(frames));
}

void StartColorFade(CharaActor* chara, const Vector& from, const Vector& to, std::uint32_t mask,
                    std::int32_t frames) {
  if (chara != nullptr)
    chara->GetColor().SetChannelFade(CharaColorController::kClipFade, from, to, mask, frames);
}

void PlayShapeAnimation(CharaActor* chara, const char* shape, float weight, std::int32_t frames) {
  if (chara == nullptr || chara->GetCibb() == nullptr) return;
  if (chara->GetCibb()->GetOption(static_cast<Cib::Cibb::Option>(kShapeOperationOption)) == 0) return;
  chara->GetShapeWeights().AddShapeWeightFade(shape, weight, frames);
}

void SetCutAppearanceField(CharaActor* chara, std::uint32_t fieldKind, std::uint32_t index,
                           std::int32_t value) {
  if (chara != nullptr) chara->SetAppearanceField(fieldKind, index, value);
}

void SetShadowSwitches(CharaActor* chara, bool first, bool second, bool third, bool fourth) {
  if (chara == nullptr) return;
  chara->SetShadowSwitch(0, first);
  chara->SetShadowSwitch(1, second);
  chara->SetShadowSwitch(2, third);
  chara->SetShadowSwitch(3, fourth);
}

void SetLightActorSwitch(CharaActor* chara, bool on) {
  if (chara != nullptr) chara->SetStateBit(CharaActor::kLightActorSwitch, on);
}

void StartAutoWave(CharaActor* chara, std::int32_t value) {
  if (chara != nullptr) chara->GetSchEffectData().StartWave(static_cast<float>(value) / kWavePercent);
}

void EndAutoWave(CharaActor* chara, bool end) {
  if (chara == nullptr) return;
  chara->GetSchEffectData().StopWave(end);
  for (const char* chain : kWaveChains) FadePhysicsChain(chara, chain, false);
}

void FadePhysicsChain(CharaActor* chara, const char* name, bool fadeIn) {
  if (chara == nullptr || name == nullptr) return;
  ICharaPhysicsSource* source = chara->GetPhysicsSwitches().GetPhysicsSource();
  auto* instance = source != nullptr ? source->GetPhysicsInstance() : nullptr;
  if (instance == nullptr) return;
  const std::int32_t index = instance->FindEntry(name);
  if (index < 0) return;
  if (fadeIn)
    instance->FadeIn(index, kChainFadeSeconds, kChainFadeCurve);
  else
    instance->FadeOut(index, kChainFadeSeconds, kChainFadeCurve);
}

void StopClientMovement(CharaActor* chara, float value) {
  if (chara == nullptr) return;
  chara->GetMove().SetLockTimerA(value);
  chara->GetMove().Reevaluate();
}

void StopServerMovement(CharaActor* chara, float value) {
  if (chara == nullptr) return;
  chara->GetMove().SetLockTimerB(value);
  chara->GetMove().Reevaluate();
}

std::int32_t GetActorNumber(const CharaActor* chara) {
  return chara != nullptr ? chara->GetVisual().GetModelNumber() : -1;
}

ActorCategory GetActorCategory(const CharaActor* chara) {
  ActorCategory category;
  if (chara == nullptr) return category;
  category.visualKind = chara->GetVisual().GetVisualKind();
  const std::int32_t number = chara->GetVisual().GetModelNumber();
  if (category.visualKind != kPlayerVisual || number < 0) return category;
  if (number == 3 || number == 7 || number == 9) {
    category.bodyCategory = 3;
  } else if (number == 5 || number == 6) {
    category.bodyCategory = 1;
  } else {
    category.bodyCategory = 2;
  }
  return category;
}

ResourceUid MakeCutResourceKey(const char* text) {
  return ResourceUid::FromText(text != nullptr ? text : "");
}

void TakeOverCutResources(CharaActor* chara, std::span<const CutResourceEntry> list, const char* name,
                          bool forceA, bool forceB) {
  if (chara == nullptr || name == nullptr) return;
  const std::string coded = std::string(name) + "_" + ModelCode(*chara);
  const ResourceUid codedKey = MakeCutResourceKey(coded.c_str());
  const ResourceUid actionKey = MakeCutResourceKey((coded + chara->GetVisual().GetActionName1()).c_str());
  for (const CutResourceEntry& entry : list) {
    if (entry.node != nullptr && entry.key == codedKey) Give(*chara, entry.node);
  }
  for (const CutResourceEntry& entry : list) {
    if (entry.node != nullptr && entry.key == actionKey) Give(*chara, entry.node);
  }
  const ResourceUid key = MakeCutResourceKey(name);
  auto* graph = GraphOf(*chara);
  for (const CutResourceEntry& entry : list) {
    if (entry.key == key) {
      if (entry.node != nullptr && (forceA || forceB || !Holds(*chara, key))) Give(*chara, entry.node);
      return;
    }
    ResourceNode* found = graph != nullptr ? graph->FindResource(key, 0) : nullptr;
    if (found != nullptr) {
      if (!Holds(*chara, key)) Give(*chara, found);
      return;
    }
  }
}

void GiveBackCutResources(CharaActor* chara, TalmereActor* parent) {
  if (chara == nullptr || parent == nullptr) return;
  const char* name = chara->GetCutVisual().GetName();
  if (name == nullptr) return;
  const std::string coded = std::string(name) + "_" + ModelCode(*chara);
  const ResourceUid codedKey = MakeCutResourceKey(coded.c_str());
  const ResourceUid actionKey = MakeCutResourceKey((coded + chara->GetVisual().GetActionName1()).c_str());
  for (std::int32_t i = 0; i < parent->GetCount(); ++i) {
    ResourceNode* node = parent->GetAt(i);
    if (node != nullptr && (node->GetResourceId() == codedKey || node->GetResourceId() == actionKey))
      chara->Remove(node);
  }
  const ResourceUid key = MakeCutResourceKey(name);
  auto* graph = GraphOf(*chara);
  for (std::int32_t i = 0; i < parent->GetCount(); ++i) {
    ResourceNode* node = parent->GetAt(i);
    if (node != nullptr && node->GetResourceId() == key) {
      chara->Remove(node);
      return;
    }
    if (ResourceNode* found = graph != nullptr ? graph->FindResource(key, 0) : nullptr) {
      chara->Remove(found);
      return;
    }
  }
}

bool LoadCutDataSet(CharaActor* chara, const char* name, const char* text) {
  return chara != nullptr && chara->LoadCutVisual(name, text);
}

bool IsCutBindReady(const CharaActor* chara) {
  return chara != nullptr && chara->IsCharaReady();
}

bool AreCutResourcesReady(const CharaActor* chara) {
  return chara != nullptr && chara->IsSetUpComplete();
}

bool IsCutMotionReady(const CharaActor* chara) {
  return chara != nullptr && chara->IsSetUpComplete();
}

bool IsCutStatePending(const CharaActor* chara) {
  return chara != nullptr && chara->GetStateBit(CharaActor::kRebuildPending);
}

}  // namespace Application::Scene::Actor::Chara::Core
