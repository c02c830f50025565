#include "Application/Main/Bootup/BirthdayPhase.h"

#include "Application/Main/Bootup/BootupManager.h"
#include "Application/Main/Element/Window/MenuText.h"
#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/Label.h"
#include "Component/source/Tovi/Controls/TextBlock.h"

namespace Application::Main::Bootup {

namespace {

constexpr std::int32_t kBirthdaySmallTexts[] = {100209, 100208, 100217};
constexpr std::int32_t kBirthdayCount = 3;

void ShowTextId(Tovi::Controls::TextBlock* block, std::int32_t text) {
  if (block != nullptr) Element::Window::SetTextTextRef(*block, text);
}

}  // namespace

BirthdayPhase::BirthdayPhase(BootupManager& owner)
    : CharacterCreationBasePhase(owner, BootupManager::kClassId, BootupManager::kName) {
  RegisterData& record = owner.GetRegisterData();
  record.birthMonth = 1;
  record.birthDay = 1;
  record.guardian = 1;
  owner.LoadMenu(*this, kFormPath);
  SetBigButtonCount(kBirthdayCount);
  SetSmallButtonCount(kBirthdayCount);
  for (std::size_t i = 0; i < pallets_.size(); ++i)
    pallets_[i] = std::make_unique<Pallet>(*this, *this, kPallets[i]);
  for (auto& pallet : pallets_) pallet->Load();
}

BirthdayPhase::~BirthdayPhase() = default;

Pallet* BirthdayPhase::GetPallet(std::int32_t index) const {
  return index >= 0 && index < kBirthdayCount ? pallets_[static_cast<std::size_t>(index)].get() : nullptr;
}

std::int32_t BirthdayPhase::IndexOf(const Pallet& pallet) const {
  for (std::int32_t i = 0; i < kBirthdayCount; ++i)
    if (pallets_[static_cast<std::size_t>(i)].get() == &pallet) return i;
  return -1;
}

void BirthdayPhase::SetSmallButtonTexts() {
  for (std::int32_t i = 0; i < kBirthdayCount; ++i)
    if (Tovi::Controls::Button* button = GetSmallButton(i))
      Element::Window::SetContentTextRef(*button, kBirthdaySmallTexts[i]);
}

void BirthdayPhase::OnFormLoaded(Tovi::Markup::XamlControlContainer& form) {
  CharacterCreationBasePhase::OnFormLoaded(form);
  setMonth_ = FindNamed<Tovi::Controls::TextBlock>(form, "TextBlock_SetMonth");
  setDay_ = FindNamed<Tovi::Controls::TextBlock>(form, "TextBlock_SetDay");
  setGuardian_ = FindNamed<Tovi::Controls::TextBlock>(form, "TextBlock_SetGuardian_2");
  SetMonth(1);
  SetDay(1);
  SetGuardian(0);
  titles_[0] = FindNamed<Tovi::Controls::Label>(form, "Label_Title_1");
  titles_[1] = FindNamed<Tovi::Controls::Label>(form, "Label_Title_2");
}

void BirthdayPhase::SetMonth(std::int32_t month) {
  if (setMonth_ != nullptr) Element::Window::SetTextTextRefInt(*setMonth_, kMonthText, month);
  GetOwner().GetRegisterData().birthMonth = static_cast<std::int8_t>(month);
}

void BirthdayPhase::SetDay(std::int32_t day) {
  if (setDay_ != nullptr) Element::Window::SetTextTextRefInt(*setDay_, kDayText, day);
  GetOwner().GetRegisterData().birthDay = static_cast<std::int8_t>(day);
}

void BirthdayPhase::SetGuardian(std::int32_t index) {
  ShowTextId(setGuardian_, kFirstGuardianName + index);
  GetOwner().GetRegisterData().guardian = static_cast<std::int8_t>(index + 1);
  MonthTexts texts{};
  if (index >= 0 && GetOwner().GetMonthTexts(index + 1, texts))
    GetOwner().ShowDescription(texts.nameText, texts.descriptionText, -1);
}

bool BirthdayPhase::Validate() {
  const RegisterData& record = GetOwner().GetRegisterData();
  if (record.birthMonth != 0 && record.birthDay != 0 && record.guardian != 0) return true;
  GetOwner().PushCommandWithData(
      Command::kDialog,
      BootDialogRequest(&IgnoreAnswer, this, BootDialogRequest::kOneButton, kMissingText, kOkText, 0, 0, 1));
  return false;
}

void BirthdayPhase::CloseTitles() {
  for (Tovi::Controls::Label* title : titles_) RunStoryboard(title, "MenuClose_Fast");
}

void BirthdayPhase::OnSelect(std::int32_t tag) {
  if (IsBusy()) return;
  if (tag >= 0 && tag < kBirthdayCount) {
    pallets_[static_cast<std::size_t>(tag)]->OpenExclusive(true);
    return;
  }
  if (tag == -1 && !Validate()) return;
  if (tag < -kBirthdayCount || tag > -1) return;
  CloseTitles();
  CloseMenu(kBirthdayCount, -1, kBirthdayCount, -1 - tag);
}

void BirthdayPhase::OnCompletion(const std::string& name) {
  if (GetSelectedTag() == -1) {
    if (name == kSmallClosed) GoTo(GetNextScreen(), ForwardArg());
    return;
  }
  CharacterCreationBasePhase::OnCompletion(name);
}

void BirthdayPhase::OnPalletLoaded(Pallet& pallet, Tovi::Markup::XamlControlContainer& form) {
  const std::int32_t index = IndexOf(pallet);
  if (index == kMonthPallet) monthText_ = FindNamed<Tovi::Controls::TextBlock>(form, "TextBlock_Month");
  if (index == kGuardianPallet)
    guardianText_ = FindNamed<Tovi::Controls::TextBlock>(form, "TextBlock_Guardian");
}

void BirthdayPhase::OnPalletOpened(Pallet& pallet) {
  const RegisterData& record = GetOwner().GetRegisterData();
  const std::int32_t index = IndexOf(pallet);
  if (index == kMonthPallet) ShowTextId(monthText_, kFirstGuardianName + record.birthMonth - 1);
  if (index == kGuardianPallet) ShowTextId(guardianText_, kFirstGuardianName + record.guardian - 1);
}

void BirthdayPhase::OnPalletFocus(Pallet& pallet, std::int32_t tag) {
  if (tag < 0) return;
  const std::int32_t index = IndexOf(pallet);
  if (index == kMonthPallet) ShowTextId(monthText_, kFirstGuardianName + tag);
  if (index == kGuardianPallet) {
    ShowTextId(guardianText_, kFirstGuardianName + tag);
    MonthTexts texts{};
    if (GetOwner().GetMonthTexts(tag + 1, texts))
      GetOwner().ShowDescription(texts.nameText, texts.descriptionText, -1);
  }
}

void BirthdayPhase::OnPalletSelect(Pallet& pallet, std::int32_t tag) {
  if (tag < 0) return;
  switch (IndexOf(pallet)) {
    case kMonthPallet:
      SetMonth(tag + 1);
      if (!guardianChosen_) SetGuardian(tag);
      break;
    case kDayPallet:
      SetDay(tag + 1);
      break;
    case kGuardianPallet:
      SetGuardian(tag);
      guardianChosen_ = true;
      break;
    default:
      break;
  }
}

}  // namespace Application::Main::Bootup
