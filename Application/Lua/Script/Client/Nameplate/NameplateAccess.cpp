#include "Application/Lua/Script/Client/Nameplate/NameplateAccess.h"

#include "Application/Main/Element/CharaElement.h"
#include "Application/Main/Element/NamePlateInterface.h"
#include "Application/Main/Element/TalmereElementContainer.h"

namespace Application::Lua::Script::Client::Nameplate {

NameplateAccess::~NameplateAccess() {
  DeleteTargetEntries();
}

Main::Element::NamePlateInterface* NameplateAccess::FindNamePlate(IndividualIndex index) const {
  auto* character = dynamic_cast<Main::Element::CharaElement*>(container_.FindCharaElement(index));
  return character != nullptr ? character->GetNamePlate() : nullptr;
}

void NameplateAccess::SetMessage(IndividualIndex index, std::int32_t line, const Text& text) {
  if (auto* plate = FindNamePlate(index))
    plate->SetLabelText(line, std::string_view(text.GetBuffer(), text.GetByteLength()));
}

void NameplateAccess::SetColor(IndividualIndex index, std::int32_t part, float r, float g, float b, float a) {
  if (auto* plate = FindNamePlate(index)) plate->SetLabelColor(part, r, g, b, a);
}

void NameplateAccess::SetIcon(IndividualIndex index, std::int32_t first, std::int32_t second,
                              std::int32_t third) {
  if (auto* plate = FindNamePlate(index)) plate->SetIcon(first, second, third);
}

void NameplateAccess::SetGauge(IndividualIndex index, std::int32_t first, std::int32_t second) {
  if (auto* plate = FindNamePlate(index)) plate->SetGauge(static_cast<std::uint32_t>(first), second);
}

void NameplateAccess::SetVisible(IndividualIndex index, bool on) {
  if (auto* plate = FindNamePlate(index)) plate->SetVisible(on);
}

bool NameplateAccess::IsVisible(IndividualIndex index) const {
  const auto* plate = FindNamePlate(index);
  return plate != nullptr && plate->IsVisible();
}

Main::Element::TargetElement* NameplateAccess::Target() const {
  return dynamic_cast<Main::Element::TargetElement*>(container_.GetTargetElement());
}

TargetEntry* NameplateAccess::Entry(std::int32_t position) const {
  if (position < 0 || static_cast<std::size_t>(position) >= entries_.size()) return nullptr;
  return entries_[static_cast<std::size_t>(position)].get();
}

std::int32_t NameplateAccess::GetCurrentTargetPosition() const {
  const auto* target = Target();
  return target != nullptr ? target->GetSelectedIndex() : Main::Element::TargetElement::kNoSlot;
}

NameplateAccess::IndividualIndex NameplateAccess::GetCurrentTarget() const {
  const auto* target = Target();
  const Main::Element::TargetInfo* current = target != nullptr ? target->GetSelectedSlot() : nullptr;
  if (current == nullptr || current->GetElement() == nullptr) return kNoElement;
  return current->GetElementId();
}

bool NameplateAccess::SetTarget(std::int32_t position, IndividualIndex character) {
  auto* target = Target();
  Main::Element::TalmereElement* element = container_.FindCharaElement(character);
  if (target == nullptr || element == nullptr || position < 0) return false;
  target->SetTarget(static_cast<std::size_t>(position), element);
  return true;
}

void NameplateAccess::ClearTarget(std::int32_t position) {
  auto* target = Target();
  if (target != nullptr && position >= 0) target->SetTarget(static_cast<std::size_t>(position), nullptr);
}

void NameplateAccess::CreateTargetEntries(std::int32_t count) {
  auto* target = Target();
  if (target == nullptr || count <= 0) return;
  DeleteTargetEntries();
  for (std::int32_t i = 0; i < count; ++i) {
    entries_.push_back(std::make_unique<TargetEntry>());
    target->SetSlot(static_cast<std::size_t>(i), entries_.back().get(), false);
  }
  SelectTargetEntry(-1);
}

void NameplateAccess::DeleteTargetEntries() {
  if (auto* target = Target()) {
    for (std::size_t i = 0; i < entries_.size(); ++i) target->SetSlot(i, nullptr, false);
  }
  entries_.clear();
}

void NameplateAccess::SetTargetEntryImage(std::int32_t position, std::int32_t image) {
  if (TargetEntry* entry = Entry(position)) entry->SetImage(image);
}

void NameplateAccess::SetTargetEntryValue(std::int32_t position, float value) {
  if (TargetEntry* entry = Entry(position)) entry->SetValue(value);
}

void NameplateAccess::SelectTargetEntry(std::int32_t position) {
  auto* target = Target();
  if (target == nullptr) return;
  if (position < 0) {
    // The target element clears its selection when the selected record
    // leaves its slot: put the selected record there, empty the slot, then
    // give the slot its own record back, unselected.
    const std::int32_t current = target->GetSelectedIndex();
    if (current < 0) return;
    const auto slot = static_cast<std::size_t>(current);
    Main::Element::TargetInfo* held = target->SetSlot(slot, target->GetSelectedSlot(), false);
    target->SetSlot(slot, nullptr, false);
    target->SetSlot(slot, held, false);
    return;
  }
  if (TargetEntry* entry = Entry(position)) target->SetSlot(static_cast<std::size_t>(position), entry, true);
}

NameplateAccess::IndividualIndex NameplateAccess::GetTargetEntryIndex(std::int32_t position) const {
  const TargetEntry* entry = Entry(position);
  return entry != nullptr && entry->GetElement() != nullptr ? entry->GetElementId() : kNoElement;
}

void NameplateAccess::SetAllTargetEntryMasks(bool masked) {
  for (const std::unique_ptr<TargetEntry>& entry : entries_) entry->SetMasked(masked);
}

bool NameplateAccess::SetCurrentEntryLockonImage(std::int32_t image) {
  TargetEntry* entry = Entry(GetCurrentTargetPosition());
  if (entry == nullptr) return false;
  entry->SetLockonImage(image);
  return true;
}

const TargetEntry* NameplateAccess::GetTargetEntry(std::int32_t position) const {
  return Entry(position);
}

Main::Element::FormElement* NameplateAccess::FindForm(std::uint32_t id) const {
  return dynamic_cast<Main::Element::FormElement*>(container_.FindElement(id));
}

void NameplateAccess::SetFormFileName(std::uint32_t id, const Text& fileName) {
  if (auto* form = FindForm(id)) form->SetFilename(fileName);
}

void NameplateAccess::LoadForm(std::uint32_t id) {
  if (auto* form = FindForm(id)) form->LoadForm();
}

bool NameplateAccess::IsFormLoaded(std::uint32_t id) const {
  const auto* form = FindForm(id);
  return form != nullptr && form->HasForm(form->GetMainFormIndex());
}

void NameplateAccess::SetUICommandCondition(std::uint32_t id, const Text& command,
                                            const Main::Element::UICommandCondition& condition) {
  if (auto* form = FindForm(id)) form->SetUICommandCondition(command, condition);
}

void NameplateAccess::SetUICommandTemplateCondition(std::uint32_t id, const Text& templateName,
                                                    const Text& command,
                                                    const Main::Element::UICommandCondition& condition) {
  if (auto* form = FindForm(id)) form->SetUICommandTemplateCondition(templateName, command, condition);
}

void NameplateAccess::RemoveItem(std::uint32_t id, const Text& itemName) {
  if (auto* form = FindForm(id)) form->RemoveItem(itemName);
}

bool NameplateAccess::IsKeyboardFocused(std::uint32_t id, const Text& element) const {
  return IsKeyboardFocusedInForm(id, Text(), element);
}

bool NameplateAccess::IsKeyboardFocusedInForm(std::uint32_t id, const Text& formName,
                                              const Text& element) const {
  const auto* form = FindForm(id);
  return form != nullptr && form->IsKeyboardFocused(formName, element);
}

void NameplateAccess::SetKeyboardFocusedControl(std::uint32_t id, const Text& element) {
  SetKeyboardFocusedControlInForm(id, Text(), element);
}

void NameplateAccess::SetKeyboardFocusedControlInForm(std::uint32_t id, const Text& formName,
                                                      const Text& element) {
  if (auto* form = FindForm(id)) form->SetKeyboardFocus(formName, element);
}

std::uint32_t NameplateAccess::GetFocusedFormId(std::uint32_t id) const {
  return FindForm(id) != nullptr ? Main::Element::FormElement::GetFocusedWidgetId() : kNoElement;
}

bool NameplateAccess::FocusForm(std::uint32_t id, std::uint32_t formId) {
  if (FindForm(id) == nullptr) return false;
  auto* other = Main::Element::FormElement::FindWidget(formId);
  if (other == nullptr || !other->HasForm(other->GetMainFormIndex())) return false;
  return other->FocusForm(other->GetMainFormIndex());
}

std::uint32_t NameplateAccess::GetParentWidget(std::uint32_t id) const {
  const auto* form = FindForm(id);
  return form != nullptr ? form->GetParentId() : kNoElement;
}

void NameplateAccess::SetParentWidget(std::uint32_t parentId, std::uint32_t id) {
  if (auto* form = FindForm(id)) form->SetParentWidget(parentId);
}

std::int32_t NameplateAccess::CountChildWidgets(std::uint32_t id) const {
  const auto* form = FindForm(id);
  return form != nullptr ? form->GetChildCount() : 0;
}

std::uint32_t NameplateAccess::GetChildWidget(std::uint32_t id, std::int32_t position) const {
  const auto* form = FindForm(id);
  return form != nullptr ? form->GetChildId(position) : kNoElement;
}

}  // namespace Application::Lua::Script::Client::Nameplate
