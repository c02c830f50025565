#include "Application/Scene/Actor/Chara/Core/CharaActorClipListener.h"

#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Cut/Clip/Direction/CharacterClips.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

constexpr std::uint32_t kNoSlot = CharaWeaponController::kSlotCount;

// Negative slots become a slot every slot operation ignores.
std::uint32_t SlotOf(std::int32_t slot) {
  return slot < 0 ? kNoSlot : static_cast<std::uint32_t>(slot);
}

}  // namespace

CharaActor* CharaActorClipListener::AsChara(TalmereActor* actor) {
  return dynamic_cast<CharaActor*>(actor);
}

std::int32_t CharaActorClipListener::StatusValue(std::int32_t state) {
  // The status clip's own table: states 0, 1, 2 become 0, 2, 1; others -1.
  return Cut::Clip::TalmereStatusCallClip::MapStatus(state);
}

void CharaActorClipListener::CallStatus(TalmereActor* actor, std::int32_t state) {
  constexpr std::int32_t kStatusEvent = 50;
  if (actor == nullptr) return;
  const std::int32_t value = StatusValue(state);
  actor->OnReceiveEvent(kStatusEvent, &value, sizeof value);
}

void CharaActorClipListener::StartAutoMove(TalmereActor* actor, const CharaMovePathRequest& route) {
  if (CharaActor* chara = AsChara(actor)) (void)chara->GetMovePath().Start(route);
}

void CharaActorClipListener::StopAutoMove(TalmereActor* actor) {
  CharaActor* chara = AsChara(actor);
  if (chara == nullptr) return;
  chara->GetMovePath().Clear();
  // Index 0 is standing; the movement takes its motion again from its state.
  chara->GetMove().RequestMove(0);
  chara->GetMove().Reevaluate();
}

bool CharaActorClipListener::IsAutoMoving(TalmereActor* actor) {
  CharaActor* chara = AsChara(actor);
  return chara != nullptr && chara->GetMovePath().IsActive();
}

void CharaActorClipListener::SetVisible(TalmereActor* actor, bool visible) {
  if (CharaActor* chara = AsChara(actor)) chara->SetVisibleFlagA(visible);
}

void CharaActorClipListener::SetWeaponAutoConst(TalmereActor* actor, std::int32_t first,
                                                std::int32_t second) {
  UseWeaponVisualOffsets(actor, first, second);
}

void CharaActorClipListener::ConstrainEquip(TalmereActor* actor, std::int32_t slot, const char* attachPoint,
                                            const Vector& a, const Vector& b, const Vector& c, bool attach) {
  SetWeaponAttach(actor, slot, attachPoint, a, b, c, attach ? 1 : 0);
}

void CharaActorClipListener::UnconstrainEquip(TalmereActor* actor, std::int32_t slot) {
  RequestWeaponReplace(actor, slot);
}

void CharaActorClipListener::PlayWeaponAnimation(TalmereActor* actor, std::int32_t weapon, const char* name,
                                                 std::int32_t third, std::int32_t fourth) {
  SetWeaponEffectRequest(actor, weapon, name, third, fourth);
}

void CharaActorClipListener::SetWeaponAutoScale(TalmereActor* actor, std::int32_t first, std::int32_t second,
                                                std::int32_t third) {
  StartWeaponVisualScaleFade(actor, first, second, third);
}

void CharaActorClipListener::ShowHideEquip(TalmereActor* actor, std::int32_t slot, bool show) {
  SetWeaponShowWithOwner(actor, slot, show);
}

void CharaActorClipListener::ReleaseCut(TalmereActor* actor,
                                        YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneObject* cut) {
  CharaActor* chara = AsChara(actor);
  if (chara == nullptr || cut == nullptr) return;
  chara->GetCharaCutSceneManager().GetCutSceneCreator()->Release(cut);
}

void CharaActorClipListener::UseWeaponVisualOffsets(TalmereActor* actor, std::int32_t slot,
                                                    std::int32_t variant) {
  if (CharaActor* chara = AsChara(actor)) chara->GetWeapons().UseVisualOffsets(SlotOf(slot), variant);
}

void CharaActorClipListener::SetWeaponAttach(TalmereActor* actor, std::int32_t slot, const char* joint,
                                             const Vector& position, const Vector& rotation,
                                             const Vector& scale, std::int32_t variant) {
  if (CharaActor* chara = AsChara(actor))
    chara->GetWeapons().SetAttach(SlotOf(slot), joint, position, rotation, scale, variant, true);
}

void CharaActorClipListener::RequestWeaponReplace(TalmereActor* actor, std::int32_t slot) {
  if (CharaActor* chara = AsChara(actor)) chara->GetWeapons().RequestReplace(SlotOf(slot));
}

void CharaActorClipListener::SetWeaponEffectRequest(TalmereActor* actor, std::int32_t slot, const char* name,
                                                    std::int32_t a, std::int32_t b) {
  if (CharaActor* chara = AsChara(actor)) chara->GetWeapons().SetEffectRequest(SlotOf(slot), name, a, b);
}

void CharaActorClipListener::StartWeaponVisualScaleFade(TalmereActor* actor, std::int32_t slot,
                                                        std::int32_t frames, std::int32_t value) {
  // The scale comes from the character's attach table, not from the clip.
  (void)value;
  if (CharaActor* chara = AsChara(actor)) chara->GetWeapons().StartVisualScaleFade(SlotOf(slot), frames);
}

void CharaActorClipListener::SetWeaponShowWithOwner(TalmereActor* actor, std::int32_t slot, bool on) {
  if (CharaActor* chara = AsChara(actor)) chara->GetWeapons().SetShowWithOwner(SlotOf(slot), on);
}

void CharaActorClipListener::StartWeaponScaleFade(TalmereActor* actor, std::int32_t slot, float scale,
                                                  std::int32_t frames, bool value) {
  if (CharaActor* chara = AsChara(actor))
    chara->GetWeapons().StartScaleFade(SlotOf(slot), Vector{scale, scale, scale, 1.0f}, frames, value);
}

void CharaActorClipListener::SetWeaponValueA(TalmereActor* actor, std::int32_t slot, std::int32_t value) {
  if (CharaActor* chara = AsChara(actor))
    chara->GetWeapons().SetHandOverValueA(SlotOf(slot), static_cast<std::uint32_t>(value));
}

void CharaActorClipListener::SetWeaponValueB(TalmereActor* actor, std::int32_t slot, std::int32_t value) {
  if (CharaActor* chara = AsChara(actor))
    chara->GetWeapons().SetHandOverValueB(SlotOf(slot), static_cast<std::uint32_t>(value));
}

}  // namespace Application::Scene::Actor::Chara::Core
