#include "Application/Main/Element/TargetElement.h"

#include <cmath>
#include <string_view>

#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/Element/TargetableCharacter.h"
#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/Input/CommandEventViews.h"

namespace Application::Main::Element {

namespace {

using YORB::Ulka::Engine::Math::Vector;

// "ApplicationCommands.MoveFocus" parameters the target element takes: 9
// decides (or picks a default), 10 clears the selected slot.
constexpr std::int32_t kMoveFocusDecide = 9;
constexpr std::int32_t kMoveFocusClear = 10;
// The look-at weight of the player's character turning to a new target.
constexpr float kLookAtWeight = 1.0f;

float TargetDistance(const Vector& a, const Vector& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

std::uint32_t IdOf(const TalmereElement* element) {
  return element != nullptr ? element->GetId() : kNullId;
}

}  // namespace

void TargetInfo::SetElement(TalmereElement* element) {
  if (element == element_) return;
  if (element_ != nullptr) element_->OnTargeted(false);
  if (element != nullptr) element->OnTargeted(true);
  element_ = element;
  elementId_ = IdOf(element);
  OnElementChanged();
}

void TargetInfo::SetLocked(bool locked) {
  locked_ = locked;
  OnLockChanged(locked);
}

TargetElement::TargetElement(std::uint32_t id, Scene::SceneModuleInterface* sender,
                             TalmereElementContainer* container, ScriptClient* scripts)
    : TalmereElement(id, sender, container, scripts) {
  EnableInput();
  SendCreateActor(kActorKind);
  Tovi::InputElement::SetFocusEntryFront(this);
  SetSlot(0, &own_, true);
}

TargetElement::~TargetElement() {
  SetSlot(0, nullptr, false);
  SendRelease();
}

TargetInfo* TargetElement::SetSlot(std::size_t index, TargetInfo* info, bool select) {
  if (slots_.size() <= index) slots_.resize(index + 1, nullptr);
  TargetInfo* old = slots_[index];
  slots_[index] = info;
  if (info != nullptr && select) {
    selected_ = info;
    selectedIndex_ = static_cast<std::int32_t>(index);
  } else if (info == nullptr && old != nullptr && old == selected_) {
    selected_ = nullptr;
    selectedIndex_ = kNoSlot;
  }
  if (index == 0) {
    const std::uint8_t own = info == &own_ ? 1 : 0;
    SendEvent(kEventOwnSlot, &own, sizeof own);
  }
  return old;
}

TalmereElement* TargetElement::ActiveCharacter() const {
  const TalmereElementContainer* container = GetContainer();
  if (container == nullptr) return nullptr;
  TalmereElement* active = container->GetActiveElement();
  return active != nullptr && active->AsTargetable() != nullptr ? active : nullptr;
}

void TargetElement::SetTarget(std::size_t index, TalmereElement* element) {
  if (index >= slots_.size() || slots_[index] == nullptr) return;
  TargetInfo& slot = *slots_[index];
  if (slot.GetElement() == element) return;
  const TalmereElementContainer* container = GetContainer();
  if (container != nullptr && container->GetControlledCharacter() != nullptr) {
    if (link_ != nullptr) link_->SendTargetRecord(kRecordTarget, IdOf(element));
  } else if (TalmereElement* active = ActiveCharacter()) {
    active->AsTargetable()->LookAtCharacter(element, kLookAtWeight);
  }
  if (static_cast<std::int32_t>(index) == selectedIndex_) {
    const std::uint32_t id = IdOf(element);
    SendEvent(kEventTarget, &id, sizeof id);
  }
  slot.SetElement(element);
  if (link_ != nullptr) link_->OnTargetChanged(static_cast<std::int32_t>(index), slot.GetElementId());
}

void TargetElement::SetLock(bool on) {
  TalmereElement* target = selected_ != nullptr ? selected_->GetElement() : nullptr;
  const TalmereElementContainer* container = GetContainer();
  const TalmereElement* active = container != nullptr ? container->GetActiveElement() : nullptr;
  const bool locks = on && target != nullptr && target != active;
  if (locks) {
    if (link_ != nullptr) link_->SendTargetRecord(kRecordLock, target->GetId());
    locked_ = target;
    lockRange_ = selected_->GetRange();
  } else {
    if (link_ != nullptr) link_->SendTargetRecord(kRecordLock, kNullId);
    locked_ = nullptr;
    lockRange_ = 0.0f;
  }
  const std::uint32_t id = IdOf(locked_);
  SendEvent(kEventLock, &id, sizeof id);
  if (selected_ != nullptr) selected_->SetLocked(locks);
}

void TargetElement::Decide() {
  const std::uint32_t id = selected_ != nullptr ? selected_->GetElementId() : kNullId;
  if (TalmereElementContainer* container = GetContainer()) {
    if (TalmereElement* active = container->GetActiveElement()) active->OnTargetChanged(id);
  }
  if (link_ != nullptr) link_->OnTargetDecided(selectedIndex_, id);
  if (selected_ != nullptr) selected_->OnDecided();
}

void TargetElement::ForgetElement(TalmereElement* element) {
  if (element == nullptr) return;
  if (element == locked_) SetLock(false);
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i] != nullptr && slots_[i]->GetElement() == element) SetTarget(i, nullptr);
}

