#include "Application/Lua/Script/Client/Chara/ContainerCharaElements.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Application/Main/Element/CharaElement.h"
#include "Application/Main/Element/TalmereElementContainer.h"

namespace Application::Lua::Script::Client::Chara {
namespace {

using Main::Element::CharaLookAt;

// Look-at values the element takes as whole numbers.
std::int32_t Whole(float value) {
  return static_cast<std::int32_t>(value);
}

}  // namespace

Main::Element::CharaElement* ContainerCharaElements::Find(IndividualIndex index) const {
  return dynamic_cast<Main::Element::CharaElement*>(container_.FindCharaElement(index));
}

CharaPlace ContainerCharaElements::GetPositionAndDirection(IndividualIndex index) const {
  const Main::Element::CharaElement* element = Find(index);
  if (element == nullptr) return {};
  const auto position = element->GetPosition(true);
  return {position[0], position[1], position[2], element->GetWorldDirection()};
}

void ContainerCharaElements::SetPositionAndDirection(IndividualIndex index, const CharaPlace& place) {
  Main::Element::CharaElement* element = Find(index);
  if (element == nullptr) return;
  auto position = element->GetPosition(false);
  position[0] = place.x;
  position[1] = place.y;
  position[2] = place.z;
  element->SetPosition(position);
  element->SetDirection(place.direction);
}

void ContainerCharaElements::TurnTo(IndividualIndex index, float) {
  if (Find(index) == nullptr || turnStandInSaid_) return;
  turnStandInSaid_ = true;
  std::fprintf(stderr, "script client: the character element has no scripted turn yet; turns do nothing\n");
}

void ContainerCharaElements::TurnBack(IndividualIndex index) {
  if (auto* element = Find(index)) element->TurnBack();
}

bool ContainerCharaElements::IsTurning(IndividualIndex index) const {
  const auto* element = Find(index);
  return element != nullptr && element->IsTurning();
}

void ContainerCharaElements::RunCharaScheduler(IndividualIndex index, std::int32_t id) {
  if (auto* element = Find(index)) element->RunScheduler(static_cast<std::uint32_t>(id), index, 0);
}

void ContainerCharaElements::RunCharaSchedulerAgainstTarget(IndividualIndex index, std::int32_t id,
                                                            IndividualIndex target,
                                                            std::optional<std::uint16_t> parameter) {
  if (auto* element = Find(index))
    element->RunScheduler(static_cast<std::uint32_t>(id), target, parameter.value_or(0));
}

bool ContainerCharaElements::IsCharaSchedulerRunning(IndividualIndex index, std::int32_t id) const {
  const auto* element = Find(index);
  return element != nullptr && element->IsSchedulerRunning(static_cast<std::uint32_t>(id));
}

void ContainerCharaElements::LookAtCharacter(IndividualIndex index, IndividualIndex target, float value) {
  if (auto* element = Find(index)) element->LookAtCharacter(CharaLookAt::kScript, target, value, false);
}

void ContainerCharaElements::LookAtCharacterEid(IndividualIndex index, IndividualIndex target,
                                                const Text& point, float value) {
  auto* element = Find(index);
  if (element == nullptr) return;
  // The element takes the point's name in a 16-byte field.
  char part[16] = {};
  std::memcpy(part, point.GetBuffer(), std::min<std::size_t>(point.GetByteLength(), sizeof part - 1));
  element->LookAtCharacterPart(CharaLookAt::kScript, target, part, value, false);
}

void ContainerCharaElements::LookAtPosition(IndividualIndex index, float x, float y, float z, float value) {
  if (auto* element = Find(index)) element->LookAtPosition(CharaLookAt::kScript, x, y, z, Whole(value));
}

void ContainerCharaElements::LookAtDirection(IndividualIndex index, float a, float b, float c) {
  if (auto* element = Find(index)) element->LookAtDirection(CharaLookAt::kScript, a, b, Whole(c));
}

void ContainerCharaElements::CancelLookAt(IndividualIndex index) {
  if (auto* element = Find(index)) element->CancelLookAt(CharaLookAt::kScript);
}

void ContainerCharaElements::SetGroundOn(IndividualIndex index, bool on) {
  if (auto* element = Find(index)) element->SetGroundOn(on);
}

void ContainerCharaElements::SetVisible(IndividualIndex index, bool on) {
  if (auto* element = Find(index)) element->SetVisible(on);
}

void ContainerCharaElements::SetFloatingOffset(IndividualIndex index, float offset) {
  if (auto* element = Find(index)) element->SetFloatingOffset(offset);
}

float ContainerCharaElements::GetFloatingOffset(IndividualIndex index) const {
  const auto* element = Find(index);
  return element != nullptr ? element->GetFloatingOffset() : 0.0f;
}

void ContainerCharaElements::SetMapMarker(IndividualIndex index, std::int32_t, const std::vector<Text>&) {
  if (Find(index) == nullptr || markerStandInSaid_) return;
  markerStandInSaid_ = true;
  std::fprintf(stderr, "script client: the character element has no map marker yet; markers do nothing\n");
}

std::int32_t ContainerCharaElements::GetMainStat(IndividualIndex index) const {
  const auto* element = Find(index);
  return element != nullptr ? element->GetMainStatus() : 0;
}

std::uint32_t ContainerCharaElements::GetSubStat(IndividualIndex index) const {
  const auto* element = Find(index);
  return element != nullptr ? element->GetSubStatus() : 0;
}

std::uint8_t ContainerCharaElements::GetSubStatMode(IndividualIndex index) const {
  const auto* element = Find(index);
  return element != nullptr ? static_cast<std::uint8_t>(element->GetSubStatusMode()) : 0;
}

std::uint16_t ContainerCharaElements::GetMotionPack(IndividualIndex index) const {
  const auto* element = Find(index);
  return element != nullptr ? element->GetMotionPack() : 0;
}

std::int32_t ContainerCharaElements::GetLocation(IndividualIndex index) const {
  const auto* element = Find(index);
  return element != nullptr ? element->GetLocationId() : 0;
}

}  // namespace Application::Lua::Script::Client::Chara
