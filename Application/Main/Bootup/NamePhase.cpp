#include "Application/Main/Bootup/NamePhase.h"

#include <algorithm>
#include <cstring>

#include "Application/Main/Bootup/BootupManager.h"
#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/TextBox.h"

namespace Application::Main::Bootup {

using Yorb::Misc::Utf8String;

namespace {

constexpr const char* kBoxNames[] = {"TextBox_CharaMake_1", "TextBox_CharaMake_2"};
constexpr std::int32_t kNameBigCount = 2;
constexpr std::int32_t kNameSmallCount = 3;

bool IsAsciiLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

NamePhase::NamePhase(BootupManager& owner)
    : CharacterCreationBasePhase(owner, BootupManager::kBirthday, BootupManager::kLocation) {
  SetBigButtonCount(kNameBigCount);
  SetSmallButtonCount(kNameSmallCount);
  owner.LoadMenu(*this, kFormPath);
}

NamePhase::~NamePhase() = default;

void NamePhase::Sanitize(Buffer& buffer) {
  for (std::size_t i = 0; i + 1 < kBufferSize; ++i) {
    auto c = static_cast<unsigned char>(buffer[i]);
    if (i == 0 && c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    if (i != 0 && c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    buffer[i] = IsAsciiLetter(c) ? static_cast<char>(c) : '\0';
  }
  buffer[kBufferSize - 1] = '\0';
}

std::string NamePhase::SanitizeTyped(std::string_view typed) {
  Buffer buffer{};
  std::memcpy(buffer.data(), typed.data(), std::min(typed.size(), kMaxLetters));
  Sanitize(buffer);
  return std::string(buffer.data(), strnlen(buffer.data(), kBufferSize));
}

Tovi::Controls::TextBox* NamePhase::GetBox(std::int32_t tag) const {
  return tag == 0 || tag == 1 ? boxes_[static_cast<std::size_t>(tag)] : nullptr;
}

void NamePhase::OnFormLoaded(Tovi::Markup::XamlControlContainer& form) {
  CharacterCreationBasePhase::OnFormLoaded(form);
  handlers_.Clear();
  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    boxes_[i] = FindNamed<Tovi::Controls::TextBox>(form, kBoxNames[i]);
    handlers_.Add(boxes_[i], Tovi::RoutedEventId::TextChanged, &NamePhase::OnTextChangedEvent);
  }
}

void NamePhase::OnOpen() {
  CharacterCreationBasePhase::OnOpen();
  // A refused reservation left the inputs disabled: a visit starts editable.
  SetInputEnabled(true);
}

void NamePhase::OnTextChangedEvent(Tovi::Object* sender, Tovi::RoutedEventArgs& /*args*/) {
  for (std::int32_t tag = 0; tag < 2; ++tag)
    if (boxes_[static_cast<std::size_t>(tag)] != nullptr &&
        static_cast<const Tovi::Object*>(boxes_[static_cast<std::size_t>(tag)]) == sender)
      OnNameTextChanged(tag);
}

void NamePhase::OnNameTextChanged(std::int32_t tag) {
  Tovi::Controls::TextBox* box = GetBox(tag);
  if (updating_ || box == nullptr) return;
  Buffer& buffer = buffers_[static_cast<std::size_t>(tag)];
  buffer.fill('\0');
  const Utf8String& text = box->GetText();
  std::memcpy(buffer.data(), text.GetBuffer(),
              std::min(static_cast<std::size_t>(text.GetByteLength()), kMaxLetters));
  Sanitize(buffer);
  updating_ = true;
  box->SetText(Utf8String(buffer.data()));
  updating_ = false;
  RegisterData& record = GetOwner().GetRegisterData();
  auto& field = tag == 0 ? record.firstName : record.lastName;
  field.fill('\0');
  std::memcpy(field.data(), buffer.data(), strnlen(buffer.data(), kMaxLetters));
  std::string name(record.firstName.data(), strnlen(record.firstName.data(), kBufferSize));
  name += ' ';
  name.append(record.lastName.data(), strnlen(record.lastName.data(), kBufferSize));
  record.nameText = Utf8String(name.c_str());
}

void NamePhase::SetInputEnabled(bool enabled) {
  for (Tovi::Controls::TextBox* box : boxes_)
    if (box != nullptr) box->SetIsEnabled(enabled);
  for (std::int32_t i = 0; i < kNameSmallCount; ++i)
    if (Tovi::Controls::Button* button = GetSmallButton(i)) button->SetIsEnabled(enabled);
}

void NamePhase::OnSelect(std::int32_t tag) {
  if (IsBusy() || tag >= 0) return;
  if (tag == -1) {
    const auto letters = [this](std::int32_t t) {
      const Tovi::Controls::TextBox* box = GetBox(t);
      return box != nullptr ? box->GetText().GetLength() : 0;
    };
    if (letters(0) >= kMinLetters && letters(1) >= kMinLetters) {
      SetInputEnabled(false);
      GetOwner().PushCommandWithData(Command::kReserveName, Completion{&NamePhase::OnReservationDone, this});
      return;
    }
    GetOwner().PushCommandWithData(
        Command::kDialog, BootDialogRequest(&IgnoreAnswer, this, BootDialogRequest::kOneButton,
                                            kShortNameText, kShortNameText, kShortNameSecondText, 1, 1));
    return;
  }
  if (tag == -2) CloseMenu(kNameBigCount, -1, kNameSmallCount, 1);
}

void NamePhase::OnReservationDone(void* phase, std::int32_t result) {
  if (phase != nullptr) static_cast<NamePhase*>(phase)->Reserved(result);
}

void NamePhase::Reserved(std::int32_t result) {
  if (result <= 0)
    CloseMenu(GetBigButtonCount(), -1, GetSmallButtonCount(), 0);
  else
    GetOwner().ShowError(kReservationError);
}

void NamePhase::OnCompletion(const std::string& name) {
  if (GetSelectedTag() == -1) {
    if (name == kSmallClosed) GoTo(GetNextScreen(), ForwardArg());
    return;
  }
  CharacterCreationBasePhase::OnCompletion(name);
}

}  // namespace Application::Main::Bootup