TalmereElement* TargetElement::PickDefault() {
  if (TalmereElementContainer* container = GetContainer()) {
    if (TalmereElement* best = container->PickBest(*this)) return best;
  }
  return ActiveCharacter();
}

bool TargetElement::IsCandidate(TalmereElement* element) {
  if (link_ == nullptr) return true;
  const std::uint32_t selectedId = selected_ != nullptr ? selected_->GetElementId() : kNullId;
  return link_->IsTargetable(selectedIndex_, IdOf(element), selectedId);
}

float TargetElement::GetRange() {
  return selected_ != nullptr ? selected_->GetRange() : 0.0f;
}

void TargetElement::Update() {
  TalmereElementContainer* container = GetContainer();
  if (container == nullptr) return;
  if (searchMode_ == kModeFollowBest && selected_ != nullptr)
    SetTarget(selectedIndex_, container->PickBest(*this));
  TalmereElement* activeElement = ActiveCharacter();
  const TargetableCharacter* active = activeElement != nullptr ? activeElement->AsTargetable() : nullptr;
  if (active == nullptr) return;
  const Vector origin = active->GetSearchPosition();
  auto distanceTo = [&origin](TalmereElement* element) {
    const TargetableCharacter* character = element->AsTargetable();
    return character != nullptr ? TargetDistance(origin, character->GetSearchPosition()) : 0.0f;
  };
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    TargetInfo* slot = slots_[i];
    if (slot == nullptr || slot->GetElement() == nullptr) continue;
    if (distanceTo(slot->GetElement()) > slot->GetRange()) ForgetElement(slot->GetElement());
  }
  if (locked_ != nullptr && distanceTo(locked_) > lockRange_) SetLock(false);
}

TalmereElement* TargetElement::ActiveCharacterIfCandidate() {
  TalmereElement* active = ActiveCharacter();
  return active != nullptr && IsCandidate(active) ? active : nullptr;
}

void TargetElement::PickInDirection(ElementFactory::PickDirection direction,
                                    ElementFactory::PickDirection wrap, bool wraps) {
  TalmereElementContainer* container = GetContainer();
  const std::uint32_t current = selected_->GetElementId();
  TalmereElement* found = nullptr;
  if (current != kNullId && container != nullptr) {
    found = container->PickNext(current, *this, direction);
    if (found == nullptr && wraps) found = container->PickNext(current, *this, wrap);
  }
  if (found == nullptr) found = ActiveCharacterIfCandidate();
  if (found != nullptr) SetTarget(selectedIndex_, found);
}

void TargetElement::OnExecuted(Tovi::RoutedEventArgs& args) {
  auto* executed = dynamic_cast<Tovi::ElementExecutedEventArgs*>(&args);
  if (executed != nullptr && executed->command != nullptr && !args.IsHandled() && selected_ != nullptr &&
      searchEnabled_) {
    const std::string_view name = executed->command->GetCommandName();
    Tovi::Input::CommandParameter parameter;
    if (const auto* routed = dynamic_cast<const Tovi::Input::RoutedElementCommand*>(executed->command))
      parameter = routed->GetParameter();
    if (name == "TalmereCommands.ChangeTargetMode") searchMode_ = parameter.value1;
    bool handled = false;
    if (searchMode_ == kModeCommands) {
      handled = true;
      if (name == "TalmereCommands.LockTarget") {
        SetLock(!selected_->IsLocked());
      } else if (name == "TalmereCommands.ChangeTargetRight") {
        PickInDirection(ElementFactory::kRightNearest, ElementFactory::kRightNearest, false);
      } else if (name == "TalmereCommands.ChangeTargetLeft") {
        PickInDirection(ElementFactory::kLeftNearest, ElementFactory::kLeftNearest, false);
      } else if (name == "TalmereCommands.ChangeTargetNext") {
        PickInDirection(ElementFactory::kRightNearest, ElementFactory::kLeftFarthest, true);
      } else if (name == "TalmereCommands.ChangeTargetPrev") {
        PickInDirection(ElementFactory::kLeftNearest, ElementFactory::kRightFarthest, true);
      } else if (name == "TalmereCommands.ChangeTargetMouseCursor") {
        TalmereElementContainer* container = GetContainer();
        TalmereElement* found = container != nullptr
                                    ? container->PickAtCursor(*this, static_cast<float>(parameter.value1),
                                                              static_cast<float>(parameter.value2))
                                    : nullptr;
        if (found == nullptr) {
          SetTarget(selectedIndex_, nullptr);
        } else if (found == selected_->GetElement()) {
          Decide();
        } else {
          SetTarget(selectedIndex_, found);
        }
      } else if (name == "ApplicationCommands.MoveFocus" && parameter.value1 == kMoveFocusClear) {
        if (IsCandidate(nullptr)) SetTarget(selectedIndex_, nullptr);
      } else {
        handled = false;
      }
    }
    if (name == "ApplicationCommands.MoveFocus" && parameter.value1 == kMoveFocusDecide) {
      if (selected_->GetElement() != nullptr) {
        Decide();
      } else {
        SetTarget(selectedIndex_, PickDefault());
      }
      handled = true;
    }
    if (name == "TalmereCommands.ChangeTargetMode") handled = true;
    if (handled) args.handled = 1;
  }
  TalmereElement::OnExecuted(args);
}

}  // namespace Application::Main::Element
