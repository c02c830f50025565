#include "Application/Main/Bootup/CharacterSelectionPhase.h"

#include "Application/Main/Bootup/BootupManager.h"
#include "Application/Main/Bootup/ScreenSupport.h"
#include "Application/Main/Bootup/TitlePhase.h"
#include "Application/Main/Element/Window/MenuText.h"
#include "Component/source/Tovi/Controls/Border.h"
#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/Label.h"

namespace Application::Main::Bootup {

using Yorb::Misc::Utf8String;

CharacterSelectionPhase::CharacterSelectionPhase(BootupManager& owner) : PhaseBase(owner) {
  SetBigButtonCount(kBigButtonCount);
  SetSmallButtonCount(2);
  owner.LoadMenu(*this, kFormPath);
}

Utf8String CharacterSelectionPhase::SlotName(const Network::LobbyClient::CharacterRecord& record) {
  Utf8String name = FixedText(record.bytes.data() + kNameOffset, record.bytes.size() - kNameOffset);
  if (name.GetLength() == 0) name = Utf8String(std::to_string(record.GetCharacterId()).c_str());
  return name;
}

void CharacterSelectionPhase::OnFormLoaded(Tovi::Markup::XamlControlContainer& form) {
  PhaseBase::OnFormLoaded(form);
  completions_.AttachTo(form);
  SetTitle(kTitleText);
  if (Tovi::Controls::Button* first = GetSmallButton(0))
    Element::Window::SetContentTextRef(*first, kFirstSmallText);
}

void CharacterSelectionPhase::OnOpen() {
  const std::int32_t argument = GetStartArgument();
  if (argument == 1 || argument == 2)
    GetOwner().PlayMusic(TitlePhase::kTitleMusic, TitlePhase::kMusicVolume, TitlePhase::kMusicFadeMs);
  PhaseBase::OnOpen();
  RefreshCharacters();
}

void CharacterSelectionPhase::ShowBigButtons() {
  for (std::int32_t i = 0; i < kBigButtonCount; ++i)
    if (Tovi::Controls::Label* label = GetBigLabel(i)) label->SetVisibility(Tovi::Visibility::Visible);
}

void CharacterSelectionPhase::SetSlotButton(std::int32_t slot, std::int32_t state, const Utf8String& text) {
  if (slot < 0 || slot >= kBigButtonCount) return;
  tags_[slot] = slot;
  Tovi::Controls::Button* button = GetBigButton(slot);
  Tovi::Controls::Border* border = GetBigBorder(slot);
  if (border != nullptr) border->SetVisibility(Tovi::Visibility::Visible);
  if (button == nullptr) return;
  switch (state) {
    case kFreeSlot: {
      static const Utf8String kFreeStyle("menu_big_button_new");
      button->SetVisibility(Tovi::Visibility::Visible);
      button->SetToviStyle(kFreeStyle);
      Texts().SetContentRef(*button, kFreeSlotText);
      break;
    }
    case kCharacterSlot: {
      static const Utf8String kCharacterStyle("menu_big_button");
      button->SetVisibility(Tovi::Visibility::Visible);
      button->SetToviStyle(kCharacterStyle);
      button->SetContentText(text);
      break;
    }
    case kNoSlot:
      button->SetVisibility(Tovi::Visibility::Hidden);
      break;
    default:
      break;
  }
}

std::int32_t CharacterSelectionPhase::GetSlotTag(std::int32_t slot) const {
  return slot >= 0 && slot < kBigButtonCount ? tags_[slot] : -1;
}

void CharacterSelectionPhase::RefreshCharacters() {
  if (!IsLoaded()) return;
  const auto& list = GetOwner().GetCharacterList();
  for (std::int32_t i = 0; i < kBigButtonCount; ++i) {
    const auto index = static_cast<std::size_t>(i);
    if (index >= list.size())
      SetSlotButton(i, kNoSlot, Utf8String());
    else if (list[index].GetCharacterId() == 0)
      SetSlotButton(i, kFreeSlot, Utf8String());
    else
      SetSlotButton(i, kCharacterSlot, SlotName(list[index]));
  }
}

void CharacterSelectionPhase::OnSelect(std::int32_t tag) {
  if (IsBusy()) return;
  if (tag == -1) {
    CloseMenu(kBigButtonCount, -1, 2, 0);
    return;
  }
  if (tag == -2) {
    CloseMenu(kBigButtonCount, -1, 2, 1);
    return;
  }
  if (tag < 0 || tag >= kBigButtonCount) return;
  GetOwner().PushCommandWithData(Command::kCamera, NumberPair{4, 0});
  GetOwner().PushCommandWithData(Command::kFadeLineup, FadeRequest{1, tag, true});
  CloseWithBig(tag);
}

void CharacterSelectionPhase::OnCompletion(const std::string& name) {
  if (name == kFinished) {
    Close();
    GetOwner().PushCommandWithData(Command::kSetScreen, NumberPair{BootupManager::kRace, ForwardArg()});
  } else if (name == kSmallClosed) {
    Close();
    GetOwner().PushCommandWithData(Command::kSetScreen, NumberPair{BootupManager::kTitle, BackArg()});
  }
}

}  // namespace Application::Main::Bootup
