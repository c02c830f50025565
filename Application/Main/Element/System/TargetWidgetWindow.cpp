#include "Application/Main/Element/System/TargetWidgetWindow.h"

#include "Component/source/Tovi/Controls/ToviWindow.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Input/ElementCommandTarget.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Markup/XamlReader.h"
#include "Component/source/Tovi/Utility/File.h"

namespace Application::Main::Element::System {

using Yorb::Misc::Utf8String;

namespace {

constexpr std::int32_t kMainTarget = 1;
constexpr std::int32_t kMainTargetDecided = 2;
constexpr std::int32_t kSubTarget = 3;

}  // namespace

bool ToolkitMarkerFormFiles::Read(const char* path, std::string& out) {
  Tovi::Utility::File file;
  if (file.Load(path) == nullptr) return false;
  out.assign(file.GetBuffer(), file.GetSize());
  return true;
}

TargetWidgetWindow::TargetWidgetWindow(Mode mode, TargetWindowAttachments* attachments)
    : mode_(mode), attachments_(attachments) {}

TargetWidgetWindow::~TargetWidgetWindow() {
  if (root_ != nullptr && target_ != kNoTarget && attachments_ != nullptr) attachments_->Detach(*root_);
}

bool TargetWidgetWindow::Setup(const std::string& markup, const Utf8String& defaultAttachPoint,
                               float marginRight, float marginBottom) {
  container_ =
      Tovi::Markup::XamlReader::LoadFromMemory(markup.data(), static_cast<std::uint32_t>(markup.size()));
  root_ =
      container_ != nullptr ? dynamic_cast<Tovi::Controls::Window*>(container_->GetRootWindow()) : nullptr;
  if (root_ == nullptr) return false;
  container_->FindName(Utf8String(kTargetLabel), label_);
  if (label_ == nullptr) container_->FindName(Utf8String(kLockonLabel), label_);
  Utf8String point;
  root_->GetValueAsString(kAttachPointProperty, point);
  attachPoint_ = point.IsEmpty() ? defaultAttachPoint : point;
  Tovi::Thickness margin;
  margin.right = marginRight;
  margin.bottom = marginBottom;
  root_->SetMargin(margin);
  root_->SetFocusable(false);
  UpdateVisibility();
  loaded_ = true;
  return true;
}

const char* TargetWidgetWindow::CommandFor(std::int32_t state) const {
  if (mode_ == Mode::kLockon) return state == kMainTarget ? "TalmereCommands.DisplayLockonImage" : nullptr;
  switch (state) {
    case kMainTarget:
      return displayState_ == kMainTargetDecided ? "TalmereCommands.HideMainTargetDecided"
                                                 : "TalmereCommands.DisplayMainTarget";
    case kMainTargetDecided:
      return "TalmereCommands.DisplayMainTargetDecided";
    case kSubTarget:
      return "TalmereCommands.DisplaySubTarget";
    default:
      return nullptr;
  }
}

void TargetWidgetWindow::SetDisplayState(std::int32_t state) {
  if (state == displayState_) return;
  if (state == 0) state = displayState_;
  if (const char* command = CommandFor(state)) RunCommand(command);
  displayState_ = state;
}

void TargetWidgetWindow::SetTarget(std::uint32_t actor) {
  if (actor == target_) return;
  if (root_ != nullptr && attachments_ != nullptr) {
    attachments_->Reset(*root_);
    if (actor == kNoTarget)
      attachments_->Detach(*root_);
    else
      attachments_->Attach(*root_, actor, attachPoint_, TargetWindowAttachments::kFollowMode);
  }
  target_ = actor;
  UpdateVisibility();
}

void TargetWidgetWindow::SetHidden(bool hidden) {
  hidden_ = hidden;
  UpdateVisibility();
}

void TargetWidgetWindow::SetShown(bool shown) {
  shown_ = shown;
  UpdateVisibility();
}

bool TargetWidgetWindow::IsRootVisible() const {
  return root_ != nullptr && root_->GetVisibility() == Tovi::Visibility::Visible;
}

void TargetWidgetWindow::UpdateVisibility() {
  if (root_ == nullptr) return;
  if (!shown_ || hidden_ || target_ == kNoTarget) {
    // The toolkit's Close deletes the window after the frame, and this
    // window lives as long as its marker: it is hidden instead.
    root_->Hide();
    return;
  }
  const bool wasVisible = IsRootVisible();
  root_->Show(true);
  if (!wasVisible) SetDisplayState(0);
}

bool TargetWidgetWindow::RunCommand(const char* name) {
  Tovi::Input::RoutedCommand* command = Tovi::Input::RoutedCommand::Find(std::string_view(name));
  if (command == nullptr || label_ == nullptr) return false;
  Tovi::Input::ElementCommandTarget target(*label_);
  return command->Execute(Tovi::Input::CommandParameter{}, &target, nullptr);
}

}  // namespace Application::Main::Element::System
