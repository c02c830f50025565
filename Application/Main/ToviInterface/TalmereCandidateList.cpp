#include "Application/Main/ToviInterface/TalmereCandidateList.h"

#include <algorithm>
#include <utility>

#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/DesktopState.h"
#include "Component/source/Tovi/Controls/ListBox.h"
#include "Component/source/Tovi/Controls/ListBoxItem.h"
#include "Component/source/Tovi/Input/CandidateEventArgs.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Markup/XamlReader.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/Templates/FrameworkTemplate.h"
#include "Component/source/Tovi/Utility/File.h"
#include "Component/source/Tovi/Visual.h"

namespace Application::Main::ToviInterface {

namespace {

// "%u" of a count, as the page labels show it.
Yorb::Misc::Utf8String CountText(std::uint64_t value) {
  return Yorb::Misc::Utf8String(std::to_string(value));
}

std::string TextOf(const Tovi::Controls::ContentControl& control) {
  const Yorb::Misc::Utf8String* text = control.GetContent().GetText();
  return text != nullptr ? std::string(text->GetBuffer(), text->GetByteLength()) : std::string();
}

Yorb::Misc::Utf8String NameText(std::string_view name) {
  return Yorb::Misc::Utf8String(name.data(), static_cast<int>(name.size()));
}

// The form read from the toolkit's root and parsed here; null when there is
// no such file (or it is empty).
std::unique_ptr<Tovi::Markup::XamlControlContainer> ReadCandidateForm() {
  Tovi::Utility::File file;
  if (file.Load(NameText(TalmereCandidateList::kFormPath)) == nullptr || file.GetSize() == 0) {
    return nullptr;
  }
  return Tovi::Markup::XamlReader::LoadFromMemory(file.GetBuffer(), file.GetSize());
}

// A control of the item's template: the template's tree is built now (the
// form is read whole, so the item's dictionaries are reachable) and its
// names looked up.
template <class T>
T* FindInTemplate(Tovi::Controls::ListBoxItem& item, std::string_view name) {
  item.BuildTemplateTree();
  item.ApplyTemplate();
  Tovi::Templates::FrameworkTemplate* applied = item.GetTemplate();
  T* found = nullptr;
  if (applied != nullptr) {
    applied->GetContainer().FindName(NameText(name), found);
  }
  return found;
}

// The visual offsets from `visual` up to (not including) `top`.
float OffsetWithin(const Tovi::Media::Visual* visual, const Tovi::Media::Visual* top) {
  float offset = 0.0f;
  for (; visual != nullptr && visual != top; visual = visual->GetVisualParent()) {
    offset += visual->GetVisualOffset().x;
  }
  return offset;
}

// The toolkit's first scale factor; 1 when it is not a usable divisor.
float GlobalScale() {
  const float scale = Tovi::Controls::DesktopState::Get().scaleFactors[0];
  return scale > 0.0f ? scale : 1.0f;
}

}  // namespace

TalmereCandidateList::TalmereCandidateList(Tovi::CandidateProvider* provider)
    : TalmereCandidateList(provider, ReadCandidateForm()) {}

TalmereCandidateList::TalmereCandidateList(Tovi::CandidateProvider* provider,
                                           std::unique_ptr<Tovi::Markup::XamlControlContainer> form)
    : Tovi::CandidateWindow(provider),
      sizeChanged_(*this, &TalmereCandidateList::OnRootSizeChanged),
      pageNumber_(new Tovi::Controls::Label()),
      pageCount_(new Tovi::Controls::Label()) {
  GetPanel().AddChild(pageNumber_);
  GetPanel().AddChild(pageCount_);
  TakeForm(std::move(form));
}

// The members go in reverse order: the size handler leaves the root's list
// while the form still holds the root, then the form goes (before the
// toolkit window's own buttons and panel).
TalmereCandidateList::~TalmereCandidateList() = default;

void TalmereCandidateList::TakeForm(std::unique_ptr<Tovi::Markup::XamlControlContainer> form) {
  if (form == nullptr) {
    return;
  }
  auto* root = dynamic_cast<Tovi::Controls::Window*>(form->GetRootWindow());
  Tovi::Controls::Label* pageNumber = nullptr;
  Tovi::Controls::Label* pageCount = nullptr;
  Tovi::Controls::ListBox* listBox = nullptr;
  form->FindName(NameText(kPageNumberName), pageNumber);
  form->FindName(NameText(kPageCountName), pageCount);
  form->FindName(NameText(kListBoxName), listBox);
  bool complete = root != nullptr && pageNumber != nullptr && pageCount != nullptr && listBox != nullptr;
  std::array<Tovi::Controls::ListBoxItem*, kPageSize> items{};
  std::array<Tovi::Controls::Label*, kPageSize> labels{};
  std::array<Tovi::Controls::Button*, kPageSize> buttons{};
  for (std::size_t s = 0; s < kPageSize && complete; ++s) {
    const std::string itemName = std::string(kItemNamePrefix) + std::to_string(s + 1);
    form->FindName(NameText(itemName), items[s]);
    if (items[s] != nullptr) {
      labels[s] = FindInTemplate<Tovi::Controls::Label>(*items[s], kTemplateLabelName);
      buttons[s] = FindInTemplate<Tovi::Controls::Button>(*items[s], kTemplateButtonName);
    }
    complete = items[s] != nullptr && labels[s] != nullptr && buttons[s] != nullptr;
  }
  if (!complete) {
    // A list with some of its slots or labels missing would show candidates
    // it cannot select or pages it cannot count: the toolkit's own window
    // is complete.
    return;
  }
  form_ = std::move(form);
  root_ = root;
  listBox_ = listBox;
  items_ = items;
  labels_ = labels;
  buttons_ = buttons;
  pageNumber_ = pageNumber;
  pageCount_ = pageCount;
  if (const Tovi::RoutedEvent* event = Tovi::RoutedEvents::Get(Tovi::RoutedEventId::RenderSizeChanged)) {
    root_->AddHandler(*event, sizeChanged_);
  }
}

void TalmereCandidateList::OnRootSizeChanged(Tovi::Object* /*sender*/, Tovi::RoutedEventArgs& args) {
  // The event bubbles: only the root's own new size moves the list.
  if (root_ != nullptr && args.source == root_) {
    SetPosition(anchor_);
  }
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
  GetShownWindow().Show(false);
  // The first slot's offset from the window: the candidate texts' column.
  textColumnOffset_ = root_ != nullptr ? OffsetWithin(labels_[0], root_) : OffsetWithin(&GetButton(0), this);
  // The text service never asks for a placement of its own.
  positionPending_ = 0;
}

void TalmereCandidateList::SetButtonState(std::size_t slot, std::uint8_t state) {
  states_[slot] = state;
  if (root_ != nullptr) {
    // The form's style draws the selected button as its state 4.
    buttons_[slot]->SetToviSkinStatus(state);
    return;
  }
  GetButton(slot).SetForeground(state == kButtonSelected ? kHighlightColor : kCandidateColor);
}

void TalmereCandidateList::SetSlot(std::size_t slot, const char* text, std::int32_t index, bool selected) {
  const Yorb::Misc::Utf8String content(text != nullptr ? text : "");
  if (root_ != nullptr) {
    buttons_[slot]->SetVisibility(Tovi::Visibility::Visible);
    labels_[slot]->SetContentText(content);
  } else {
    Tovi::CandidateButton& button = GetButton(slot);
    button.SetVisibility(Tovi::Visibility::Visible);
    button.SetContentText(content);
    button.SetCandidateIndex(index);
  }
  SetButtonState(slot, selected ? kButtonSelected : kButtonNormal);
}

void TalmereCandidateList::CollapseSlot(std::size_t slot) {
  if (root_ != nullptr) {
    buttons_[slot]->SetVisibility(Tovi::Visibility::Collapsed);
  } else {
    GetButton(slot).SetVisibility(Tovi::Visibility::Collapsed);
    GetButton(slot).SetCandidateIndex(Tovi::CandidateButton::kNoCandidate);
  }
  states_[slot] = kButtonNormal;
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
    const std::uint64_t n = std::uint64_t{static_cast<std::uint32_t>(newPage)} * kPageSize + s;
    if (n < count) {
      SetSlot(s, (*args.candidates)[static_cast<std::size_t>(n)], static_cast<std::int32_t>(n),
              static_cast<std::int32_t>(s) == newSlot);
    } else {
      CollapseSlot(s);
    }
  }
  pageNumber_->SetContentText(CountText(std::uint64_t{static_cast<std::uint32_t>(newPage)} + 1));
  // An empty list has no page to count.
  pageCount_->SetContentText(CountText(count == 0 ? 0 : (count - 1) / kPageSize + 1));
  page_ = newPage;
  slot_ = newSlot;
}

