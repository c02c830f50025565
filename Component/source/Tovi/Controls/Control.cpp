#include "Component/source/Tovi/Controls/Control.h"

#include "Component/source/Tovi/Controls/ContentPresenter.h"
#include "Component/source/Tovi/Controls/ControlTemplates.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "Component/source/Tovi/Common.h"
#include "Component/source/Tovi/CorePropertyRecords.h"
#include "Component/source/Tovi/DrawingContext.h"
#include "Component/source/Tovi/RoutedEvents.h"

namespace Tovi::Controls {

namespace {

// A copy of a control's children taken before its layout loop (a child's
// layout may change the list). Controls have a few children, so the copy
// stays on the stack unless the list is long.
class ControlChildrenCopy {
 public:
  explicit ControlChildrenCopy(const FrameworkElement::LogicalChildList& children) : size_(children.size()) {
    if (size_ <= local_.size()) {
      std::copy(children.begin(), children.end(), local_.begin());
      data_ = local_.data();
    } else {
      heap_.assign(children.begin(), children.end());
      data_ = heap_.data();
    }
  }
  ControlChildrenCopy(const ControlChildrenCopy&) = delete;
  ControlChildrenCopy& operator=(const ControlChildrenCopy&) = delete;

  FrameworkElement* const* begin() const { return data_; }
  FrameworkElement* const* end() const { return data_ + size_; }

