#include "Application/Main/ToviInterface/TalmereCandidateList.h"

#include <algorithm>

#include "Component/source/Tovi/Controls/DesktopState.h"
#include "Component/source/Tovi/Input/CandidateEventArgs.h"
#include "Component/source/Tovi/Visual.h"

namespace Application::Main::ToviInterface {

namespace {

// "%u" of a count, as the page labels show it.
Yorb::Misc::Utf8String CountText(std::uint64_t value) {
  return Yorb::Misc::Utf8String(std::to_string(value));
}

std::string TextOf(const Tovi::Controls::Label& label) {
  const Yorb::Misc::Utf8String* text = label.GetContent().GetText();
  return text != nullptr ? std::string(text->GetBuffer(), text->GetByteLength()) : std::string();
}

// The toolkit's first scale factor; 1 when it is not a usable divisor.
float GlobalScale() {
  const float scale = Tovi::Controls::DesktopState::Get().scaleFactors[0];
  return scale > 0.0f ? scale : 1.0f;
}

}  // namespace

TalmereCandidateList::TalmereCandidateList(Tovi::CandidateProvider* provider)
    : Tovi::CandidateWindow(provider),
      pageNumber_(new Tovi::Controls::Label()),
      pageCount_(new Tovi::Controls::Label()) {
  GetPanel().AddChild(pageNumber_);
  GetPanel().AddChild(pageCount_);
}

void TalmereCandidateList::OnRawEvent(Tovi::RoutedEventArgs& args,
                                      const Tovi::RectTemplate<float>& /*viewport*/) {
  if (dynamic_cast<Tovi::Input::CandidateEventArgs*>(&args) != nullptr) {
    Notify(args);
  }
}

void TalmereCandidateList::Show(Tovi::Input::CandidateEventArgs& args) {
  Open(args);
  Update(args);
}

void TalmereCandidateList::Open(Tovi::Input::CandidateEventArgs& /*args*/) {
  page_ = kNoPage;
  Tovi::Controls::Window::Show(false);
  // The first slot's offset from the window: the candidate texts' column.
  float offset = 0.0f;
  for (const Tovi::Media::Visual* visual = &GetButton(0); visual != nullptr && visual != this;
       visual = visual->GetVisualParent()) {
    offset += visual->GetVisualOffset().x;
  }
  textColumnOffset_ = offset;
  // The text service never asks for a placement of its own.
  positionPending_ = 0;
}

void TalmereCandidateList::SetButtonState(std::size_t slot, std::uint8_t state) {
  states_[slot] = state;
  GetButton(slot).SetForeground(state == kButtonSelected ? kHighlightColor : kCandidateColor);
}

void TalmereCandidateList::Update(Tovi::Input::CandidateEventArgs& args) {
  selected_ = args.selected;
  const auto newPage =
      static_cast<std::int32_t>(std::min<std::uint32_t>(args.selected / kPageSize, INT32_MAX));
  const auto newSlot = static_cast<std::int32_t>(args.selected % kPageSize);
  if (newPage == page_) {
    SetButtonState(static_cast<std::size_t>(slot_), kButtonNormal);
    SetButtonState(static_cast<std::size_t>(newSlot), kButtonSelected);
    slot_ = newSlot;
    return;
  }
  const std::size_t count = args.candidates != nullptr ? args.candidates->size() : 0;
  for (std::size_t s = 0; s < kPageSize; ++s) {
    Tovi::CandidateButton& button = GetButton(s);
    const std::uint64_t n = std::uint64_t{static_cast<std::uint32_t>(newPage)} * kPageSize + s;
    if (n < count) {
      const char* text = (*args.candidates)[static_cast<std::size_t>(n)];
      button.SetVisibility(Tovi::Visibility::Visible);
      button.SetContentText(Yorb::Misc::Utf8String(text != nullptr ? text : ""));
      button.SetCandidateIndex(static_cast<std::int32_t>(n));
      SetButtonState(s, static_cast<std::int32_t>(s) == newSlot ? kButtonSelected : kButtonNormal);
    } else {
      button.SetVisibility(Tovi::Visibility::Collapsed);
      button.SetCandidateIndex(Tovi::CandidateButton::kNoCandidate);
      states_[s] = kButtonNormal;
    }
  }
  pageNumber_->SetContentText(CountText(std::uint64_t{static_cast<std::uint32_t>(newPage)} + 1));
  // An empty list has no page to count.
  pageCount_->SetContentText(CountText(count == 0 ? 0 : (count - 1) / kPageSize + 1));
  page_ = newPage;
  slot_ = newSlot;
}

void TalmereCandidateList::Close(Tovi::Input::CandidateEventArgs& /*args*/) {
  SetVisibility(Tovi::Visibility::Hidden);
  positionPending_ = 0;
}

void TalmereCandidateList::SetPosition(const Tovi::RectTemplate<float>& composition) {
  anchor_ = composition;
  float x = std::max(composition.x - textColumnOffset_, 0.0f);
  float y = std::max(composition.y + composition.height, 0.0f);
  if (const Tovi::Controls::DesktopWindow* desktop = Tovi::Controls::DesktopWindow::GetInstance()) {
    const float width = GetActualWidth();
    const float height = GetActualHeight();
    if (width + x > desktop->GetActualWidth()) {
      x = desktop->GetActualWidth() - width;
    }
    if (height + y > desktop->GetActualHeight()) {
      y = composition.y - height;
    }
  }
  const float scale = GlobalScale();
  SetLeft(x / scale);
  SetTop(y / scale);
}

std::uint32_t TalmereCandidateList::GetSelection(std::int32_t* page, std::int32_t* slot) const {
  if (page != nullptr) {
    *page = page_;
  }
  if (slot != nullptr) {
    *slot = slot_;
  }
  return selected_;
}

std::string TalmereCandidateList::GetPageNumberText() const {
  return TextOf(*pageNumber_);
}

std::string TalmereCandidateList::GetPageCountText() const {
  return TextOf(*pageCount_);
}

}  // namespace Application::Main::ToviInterface
