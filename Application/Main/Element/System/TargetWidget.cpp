#include "Application/Main/Element/System/TargetWidget.h"

namespace Application::Main::Element::System {

using Yorb::Misc::Utf8String;

TargetMarkers::TargetMarkers(MarkerFormFiles& files, TargetWindowAttachments* attachments)
    : files_(files), attachments_(attachments), lockon_(TargetWidgetWindow::Mode::kLockon, attachments) {}

TargetMarkers::~TargetMarkers() = default;

const std::string& TargetMarkers::Read(std::optional<std::string>& slot, const char* path) {
  if (!slot) {
    slot.emplace();
    if (!files_.Read(path, *slot)) slot->clear();
  }
  return *slot;
}

const std::string& TargetMarkers::GetCursorForm() {
  return Read(cursorForm_, kCursorForm);
}

const std::string& TargetMarkers::GetLockonForm() {
  return Read(lockonForm_, kLockonForm);
}

TargetWidgetWindow& TargetMarkers::GetLockonWindow() {
  return lockon_;
}

void TargetMarkers::EnsureLockonWindow() {
  if (lockon_.IsLoaded()) return;
  lockon_.Setup(GetLockonForm(), Utf8String(kLockonAttachPoint), marginRight_, marginBottom_);
}

TargetWidget::TargetWidget(TargetMarkers& markers)
    : markers_(markers), window_(TargetWidgetWindow::Mode::kCursor, markers.GetAttachments()) {
  window_.Setup(markers.GetCursorForm(), Utf8String(TargetMarkers::kCursorAttachPoint),
                markers.GetMarginRight(), markers.GetMarginBottom());
  markers.EnsureLockonWindow();
}

void TargetWidget::OnLockChanged(bool locked) {
  TargetWidgetWindow& lockon = markers_.GetLockonWindow();
  if (!locked) {
    lockon.SetTarget(TargetWidgetWindow::kNoTarget);
    return;
  }
  lockon.SetTarget(GetElementId());
  lockon.SetDisplayState(TargetWidgetWindow::kInitialState);
}

void TargetWidget::OnElementChanged() {
  window_.SetTarget(GetElementId());
}

}  // namespace Application::Main::Element::System
