#include "Application/Main/Element/Window/Debug/DebugMenu.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "Application/Main/Element/Window/Debug/DebugBinder.h"
#include "Application/Main/Element/Window/Debug/DebugControl.h"
#include "Application/Main/Element/Window/Debug/DebugItemShared.h"
#include "Application/Main/Element/Window/Debug/DebugWindow.h"
#include "Component/source/Tovi/Controls/Grid.h"

namespace Application::Main::Element::Window::Debug {

DebugMenu::DebugMenu(DebugWindow& window, const Yorb::Misc::Utf8String& name, bool hasBackItem)
    : window_(window),
      name_(name),
      hasBackItem_(hasBackItem),
      itemShared_(std::make_unique<DebugItemShared>()) {
  SetIsTabStop(false);
  ::Tovi::Controls::Grid::SetColumn(*this, 0);
  ::Tovi::Controls::Grid::SetRow(*this, 0);
  SetMaxHeight(kMaxHeight);
  window_.PushMenu(this);
  SetValueFromString(Yorb::Misc::Utf8String("KeyboardNavigation.DirectionalNavigation"),
                     Yorb::Misc::Utf8String("Cycle"));
}

DebugMenu::~DebugMenu() {
  window_.RemoveMenu(this);
  // Empty the toolkit's list from its end (no search per item), then delete
  // the controls, which no longer need to leave it one by one.
  while (GetItemCount() > 0) {
    RemoveItemAt(GetItemCount() - 1);
  }
  const std::vector<DebugControl*> collected = std::move(controls_);
  controls_.clear();
  backItem_ = nullptr;
  // The shared handlers go first: each tells its holders at once, where
  // the items' elements letting them go one by one would each search the
  // handlers' long holder lists.
  itemShared_.reset();
  for (DebugControl* control : collected) {
    control->DetachFromMenu();
    delete control;
  }
}

void DebugMenu::Update() {
  // The count is read again before each item: an update may add items.
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    DebugControl* control = controls_[i];
    if (control->GetUpdateState() == DebugControl::kStateNew) {
      control->OnFirstUpdate();
    } else if (control->GetUpdateState() == DebugControl::kStateRunning) {
      control->OnUpdate();
    }
  }
  if (backItem_ == nullptr && hasBackItem_) {
    auto* binder = new (std::nothrow) DebugLabelBinder(Yorb::Misc::Utf8String(kBackItemName));
    if (binder != nullptr) {
      backItem_ = new (std::nothrow) DebugLabelControl(this, Yorb::Misc::Utf8String(kBackItemName), binder);
      if (backItem_ == nullptr) {
        delete binder;
      }
    }
  }
}

void DebugMenu::OnItemActivated(DebugControl& control) {
  if (control.GetItemName().Equals(kBackItemName)) {
    Close();
  }
}

void DebugMenu::OnItemPad(DebugControl& control, ::Tovi::Input::PadEventArgs& args) {
  static_cast<void>(control);
  if (((args.buttonPressed | args.buttonRepeat) & kCancelPadButton) != 0) {
    Close();
    args.handled = 1;
  }
}

void DebugMenu::OnItemKey(DebugControl& control, ::Tovi::Input::KeyEventArgs& args) {
  static_cast<void>(control);
  if (args.key == kBackspaceKey) {
    Close();
    args.handled = 1;
  }
}

std::int32_t DebugMenu::GetControlCount() const {
  return static_cast<std::int32_t>(controls_.size());
}

DebugControl* DebugMenu::GetControlAt(std::int32_t index) const {
  if (index < 0 || index >= GetControlCount()) {
    return nullptr;
  }
  return controls_[static_cast<std::size_t>(index)];
}

DebugControl* DebugMenu::FindControl(const char* name) const {
  for (DebugControl* control : controls_) {
    if (control->GetItemName().Equals(name)) {
      return control;
    }
  }
  return nullptr;
}

void DebugMenu::AddItemControl(DebugControl& control) {
  // The toolkit refuses an element that already has a parent; the menu
  // then does not take it either.
  AddChildUnowned(&control);
  controls_.push_back(&control);
}

void DebugMenu::RemoveItemControl(DebugControl& control) {
  RemoveItem(&control);
  std::erase(controls_, &control);
  if (backItem_ == &control) {
    backItem_ = nullptr;
  }
}

}  // namespace Application::Main::Element::Window::Debug