void TalmereCandidateList::Close(Tovi::Input::CandidateEventArgs& /*args*/) {
  GetShownWindow().SetVisibility(Tovi::Visibility::Hidden);
  positionPending_ = 0;
}

void TalmereCandidateList::SetPosition(const Tovi::RectTemplate<float>& composition) {
  anchor_ = composition;
  float x = std::max(composition.x - textColumnOffset_, 0.0f);
  float y = std::max(composition.y + composition.height, 0.0f);
  Tovi::Controls::Window& shown = GetShownWindow();
  if (const Tovi::Controls::DesktopWindow* desktop = Tovi::Controls::DesktopWindow::GetInstance()) {
    const float width = shown.GetActualWidth();
    const float height = shown.GetActualHeight();
    if (width + x > desktop->GetActualWidth()) {
      x = desktop->GetActualWidth() - width;
    }
    if (height + y > desktop->GetActualHeight()) {
      y = composition.y - height;
    }
  }
  shown.SetDrawOrder(kDrawOrder);
  const float scale = GlobalScale();
  shown.SetLeft(x / scale);
  shown.SetTop(y / scale);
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

std::string TalmereCandidateList::GetSlotText(std::size_t slot) const {
  if (root_ != nullptr) {
    return TextOf(*labels_.at(slot));
  }
  return TextOf(const_cast<TalmereCandidateList*>(this)->GetButton(slot));
}

bool TalmereCandidateList::IsSlotVisible(std::size_t slot) const {
  const Tovi::UIElement& button = root_ != nullptr ? static_cast<const Tovi::UIElement&>(*buttons_.at(slot))
                                                   : const_cast<TalmereCandidateList*>(this)->GetButton(slot);
  return button.GetVisibility() != Tovi::Visibility::Collapsed;
}

}  // namespace Application::Main::ToviInterface
