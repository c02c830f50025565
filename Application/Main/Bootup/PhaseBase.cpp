#include "Application/Main/Bootup/PhaseBase.h"

#include <cstdio>

#include "Application/Main/Bootup/BootupManager.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/Element/Window/MenuText.h"
#include "Component/source/Tovi/Controls/Border.h"
#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/Label.h"
#include "Component/source/Tovi/Controls/TextBlock.h"
#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Input/ElementCommandTarget.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/RoutedEvents.h"

namespace Application::Main::Bootup {

using Yorb::Misc::Utf8String;

namespace {

template <class T>
T* FindControl(Tovi::Markup::XamlControlContainer& form, const char* name) {
  T* control = nullptr;
  form.FindName(Utf8String(name), control);
  return control;
}

template <class T>
T* FindNumbered(Tovi::Markup::XamlControlContainer& form, const char* format, int n) {
  char name[64];
  std::snprintf(name, sizeof name, format, n);
  return FindControl<T>(form, name);
}

void SetShown(Tovi::UIElement* element, bool shown) {
  if (element != nullptr)
    element->SetVisibility(shown ? Tovi::Visibility::Visible : Tovi::Visibility::Collapsed);
}

}  // namespace

bool RunStoryboard(Tovi::FrameworkElement* element, const char* name) {
  if (element == nullptr) return false;
  Tovi::Input::RoutedCommand* command = Tovi::Input::RoutedCommand::Find(Utf8String(name));
  if (command == nullptr) return false;
  Tovi::Input::CommandParameter parameter;
  parameter.Parse("1");
  Tovi::Input::ElementCommandTarget target(*element);
  return command->Execute(parameter, &target, nullptr);
}

PhaseBase::PhaseBase(BootupManager& owner)
    : XamlMenuBase(&owner.GetElementContainer()),
      owner_(owner),
      padHandler_(Tovi::MakeHandler(*this, &PhaseBase::OnPadEvent)),
      keyHandler_(Tovi::MakeHandler(*this, &PhaseBase::OnKeyEvent)),
      mouseHandler_(Tovi::MakeHandler(*this, &PhaseBase::OnMouseEvent)) {}

PhaseBase::~PhaseBase() {
  StopTimer();
  RemoveHandlers();
}

void PhaseBase::RemoveHandlers() {
  if (inputRoot_ != nullptr) {
    inputRoot_->RemoveHandler(padHandler_.get());
    inputRoot_->RemoveHandler(keyHandler_.get());
    inputRoot_->RemoveHandler(mouseHandler_.get());
    inputRoot_ = nullptr;
  }
  for (auto& [element, handler] : buttonHandlers_) element->RemoveHandler(handler.get());
  buttonHandlers_.clear();
}

std::int32_t PhaseBase::RequestScreen(std::int32_t kind, std::int32_t argument) {
  StopTimer();
  owner_.SetScreen(kind, argument);
  return 0;
}

void PhaseBase::Start(std::int32_t argument) {
  startArgument_ = argument;
  Open(true);
}

void PhaseBase::SetSmallButtonTexts() {
  if (smallButtons_[0] != nullptr) texts_.SetContentRef(*smallButtons_[0], kForwardText);
  if (smallButtons_[1] != nullptr) texts_.SetContentRef(*smallButtons_[1], kBackText);
}

void PhaseBase::OnFormLoaded(Tovi::Markup::XamlControlContainer& form) {
  RemoveHandlers();
  texts_.Clear();
  // Input reaches every loaded screen, open or not.
  if (Element::TalmereElementContainer* container = XamlMenuBase::GetContainer()) {
    inputRoot_ = container;
    const std::pair<Tovi::RoutedEventId, Tovi::RoutedEventHandler<PhaseBase>*> inputs[] = {
        {Tovi::RoutedEventId::PadChange, padHandler_.get()},
        {Tovi::RoutedEventId::KeyDown, keyHandler_.get()},
        {Tovi::RoutedEventId::MouseDown, mouseHandler_.get()}};
    for (const auto& [id, handler] : inputs)
      if (const Tovi::RoutedEvent* event = Tovi::RoutedEvents::Get(id))
        inputRoot_->AddHandler(*event, *handler);
  }
  // Nothing of an earlier form is kept: its controls went with it.
  smallFrame_ = titleLabel_ = nullptr;
  titleText_ = nullptr;
  bigButtons_.fill(nullptr);
  bigBorders_.fill(nullptr);
  smallButtons_.fill(nullptr);
  // The big labels are the screens' too, with or without the menu frame.
  for (int n = 1; n <= kBigButtonCount; ++n)
    bigLabels_[static_cast<std::size_t>(n - 1)] =
        FindNumbered<Tovi::Controls::Label>(form, "Label_MenuBig_%d", n);
  menuFrame_ = FindControl<Tovi::Controls::Label>(form, "Label_menu");
  if (menuFrame_ == nullptr) return;
  smallFrame_ = FindControl<Tovi::Controls::Label>(form, "Label_menu_Small");
  titleLabel_ = FindControl<Tovi::Controls::Label>(form, "Label_MenuTitle");
  titleText_ = FindControl<Tovi::Controls::TextBlock>(form, "TextBlock_MenuTitle");
  const Tovi::RoutedEvent* click = Tovi::RoutedEvents::Get(Tovi::RoutedEventId::Click);
  auto addButtonHandler = [&](Tovi::FrameworkElement* button, const Tovi::RoutedEvent* event, bool focus) {
    if (button == nullptr || event == nullptr) return;
    auto handler = std::unique_ptr<Tovi::RoutedEventHandler<PhaseBase>>(
        Tovi::MakeHandler(*this, focus ? &PhaseBase::OnButtonFocus : &PhaseBase::OnButtonClick));
    button->AddHandler(*event, *handler, true);
    buttonHandlers_.emplace_back(button, std::move(handler));
  };
  for (int n = 1; n <= kBigButtonCount; ++n) {
    const auto i = static_cast<std::size_t>(n - 1);
    bigButtons_[i] = FindNumbered<Tovi::Controls::Button>(form, "Button_MenuBig_%d", n);
    bigBorders_[i] = FindNumbered<Tovi::Controls::Border>(form, "Border_MenuBig_NotSelect_%d", n);
    if (bigButtons_[i] == nullptr) continue;
    addButtonHandler(bigButtons_[i], click, false);
    addButtonHandler(bigButtons_[i], Tovi::RoutedEvents::Get(Tovi::RoutedEventId::GotFocus), true);
    addButtonHandler(bigButtons_[i], Tovi::RoutedEvents::Get(Tovi::RoutedEventId::MouseMove), true);
  }
  for (int n = 1; n <= kSmallButtonCount; ++n) {
    const auto i = static_cast<std::size_t>(n - 1);
    smallButtons_[i] = FindNumbered<Tovi::Controls::Button>(form, "Button_MenuSmall_%d", n);
    smallTags_[i] = n - 1;
    if (smallButtons_[i] == nullptr) continue;
    if (n - 1 < smallCount_) {
      smallTags_[i] = -n;
      addButtonHandler(smallButtons_[i], click, false);
    } else {
      SetShown(smallButtons_[i], false);
    }
  }
  SetSmallButtonTexts();
}

void PhaseBase::ShowBigButtons() {
  if (bigCount_ == 0) return;
  for (int i = 0; i < kBigButtonCount; ++i) {
    SetShown(bigLabels_[static_cast<std::size_t>(i)], i < bigCount_);
    SetShown(bigButtons_[static_cast<std::size_t>(i)], i < bigCount_);
  }
}

void PhaseBase::OnOpen() {
  busy_ = false;
  if (menuFrame_ == nullptr) return;
  ShowBigButtons();
  RunStoryboard(menuFrame_, "MenuOpen");
  RunStoryboard(smallFrame_, "MenuOpenSmall");
}

std::int32_t PhaseBase::OnClose() {
  owner_.CloseDescription();
  return 0;
}

void PhaseBase::CloseMenu(std::int32_t bigCount, std::int32_t chosenBig, std::int32_t smallCount,
                          std::int32_t chosenSmall) {
  if (busy_) return;
  busy_ = true;
  RunStoryboard(titleLabel_, "MenuClose_Title");
  for (std::int32_t i = 0; i < bigCount && i < kBigButtonCount; ++i)
    RunStoryboard(bigButtons_[static_cast<std::size_t>(i)],
                  i == chosenBig ? "MenuClose_Slow" : "MenuClose_Fast");
  for (std::int32_t i = 0; i < smallCount && i < kSmallButtonCount; ++i)
    RunStoryboard(smallButtons_[static_cast<std::size_t>(i)],
                  i == chosenSmall ? "MenuClose_Small_Slow" : "MenuClose_Small_Fast");
}

void PhaseBase::CloseWithBig(std::int32_t chosenBig) {
  CloseMenu(bigCount_, chosenBig, smallCount_, -1);
}

void PhaseBase::SetTitle(std::int32_t textId) {
  if (titleText_ != nullptr) texts_.SetTextRef(*titleText_, textId);
}

Tovi::Controls::Label* PhaseBase::GetBigLabel(std::int32_t index) const {
  return index >= 0 && index < kBigButtonCount ? bigLabels_[static_cast<std::size_t>(index)] : nullptr;
}

Tovi::Controls::Button* PhaseBase::GetBigButton(std::int32_t index) const {
  return index >= 0 && index < kBigButtonCount ? bigButtons_[static_cast<std::size_t>(index)] : nullptr;
}

Tovi::Controls::Border* PhaseBase::GetBigBorder(std::int32_t index) const {
  return index >= 0 && index < kBigButtonCount ? bigBorders_[static_cast<std::size_t>(index)] : nullptr;
}

Tovi::Controls::Button* PhaseBase::GetSmallButton(std::int32_t index) const {
  return index >= 0 && index < kSmallButtonCount ? smallButtons_[static_cast<std::size_t>(index)] : nullptr;
}

void PhaseBase::Click(std::int32_t tag) {
  if (busy_) return;
  selectedTag_ = tag;
  OnSelect(tag);
}

void PhaseBase::FocusTag(std::int32_t tag) {
  if (!busy_) OnFocus(tag);
}

std::int32_t PhaseBase::TagOf(const Tovi::Object* sender) const {
  for (std::size_t i = 0; i < bigButtons_.size(); ++i)
    if (bigButtons_[i] != nullptr && static_cast<const Tovi::Object*>(bigButtons_[i]) == sender)
      return static_cast<std::int32_t>(i);
  for (std::size_t i = 0; i < smallButtons_.size(); ++i)
    if (smallButtons_[i] != nullptr && static_cast<const Tovi::Object*>(smallButtons_[i]) == sender)
      return smallTags_[i];
  return 0;
}

void PhaseBase::OnButtonClick(Tovi::Object* sender, Tovi::RoutedEventArgs& /*args*/) {
  Click(TagOf(sender));
}
void PhaseBase::OnButtonFocus(Tovi::Object* sender, Tovi::RoutedEventArgs& /*args*/) {
  FocusTag(TagOf(sender));
}

void PhaseBase::OnPadEvent(Tovi::Object* /*sender*/, Tovi::RoutedEventArgs& args) {
  OnInput();
  OnPad(args);
}
void PhaseBase::OnKeyEvent(Tovi::Object* /*sender*/, Tovi::RoutedEventArgs& args) {
  OnInput();
  OnKey(args);
}
void PhaseBase::OnMouseEvent(Tovi::Object* /*sender*/, Tovi::RoutedEventArgs& args) {
  OnInput();
  OnMouse(args);
}

}  // namespace Application::Main::Bootup