 private:
  std::array<FrameworkElement*, 8> local_{};
  std::vector<FrameworkElement*> heap_;
  FrameworkElement* const* data_ = nullptr;
  std::size_t size_;
};

float Truncated(float value) {
  return static_cast<float>(static_cast<std::int32_t>(value));
}

Thickness ScaledTruncated(const Thickness& value, float scale) {
  return Thickness{Truncated(value.left * scale), Truncated(value.top * scale),
                   Truncated(value.right * scale), Truncated(value.bottom * scale)};
}

bool IsZero(const Thickness& value) {
  return value == Thickness{};
}

// A Thickness text's percentages are of the desktop window's size.
Thickness ParseThicknessOnDesktop(const Yorb::Misc::Utf8String& text) {
  const auto* desktop = dynamic_cast<const FrameworkElement*>(InputElement::GetDesktopRoot());
  if (desktop == nullptr) {
    return ParseThickness(text.GetBuffer(), nullptr);
  }
  const Size base{desktop->GetActualWidth(), desktop->GetActualHeight()};
  return ParseThickness(text.GetBuffer(), &base);
}

}  // namespace

Control::Control() {
  BuildTypePath<Control>("Control");
  AttachClassTable(ClassTable::kControl);
  SetFocusableValue(true, Local);
}

Control::~Control() {
  // The applied tree leaves this control before its template (which may own
  // the root) is deleted, so the root never reaches a half-gone parent.
  if (applied_ != nullptr) {
    DetachTemplateRoot(*applied_);
  }
  applied_ = nullptr;
  template_.Set(nullptr, Internal, false);
  ownedTemplates_.clear();
}

const DependencyPropertyInfoBase& Control::BuildTable(StartupList& list, PropertyRegistry& registry) {
  return BuildClassTable<Control>(list, registry, ClassTable::kControl, GetControlRecords(),
                                  &Control::GetOwnValue, &Control::SetOwnValue);
}

const DependencyProperty& Control::RecordOf(PropertyId id) {
  for (const DependencyProperty* record : GetControlRecords()) {
    if (record->id == id) {
      return *record;
    }
  }
  // Every slot's id has a record; reaching here is a broken record list.
  std::abort();
}

DependencyObject* Control::GetChild(int index) const {
  const int own = FrameworkElement::GetChildrenCount();
  if (index < own) {
    return FrameworkElement::GetChild(index);
  }
  Templates::FrameworkTemplate* value = template_.Get();
  if (value == nullptr || index < 0) {
    return nullptr;
  }
  Templates::TriggerBase* trigger = value->GetTriggers().At(static_cast<std::size_t>(index - own));
  return trigger;
}

int Control::GetChildrenCount() const {
  const int own = FrameworkElement::GetChildrenCount();
  Templates::FrameworkTemplate* value = template_.Get();
  return value == nullptr ? own : own + static_cast<int>(value->GetTriggers().Size());
}

std::uint8_t Control::GetPropertyState(PropertyId id) const {
  switch (id) {
    case kHorizontalContentAlignmentId:
      return horizontalContentAlignment_.GetState();
    case kVerticalContentAlignmentId:
      return verticalContentAlignment_.GetState();
    case kPaddingId:
      return padding_.GetState();
    case kBorderThicknessId:
      return borderThickness_.GetState();
    case kFontFamilyId:
      return fontFamily_.GetState();
    case kFontTypeId:
      return fontType_.GetState();
    case kFontSizeId:
      return fontSize_.GetState();
    case kFontStretchId:
      return fontStretch_.GetState();
    case kFontStyleId:
      return fontStyle_.GetState();
    case kFontWeightId:
      return fontWeight_.GetState();
    case kFontHeightSpacingId:
      return fontHeightSpacing_.GetState();
    case kForegroundId:
      return foreground_.GetState();
    case kFontEdgeColorId:
      return fontEdgeColor_.GetState();
    case kFontEdgeId:
      return fontEdge_.GetState();
    case kTabIndexId:
      return tabIndex_.GetState();
    case kIsTabStopId:
      return isTabStop_.GetState();
    case kBackgroundId:
      return background_.GetState();
    case kTemplateId:
      return template_.GetState();
  }
  return 0;
}

// --- template ---

bool Control::SetTemplate(std::unique_ptr<Templates::FrameworkTemplate> value, ValueSource source,
                          bool notify) {
  Templates::FrameworkTemplate* previous = template_.Get();
  Templates::FrameworkTemplate* next = value.get();
  if (next == previous && next != nullptr) {
    // Already held; the caller's second owner must not delete it.
    static_cast<void>(value.release());
    return true;
  }
  if (next != nullptr) {
    MarkTriggerScope();
  }
  if (!template_.Set(next, source, notify)) {
    return false;
  }
  if (value != nullptr) {
    ownedTemplates_.push_back(std::move(value));
  }
  if (notify && previous != next) {
    OnTemplateValueChanged(previous);
  }
  ReleaseUnusedTemplates();
  return true;
}

void Control::OnTemplateValueChanged(Templates::FrameworkTemplate* previous) {
  if (previous != nullptr && previous == applied_) {
    DetachTemplateRoot(*previous);
  }
  // A control still being read from markup builds its tree when it is
  // initialised: a look-up now would run inside the walk that made it.
  if (IsInitialized()) {
    BuildTemplateTree();
  }
  ApplyTemplate();
}

void Control::BuildTemplateTree() {
  Templates::FrameworkTemplate* value = template_.Get();
  if (value == nullptr || value->GetRoot() != nullptr || value->IsBuildTried()) {
    return;
  }
  if (Templates::TemplateLoader* loader = Templates::TemplateLoader::GetDefault()) {
    value->BuildTree(0, *loader);
  }
}

void Control::DetachTemplateRoot(Templates::FrameworkTemplate& old) {
  FrameworkElement* root = old.GetRoot();
  if (root == nullptr) {
    return;
  }
  // Asked of this control's own lists, not of the root: a template whose
  // root was detached already (its value cleared) stays the applied one, and
  // a root the control's class keeps as a member is gone by the time this
  // destructor runs.
  bool visualChild = false;
  for (int i = 0; i < GetVisualChildrenCount() && !visualChild; ++i) {
    visualChild = GetVisualChild(i) == root;
  }
  if (visualChild) {
    RemoveVisualChild(*root);
  }
  if (ContainsLogicalChild(root) != nullptr) {
    RemoveLogicalChild(*root);
  }
}

void Control::ReleaseUnusedTemplates() {
  std::erase_if(ownedTemplates_, [this](const std::unique_ptr<Templates::FrameworkTemplate>& owned) {
    return owned.get() != template_.Get() && owned.get() != applied_;
  });
}

ContentPresenter* Control::FindContentPresenter(std::string_view name) const {
  return dynamic_cast<ContentPresenter*>(FrameworkElement::FindContentPresenter(name));
}

void Control::ApplyTemplate() {
  Templates::FrameworkTemplate* value = template_.Get();
  if (value == nullptr) {
    return;
  }
  // A template whose tree is not built (or found nothing) attaches nothing.
  FrameworkElement* root = value->GetRoot();
  if (root == nullptr || root->GetLogicalParent() != nullptr) {
    return;
  }
  AddVisualChild(*root);
  AddLogicalChild(*root);
  Templates::FrameworkTemplate* previous = applied_;
  OnTemplateChanged(previous, value);
  applied_ = value;
  ReleaseUnusedTemplates();
}

void Control::ApplyTemplateTree() {
  FrameworkElement::ApplyTemplateTree();
  ApplyTemplate();
}

// --- scales, layout, drawing ---

Thickness Control::GetScaledBorderThickness() const {
  return ScaledTruncated(GetBorderThickness(), GetSkinScale());
}

Thickness Control::GetScaledPadding() const {
  return ScaledTruncated(GetPadding(), GetMarginScale());
}

Size Control::MeasureOverride(const Size& constraint) {
  const Thickness border = GetScaledBorderThickness();
  const Thickness padding = GetScaledPadding();
  const float horizontal = border.left + padding.left + border.right + padding.right;
  const float vertical = border.top + padding.top + border.bottom + padding.bottom;
  // Nothing clamps the room left: border and padding larger than the
  // available size hand the children a negative size.
  const Size inner{constraint.width - horizontal, constraint.height - vertical};
  Size largest{};
  for (FrameworkElement* child : ControlChildrenCopy(GetLogicalChildVector())) {
    child->Measure(inner);
    largest.width = std::max(largest.width, child->GetDesiredSize().width);
    largest.height = std::max(largest.height, child->GetDesiredSize().height);
  }
  return Size{largest.width + horizontal, largest.height + vertical};
}

Size Control::ArrangeOverride(const Size& size) {
  const Thickness border = GetScaledBorderThickness();
  const Thickness padding = GetScaledPadding();
  const float left = border.left + padding.left;
  const float top = border.top + padding.top;
  const RectTemplate<float> inner{left, top, size.width - (left + border.right + padding.right),
                                  size.height - (top + border.bottom + padding.bottom)};
  for (FrameworkElement* child : ControlChildrenCopy(GetLogicalChildVector())) {
    child->Arrange(inner);
  }
  return size;
}

void Control::OnRender(DrawingContext& context) {
  const Media::Color& background = GetBackground();
  if (IsColorSet(background)) {
    context.SetBackground(background.a, background.r, background.g, background.b);
  }
}

void Control::OnDrawingContextAttached(DrawingContext* context, DrawingContext* previous) {
  PushForeground();
  FrameworkElement::OnDrawingContextAttached(context, previous);
}

void Control::PushForeground() {
  DrawingContext* context = GetDrawingContext();
  const Media::Color& foreground = GetForeground();
  if (context == nullptr || (foreground_.GetState() & kStateInherited) != 0 || !IsColorSet(foreground)) {
    return;
  }
  const Media::Color& edge = GetFontEdgeColor();
  context->SetForeground({foreground.a, foreground.r, foreground.g, foreground.b},
                         {edge.a, edge.r, edge.g, edge.b});
}

void Control::ApplySkinParts(const SkinPartSlots& parts) {
  Thickness border{};
  for (const SkinPart* part : parts) {
    if (part != nullptr && !IsZero(part->padding)) {
      border = part->padding;
      break;
    }
  }
  if (!borderThickness_.IsReadOnly()) {
    borderThickness_.Set(border, Internal);
  }
  FrameworkElement::ApplySkinParts(parts);
}

// --- font ---

void Control::UpdateFont(bool scaled) {
  if (fontFamily_.IsReadOnly()) {
    return;
  }
  const float scale = scaled ? GetLayoutScale() : 1.0f;
  const auto size = static_cast<std::int32_t>(static_cast<float>(GetFontSize()) * scale);
  // Both fit a byte by the font store's design; larger values wrap as the
  // store reads them.
  const FontFamily family{static_cast<std::uint8_t>(GetFontType()), static_cast<std::uint8_t>(size)};
  fontFamily_.Set(family, Internal);
}

void Control::Initialize() {
  FrameworkElement::Initialize();
  UpdateFont(true);
}

void Control::OnInitialized() {
  FrameworkElement::OnInitialized();
  if (GetTemplate() == nullptr) {
    CreateDefaultTemplate();
  }
  if (Templates::FrameworkTemplate* value = GetTemplate(); value != nullptr && value->GetRoot() == nullptr) {
    BuildTemplateTree();
    ApplyTemplate();
  }
}

void Control::UpdateScaledSizes() {
  UpdateFont(true);
  FrameworkElement::UpdateScaledSizes();
}

void Control::OnLayoutScaleChanged() {
  UpdateFont(true);
}

// --- changes ---

void Control::OnControlPropertyChanged(PropertyId id) {
  switch (id) {
    case kHorizontalContentAlignmentId:
    case kVerticalContentAlignmentId:
      InvalidateArrange();
      return;
    case kFontFamilyId:
    case kFontStretchId:
    case kFontStyleId:
    case kFontWeightId:
    case kFontHeightSpacingId:
      OnFontChanged(EventArgs{});
      InvalidateMeasure();
      return;
    case kFontTypeId:
    case kFontSizeId:
      if (IsInitialized()) {
        UpdateFont(false);
      }
      return;
    case kForegroundId:
      if ((foreground_.GetState() & kStateInherited) == 0) {
        PushForeground();
      }
      return;
    case kFontEdgeId: {
      const std::uint8_t style = GetFontEdge() ? static_cast<std::uint8_t>(GetFontStyle() | kFontStyleEdge)
                                               : static_cast<std::uint8_t>(GetFontStyle() & ~kFontStyleEdge);
      // The style follows the edge at the level the edge itself holds.
      SetFontStyle(style, (fontEdge_.GetState() & kStateInherited) != 0 ? Inherited : Local);
      return;
    }
    case kIsTabStopId:
      if (!GetIsTabStop()) {
        OnFocusabilityChanged();
      }
      return;
    case kPaddingId:
    case kBorderThicknessId:
    case kFontEdgeColorId:
    case kBackgroundId:
    case kTabIndexId:
    case kTemplateId:
      return;
  }
}

// --- input ---

void Control::InvokeEvent(RoutedEventArgs& args) {
  if (args.routedEvent != nullptr) {
    const auto id = static_cast<RoutedEventId>(args.routedEvent->GetId());
    // The id first: every event of a route passes here, and the cast is the
    // dearer test.
    if (id == RoutedEventId::PreviewMouseDoubleClick || id == RoutedEventId::MouseDoubleClick) {
      if (auto* mouse = dynamic_cast<MouseButtonEventArgs*>(&args)) {
        if (id == RoutedEventId::PreviewMouseDoubleClick) {
          OnPreviewMouseDoubleClick(*mouse);
        } else {
          OnMouseDoubleClick(*mouse);
        }
      }
    }
  }
  FrameworkElement::InvokeEvent(args);
  // A stopped route runs no more of the control (a handler may have
  // destroyed it).
  if (args.stop) {
    return;
  }
  Templates::FrameworkTemplate* value = template_.Get();
  if (args.IsHandled() || value == nullptr) {
    return;
  }
  Templates::EvaluateTriggers(value->GetTriggers(), *this, args);
}

bool Control::HearsOwnPropertyChanges() const {
  const Templates::FrameworkTemplate* value = template_.Get();
  return (value != nullptr && !value->GetTriggers().IsEmpty()) || FrameworkElement::HearsOwnPropertyChanges();
}

void Control::OnMouseDown(RoutedEventArgs& args) {
  FrameworkElement::OnMouseDown(args);
  auto* mouse = dynamic_cast<MouseButtonEventArgs*>(&args);
  if (mouse == nullptr || mouse->clickCount != kDoubleClickCount || args.source != this ||
      !GetIsHitTestVisible()) {
    return;
  }
  // Neither event travels a route: each copy goes to this control alone,
  // starting from and handing back the press's handled state.
  for (const RoutedEventId id : {RoutedEventId::PreviewMouseDoubleClick, RoutedEventId::MouseDoubleClick}) {
    const RoutedEvent* event = RoutedEvents::Get(id);
    if (event == nullptr) {
      continue;
    }
    MouseButtonEventArgs copy(*mouse);
    copy.routedEvent = event;
    copy.handled = args.handled;
    InvokeEvent(copy);
    args.handled = copy.handled;
  }
}

// --- text forms ---

bool Control::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  out.Clear();
  switch (static_cast<PropertyId>(id)) {
    case kHorizontalContentAlignmentId:
      horizontalContentAlignment_.GetText(out);
      return true;
    case kVerticalContentAlignmentId:
      verticalContentAlignment_.GetText(out);
      return true;
    case kPaddingId:
      padding_.GetText(out);
      return true;
    case kBorderThicknessId:
      borderThickness_.GetText(out);
      return true;
    case kFontFamilyId:
      return false;
    case kFontTypeId:
      fontType_.GetText(out);
      return true;
    case kFontSizeId:
      fontSize_.GetText(out);
      return true;
    case kFontStretchId:
      fontStretch_.GetText(out);
      return true;
    case kFontStyleId:
      fontStyle_.GetText(out);
      return true;
    case kFontWeightId:
      fontWeight_.GetText(out);
      return true;
    case kFontHeightSpacingId:
      fontHeightSpacing_.GetText(out);
      return true;
    case kForegroundId:
      foreground_.GetText(out);
      return true;
    case kFontEdgeColorId:
      fontEdgeColor_.GetText(out);
      return true;
    case kFontEdgeId:
      fontEdge_.GetText(out);
      return true;
    case kTabIndexId:
      tabIndex_.GetText(out);
      return true;
    case kIsTabStopId:
      isTabStop_.GetText(out);
      return true;
    case kBackgroundId:
      background_.GetText(out);
      return true;
    case kTemplateId:
      if (template_.Get() != nullptr) {
        out = template_.Get()->GetMarkupText();
      }
      return true;
  }
  return false;
}

