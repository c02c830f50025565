#include "Application/Lua/Script/Client/Catalog/ContainerEventElements.h"

#include <algorithm>
#include <string_view>

#include "Application/Main/Element/CharaElement.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/Element/TargetElement.h"

namespace Application::Lua::Script::Client::Catalog {

namespace {

using Text = Yorb::Misc::Utf8String;

constexpr std::size_t kSchedulerNameBytes = 4;

Main::Element::TargetElement* TargetOf(const ElementAccess& elements) {
  return dynamic_cast<Main::Element::TargetElement*>(elements.GetContainer().GetTargetElement());
}

}  // namespace

Main::Element::CharaElement* ContainerNpcElements::Find(IndividualIndex index) const {
  return dynamic_cast<Main::Element::CharaElement*>(elements_.GetContainer().FindCharaElement(index));
}

void ContainerNpcElements::BindMapObject(IndividualIndex index, std::int32_t first, std::int32_t second) {
  Main::Element::CharaElement* chara = Find(index);
  if (chara == nullptr || chara->GetMapObject() != nullptr) return;
  chara->MakeMapObject(static_cast<std::uint32_t>(second), static_cast<std::uint16_t>(first));
}

bool ContainerNpcElements::IsMapObject(IndividualIndex index) const {
  const Main::Element::CharaElement* chara = Find(index);
  return chara != nullptr && chara->GetMapObject() != nullptr;
}

void ContainerNpcElements::RunBgScheduler(IndividualIndex index, std::uint32_t key,
                                          std::int32_t milliseconds) {
  Main::Element::CharaElement* chara = Find(index);
  if (chara == nullptr) return;
  char name[kSchedulerNameBytes];
  for (std::size_t i = 0; i < kSchedulerNameBytes; ++i) name[i] = static_cast<char>((key >> (8 * i)) & 0xFFu);
  const auto length = static_cast<std::size_t>(std::find(name, name + kSchedulerNameBytes, '\0') - name);
  chara->RunBgScheduler(std::string_view(name, length),
                        static_cast<std::uint32_t>(std::max(milliseconds, 0)));
}

void ContainerPlayerElements::SetLockonTarget(IndividualIndex target) {
  Main::Element::TalmereElementContainer& container = elements_.GetContainer();
  Main::Element::TargetElement* targets = TargetOf(elements_);
  Main::Element::TalmereElement* chara = container.FindCharaElement(target);
  const bool own = target == container.GetControlledCharacterId();
  if (targets == nullptr || targets->GetSelectedSlot() == nullptr || chara == nullptr || own) {
    ClearLockonTarget();
    return;
  }
  const auto slot = static_cast<std::size_t>(targets->GetSelectedIndex());
  Main::Element::TalmereElement* previous = targets->GetSelectedSlot()->GetElement();
  targets->SetTarget(slot, chara);
  targets->SetLock(true);
  targets->SetTarget(slot, previous);
}

void ContainerPlayerElements::ClearLockonTarget() {
  Main::Element::TargetElement* targets = TargetOf(elements_);
  if (targets != nullptr && targets->GetLockedElement() != nullptr) targets->SetLock(false);
}

Control::PlayerElementOperations::IndividualIndex ContainerPlayerElements::GetLockonTargetIndex() const {
  const Main::Element::TargetElement* targets = TargetOf(elements_);
  const Main::Element::TalmereElement* locked = targets != nullptr ? targets->GetLockedElement() : nullptr;
  return locked != nullptr ? locked->GetId() : kNoTarget;
}

void ContainerPlayerElements::Say(IndividualIndex player, const Text& sender, const Text& text,
                                  std::uint16_t row) {
  if (row == kShoutRow) {
    elements_.Shout(player, sender, text);
  } else if (row == kEmoteRow) {
    elements_.Emote(player, sender, text);
  } else {
    elements_.Say(player, sender, text);
  }
}

void PlayerCutSceneHold::ReleaseCutSceneHold(Main::Element::TalmereElement& character) {
  std::uint8_t& mode = modes_[character.GetId()];
  if (character.GetId() == container_.GetControlledCharacterId() && mode == kReleasedMode)
    access_.FadeIn(kFadeInFrames);
  mode = kReleasedMode;
}

std::uint8_t PlayerCutSceneHold::GetMode(std::uint32_t id) const {
  const auto found = modes_.find(id);
  return found != modes_.end() ? found->second : kNoHold;
}

}  // namespace Application::Lua::Script::Client::Catalog
