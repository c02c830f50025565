#include "Component/source/Tovi/Controls/HeaderedContentControl.h"

#include <memory>

#include "Component/source/Tovi/Controls/RowDefinition.h"

namespace Tovi::Controls {

namespace {

const DependencyProperty kHeaderedHasHeader{"HeaderedContentControl.HasHeader",
                                            HeaderedContentControl::kHasHeaderId, 0};
const DependencyProperty kHeaderedHeader{"HeaderedContentControl.Header", HeaderedContentControl::kHeaderId,
                                         0};
const DependencyProperty* const kHeaderedRecords[] = {&kHeaderedHasHeader, &kHeaderedHeader};

const DependencyPropertyInfo<HeaderedContentControl>& HeaderedTable(
    DependencyPropertyInfo<HeaderedContentControl>::Getter getter,
    DependencyPropertyInfo<HeaderedContentControl>::Setter setter) {
  static const DependencyPropertyInfo<HeaderedContentControl> table(kHeaderedRecords, getter, setter);
  return table;
}

// A written value keeps the other kind's last value; its kind flags tell
// which one it holds now.
FrameworkElement* HeaderElement(const ContentObject& header) {
  return header.CarriesElement() ? dynamic_cast<FrameworkElement*>(header.GetElement()) : nullptr;
}

const Yorb::Misc::Utf8String* HeaderText(const ContentObject& header) {
  return header.CarriesText() ? header.GetText() : nullptr;
}

}  // namespace

HeaderedContentControl::HeaderedContentControl()
    : hasHeader_(*this, kHeaderedHasHeader, false), header_(*this, kHeaderedHeader, ContentObject()) {
  BuildTypePath<HeaderedContentControl>("HeaderedContentControl");
  AddPropertyData(this,
                  HeaderedTable(&HeaderedContentControl::GetOwnValue, &HeaderedContentControl::SetOwnValue));
  SetStyleControlName(*this, Yorb::Misc::Utf8String("HeaderedContentControl"));

  grid.AddRowDefinition(RowDefinition{GridLength{GridUnit::kAuto, 0.0f}});
  grid.AddRowDefinition(RowDefinition{});
  headerPresenter.SetContentSource(Yorb::Misc::Utf8String(kHeaderSource));
  grid.GetChildren().Add(headerPresenter);
  grid.GetChildren().Add(contentPresenter);
  Grid::SetRow(contentPresenter, 1);
  // The grid stays a member: the template borrows it as its root.
  SetTemplate(std::make_unique<ControlTemplate>(this, static_cast<FrameworkElement&>(grid)), Local, true);
  SetHeader(&headerLabel, false);
}

HeaderedContentControl::~HeaderedContentControl() {
  // The header presenter lets the header go before the members do.
  headerPresenter.SetContent(nullptr, false);
}

bool HeaderedContentControl::SetHeader(UIElement* element, bool owned, ValueSource source) {
  return header_.Set(ContentObject(element, owned), source);
}

bool HeaderedContentControl::SetHeaderText(const Yorb::Misc::Utf8String& text, ValueSource source) {
  return header_.Set(ContentObject(text), source);
}

void HeaderedContentControl::PresentHeader(ContentPresenter& presenter) {
  const ContentObject& header = GetHeader();
  if (FrameworkElement* element = HeaderElement(header)) {
    presenter.SetContent(element, header.IsOwned());
    return;
  }
  // A text header is shown by the header label: a new template's presenter
  // left empty would lose the text.
  presenter.SetContent(HeaderText(header) != nullptr ? &headerLabel : nullptr, false);
}

void HeaderedContentControl::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
  ContentControl::OnPropertyChanged(args);
  if (args.property != &kHeaderedHeader) {
    return;
  }
  const ContentObject& header = GetHeader();
  if (const Yorb::Misc::Utf8String* text = HeaderText(header)) {
    headerLabel.SetText(*text);
  }
  const bool holdsElement = HeaderElement(header) != nullptr;
  if (holdsElement) {
    if (ContentPresenter* presenter = FindContentPresenter(kHeaderSource)) {
      PresentHeader(*presenter);
    }
  }
  hasHeader_.Set(holdsElement, Inherited);
  OnHeaderChanged(header);
}

void HeaderedContentControl::OnTemplateChanged(Templates::FrameworkTemplate* previous,
                                               Templates::FrameworkTemplate* next) {
  ContentControl::OnTemplateChanged(previous, next);
  if (next == nullptr) {
    return;
  }
  if (ContentPresenter* presenter = FindContentPresenter(kHeaderSource)) {
    PresentHeader(*presenter);
  }
}

bool HeaderedContentControl::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  switch (id) {
    case kHasHeaderId:
      hasHeader_.GetText(out);
      return true;
    case kHeaderId:
      // An element header reads as the empty text.
      out.Clear();
      if (const Yorb::Misc::Utf8String* text = HeaderText(GetHeader())) {
        out = *text;
      }
      return true;
    default:
      return false;
  }
}

bool HeaderedContentControl::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text,
                                         ValueSource source) {
  switch (id) {
    case kHasHeaderId:
      return hasHeader_.SetFromText(text, source);
    case kHeaderId:
      return SetHeaderText(text, source);
    default:
      return false;
  }
}

}  // namespace Tovi::Controls