bool Control::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  switch (static_cast<PropertyId>(id)) {
    case kHorizontalContentAlignmentId:
      return horizontalContentAlignment_.SetFromText(text, source);
    case kVerticalContentAlignmentId:
      return verticalContentAlignment_.SetFromText(text, source);
    case kPaddingId:
      return padding_.Set(ParseThicknessOnDesktop(text), source);
    case kBorderThicknessId:
      return borderThickness_.Set(ParseThicknessOnDesktop(text), source);
    case kFontFamilyId:
      return false;
    case kFontTypeId:
      return fontType_.SetFromText(text, source);
    case kFontSizeId:
      return fontSize_.SetFromText(text, source);
    case kFontStretchId:
      return fontStretch_.Set(ParseFontStretchPercent(text.GetBuffer()), source);
    case kFontStyleId:
      return SetFontStyleFromText(text, source);
    case kFontWeightId:
      return fontWeight_.SetFromText(text, source);
    case kFontHeightSpacingId:
      return fontHeightSpacing_.SetFromText(text, source);
    case kForegroundId:
      return foreground_.SetFromText(text, source);
    case kFontEdgeColorId:
      return fontEdgeColor_.SetFromText(text, source);
    case kFontEdgeId:
      return fontEdge_.SetFromText(text, source);
    case kTabIndexId:
      return tabIndex_.SetFromText(text, source);
    case kIsTabStopId:
      return isTabStop_.SetFromText(text, source);
    case kBackgroundId:
      return background_.SetFromText(text, source);
    case kTemplateId:
      return SetTemplateFromText(text, source);
  }
  return false;
}

bool Control::SetFontStyleFromText(const Yorb::Misc::Utf8String& text, ValueSource source) {
  // A text never clears the edge or fixed-pitch bits already stored.
  constexpr std::uint8_t kKeptBits = static_cast<std::uint8_t>(~(kFontStyleItalic | kFontStyleOblique));
  std::uint8_t style = static_cast<std::uint8_t>(ParseFontStyle(text.GetBuffer()));
  if (GetFontEdge()) {
    style |= kFontStyleEdge;
  }
  style |= static_cast<std::uint8_t>(GetFontStyle() & kKeptBits);
  return fontStyle_.Set(style, source);
}

bool Control::SetTemplateFromText(const Yorb::Misc::Utf8String& text, ValueSource source) {
  if (template_.Get() != nullptr && template_.Get()->GetMarkupText() == text) {
    return true;
  }
  // Every control owns its own template instance made from the text; its
  // tree is built by the markup front end.
  return SetTemplate(std::make_unique<ControlTemplate>(this, text), source);
}

}  // namespace Tovi::Controls
