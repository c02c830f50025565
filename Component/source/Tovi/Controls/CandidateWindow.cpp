#include "Component/source/Tovi/Controls/CandidateWindow.h"

#include "Component/source/Tovi/RoutedEvent.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {

void CandidateButton::OnMouseLeftButtonDown(RoutedEventArgs& args) {
  Controls::Button::OnMouseLeftButtonDown(args);
  if (ownerWindow_ == nullptr || candidateIndex_ == kNoCandidate) {
    return;
  }
  if (CandidateProvider* provider = ownerWindow_->GetCandidateProvider()) {
    provider->SelectCandidate(candidateIndex_);
  }
}

void CandidateButton::OnExecuted(RoutedEventArgs& args) {
  // No command and no click: the candidate was chosen on the press.
  static_cast<void>(args);
}

CandidateWindow::CandidateWindow(CandidateProvider* provider) : provider_(provider) {
  SetWidth(kAutoLength);
  SetHeight(kAutoLength);
  SetContent(&panel_);
  for (CandidateButton& button : buttons_) {
    button.SetFocusableValue(false);
    button.SetOwnerWindow(this);
    panel_.AddChildUnowned(&button);
  }
}

// The panel dies first (members go in reverse order) and lets go of the
// buttons whole, so nothing is left to do here.
CandidateWindow::~CandidateWindow() = default;

void CandidateWindow::Notify(RoutedEventArgs& args) {
  InvokeEvent(args);
}

void CandidateWindow::Show(Input::CandidateEventArgs& args) {
  static_cast<void>(args);
  Controls::Window::Show(true);
}

void CandidateWindow::Update(Input::CandidateEventArgs& args) {
  // 64-bit, so that a page near the top of the 32-bit range does not wrap
  // round to the first candidates.
  const std::uint64_t pageStart = std::uint64_t{args.selected} / kPageSize * kPageSize;
  const std::size_t highlighted = args.selected % kPageSize;
  const std::size_t count = args.candidates != nullptr ? args.candidates->size() : 0;
  for (std::size_t j = 0; j < kPageSize; ++j) {
    CandidateButton& button = buttons_[j];
    const std::uint64_t i = pageStart + j;
    if (i >= count) {
      button.SetContentText(Yorb::Misc::Utf8String(""));
      continue;
    }
    const char* text = (*args.candidates)[static_cast<std::size_t>(i)];
    button.SetContentText(Yorb::Misc::Utf8String(text != nullptr ? text : ""));
    button.SetForeground(j == highlighted ? kHighlightColor : kCandidateColor);
    button.SetCandidateIndex(static_cast<std::int32_t>(i));
  }
}

void CandidateWindow::Close(Input::CandidateEventArgs& args) {
  static_cast<void>(args);
  Controls::Window::Close();
}

void CandidateWindow::SetPosition(const RectTemplate<float>& composition) {
  SetLeft(composition.x);
  SetTop(composition.y + composition.height);
}

void CandidateWindow::InvokeEvent(RoutedEventArgs& args) {
  const RoutedEvent* event = args.routedEvent;
  if (event != nullptr && static_cast<RoutedEventId>(event->GetId()) == RoutedEventId::CandidateInput) {
    if (auto* candidate = dynamic_cast<Input::CandidateEventArgs*>(&args)) {
      switch (candidate->action) {
        case Input::CandidateEventArgs::Action::kShow:
          Show(*candidate);
          break;
        case Input::CandidateEventArgs::Action::kUpdate:
          Update(*candidate);
          break;
        case Input::CandidateEventArgs::Action::kClose:
          Close(*candidate);
          break;
      }
    }
  }
  Controls::Window::InvokeEvent(args);
}

}  // namespace Tovi
