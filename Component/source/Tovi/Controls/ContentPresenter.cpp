#include "Component/source/Tovi/Controls/ContentPresenter.h"

#include <algorithm>
#include <vector>

#include "Component/source/Tovi/Controls/ControlTemplates.h"
#include "Component/source/Tovi/ObjectReferences.h"

namespace Tovi::Controls {

namespace {

const DependencyProperty kContent{"ContentPresenter.Content", ContentPresenter::kContentId, 0};
const DependencyProperty kContentTemplate{"ContentPresenter.ContentTemplate",
                                          ContentPresenter::kContentTemplateId, 0};
const DependencyProperty kContentSource{"ContentPresenter.ContentSource", ContentPresenter::kContentSourceId,
                                        0};
// Inheritable: a control's content alignments flow down to the presenter
// of its template unless the presenter sets its own.
const DependencyProperty kHorizontalContentAlignment{"ContentPresenter.HorizontalContentAlignment",
                                                     ContentPresenter::kHorizontalContentAlignmentId,
                                                     MetaInheritable};
const DependencyProperty kVerticalContentAlignment{"ContentPresenter.VerticalContentAlignment",
                                                   ContentPresenter::kVerticalContentAlignmentId,
                                                   MetaInheritable};
const DependencyProperty* const kContentPresenterRecords[] = {
    &kContent, &kContentTemplate, &kContentSource, &kHorizontalContentAlignment, &kVerticalContentAlignment};

const DependencyPropertyInfo<ContentPresenter>& ContentPresenterTable(
    DependencyPropertyInfo<ContentPresenter>::Getter getter,
    DependencyPropertyInfo<ContentPresenter>::Setter setter) {
  static const DependencyPropertyInfo<ContentPresenter> table(kContentPresenterRecords, getter, setter);
  return table;
}

bool IsAutoContentLength(float length) {
  return length == kAutoLength;
}

// A limit read from a scaled value: the unbounded length stays unbounded.
float ScaledContentMaximum(float value, float scale) {
  return value == kInfiniteLength ? kInfiniteLength : value * scale;
}

}  // namespace

ContentPresenter::ContentPresenter()
    : content_(*this, kContent),
      contentTemplate_(*this, kContentTemplate),
      contentSource_(*this, kContentSource, Yorb::Misc::Utf8String(kDefaultContentSource)),
      horizontalContentAlignment_(*this, kHorizontalContentAlignment,
                                  static_cast<std::uint8_t>(HorizontalAlignment::Left)),
      verticalContentAlignment_(*this, kVerticalContentAlignment,
                                static_cast<std::uint8_t>(VerticalAlignment::Top)) {
  BuildTypePath<ContentPresenter>("ContentPresenter");
  AddPropertyData(this,
                  ContentPresenterTable(&ContentPresenter::GetOwnValue, &ContentPresenter::SetOwnValue));
  SetSkinSize(Size{});
  SetFocusableValue(false, Local);
  SetIsHitTestVisible(false, Local);
  SetClipToBounds(true, Local);
}

ContentPresenter::~ContentPresenter() {
  // The value lets go of its counted reference while the element surely
  // lives; then the shown element leaves (deleted when owned).
  owned_ = false;
  content_.Set(nullptr, Internal, false);
  DetachShown();
}

bool ContentPresenter::SetContent(FrameworkElement* element, bool owned, ValueSource source, bool notify) {
  const bool nextOwned = element != nullptr && owned;
  if (element == content_.Get()) {
    owned_ = nextOwned;
    if (element == shown_) {
      shownOwned_ = nextOwned;
    } else if (notify) {
      // The value came by a write without notification: the children
      // follow it now.
      ShowContent();
    }
    return true;
  }
  // Set first: the change handling reads the ownership of the new value.
  const bool previousOwned = owned_;
  owned_ = nextOwned;
  if (!content_.Set(element, source, notify)) {
    owned_ = previousOwned;
    return false;
  }
  return true;
}

void ContentPresenter::ShowContent() {
  FrameworkElement* next = content_.Get();
  if (next == shown_) {
    shownOwned_ = owned_;
    return;
  }
  DetachShown();
  if (next != nullptr) {
    shown_ = next;
    shownOwned_ = owned_;
    AddVisualChild(*next);
    AddLogicalChild(*next);
    OnContentAttached(*next);
  }
  InvalidateMeasure();
  InvalidateArrange();
  ReleaseUnusedTemplates();
}

void ContentPresenter::DetachShown() {
  FrameworkElement* old = shown_;
  const bool owned = shownOwned_;
  if (old != nullptr && ContainsLogicalChild(old) != nullptr) {
    OnContentDetaching(*old);
  }
  // Cleared before the removals, whose notifications come back here.
  shown_ = nullptr;
  shownOwned_ = false;
  if (!DetachChild(old)) {
    return;
  }
  if (owned) {
    delete old;
  }
}

void ContentPresenter::LetContentGo(FrameworkElement& old) {
  OnContentDetaching(old);
  shown_ = nullptr;
  shownOwned_ = false;
  // Each removal calls back here with nothing shown any more.
  if (old.GetVisualParent() == this) {
    RemoveVisualChild(old);
  }
  if (old.GetLogicalParent() == this) {
    RemoveLogicalChild(old);
  }
  if (content_.Get() == &old) {
    owned_ = false;
    content_.Set(nullptr, Internal);
  }
  InvalidateMeasure();
}

bool ContentPresenter::SetContentTemplate(DataTemplate* value, ValueSource source, bool notify) {
  const bool accepted = contentTemplate_.Set(value, source, notify);
  ReleaseUnusedTemplates();
  return accepted;
}

void ContentPresenter::ShowTemplateRoot() {
  DataTemplate* shown = contentTemplate_.Get();
  FrameworkElement* root = shown != nullptr ? shown->GetRoot() : nullptr;
  // The root belongs to the template.
  SetContent(root, false, Internal);
}

void ContentPresenter::ReleaseUnusedTemplates() {
  std::erase_if(ownedTemplates_, [this](const std::unique_ptr<DataTemplate>& made) {
    FrameworkElement* root = made->GetRoot();
    const bool showsRoot = root != nullptr && (root == content_.Get() || root == shown_);
    return made.get() != contentTemplate_.Get() && !showsRoot;
  });
}

bool ContentPresenter::SetContentTemplateName(const Yorb::Misc::Utf8String& name, ValueSource source) {
  if (name.IsEmpty()) {
    return SetContentTemplate(nullptr, source);
  }
  DataTemplate* current = contentTemplate_.Get();
  const bool madeHere = std::any_of(ownedTemplates_.begin(), ownedTemplates_.end(),
                                    [current](const auto& made) { return made.get() == current; });
  if (current != nullptr && madeHere && current->GetResourceName() == name) {
    return true;
  }
  ownedTemplates_.push_back(std::make_unique<DataTemplate>(this, name));
  // A refused write leaves the new template unused, and it goes again.
  return SetContentTemplate(ownedTemplates_.back().get(), source);
}

bool ContentPresenter::AddChild(UIElement* element) {
  auto* child = dynamic_cast<FrameworkElement*>(element);
  // A refused write (a stronger value holds the content) takes nothing.
  return child != nullptr && SetContent(child, true);
}

void ContentPresenter::AddChildUnowned(UIElement* element) {
  if (auto* child = dynamic_cast<FrameworkElement*>(element)) {
    SetContent(child, false);
  }
}

void ContentPresenter::ApplyTemplateTree() {
  FrameworkElement::ApplyTemplateTree();
  const DataTemplate* shown = contentTemplate_.Get();
  if (shown != nullptr && shown->GetRoot() != nullptr && content_.Get() != shown->GetRoot()) {
    ShowTemplateRoot();
  }
}

void ContentPresenter::OnVisualChildrenChanged(Media::Visual* added, Media::Visual* removed) {
  FrameworkElement::OnVisualChildrenChanged(added, removed);
  if (shown_ == nullptr || removed != static_cast<Media::Visual*>(shown_)) {
    return;
  }
  if (ContainsLogicalChild(shown_) == nullptr) {
    // Destroyed while shown (a dying element leaves the logical children
    // first): the element is not touched, only the value goes.
    FrameworkElement* dying = shown_;
    shown_ = nullptr;
    shownOwned_ = false;
    if (content_.Get() == dying) {
      owned_ = false;
      content_.Set(nullptr, Internal);
    }
    return;
  }
  LetContentGo(*shown_);
}

void ContentPresenter::OnLogicalChildrenChanged(FrameworkElement* added, FrameworkElement* removed) {
  FrameworkElement::OnLogicalChildrenChanged(added, removed);
  if (shown_ != nullptr && removed == shown_) {
    LetContentGo(*shown_);
  }
}

void ContentPresenter::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
  // Handlers and bindings first: they still find the previous content
  // among the children.
  FrameworkElement::OnPropertyChanged(args);
  if (args.property == &kContent) {
    ShowContent();
  } else if (args.property == &kContentTemplate) {
    ShowTemplateRoot();
  } else if (args.property == &kHorizontalContentAlignment || args.property == &kVerticalContentAlignment) {
    InvalidateArrange();
  }
}

RectTemplate<float> ContentPresenter::ContentRect(const FrameworkElement& content, const Size& size) const {
  // The content's desired size holds its margins; its own Width, Height
  // and limits do not, so they are compared without the margins.
  const Thickness& margin = content.GetScaledMargin();
  const float marginWidth = margin.left + margin.right;
  const float marginHeight = margin.top + margin.bottom;
  const Size& desired = content.GetDesiredSize();
  float width = desired.width - marginWidth;
  float height = desired.height - marginHeight;
  if (IsAutoContentLength(content.GetWidth()) &&
      content.GetHorizontalAlignment() == HorizontalAlignment::Stretch) {
    width = size.width - marginWidth;
  }
  if (IsAutoContentLength(content.GetHeight()) &&
      content.GetVerticalAlignment() == VerticalAlignment::Stretch) {
    height = size.height - marginHeight;
  }
  const float scale = GetLayoutScale();
  if (!IsAutoContentLength(content.GetWidth())) {
    width = content.GetWidth() * scale;
  }
  if (!IsAutoContentLength(content.GetHeight())) {
    height = content.GetHeight() * scale;
  }
  // The limits in the content's own scale: raised to the minimum first,
  // else cut to the maximum.
  const float own = content.GetLayoutScale();
  const auto limit = [own](float length, float minimum, float maximum) {
    const float least = minimum * own;
    const float most = ScaledContentMaximum(maximum, own);
    if (length < least) {
      return least;
    }
    return length > most ? most : length;
  };
  width = limit(width, content.GetMinWidth(), content.GetMaxWidth()) + marginWidth;
  height = limit(height, content.GetMinHeight(), content.GetMaxHeight()) + marginHeight;

  RectTemplate<float> rect{0.0f, 0.0f, width, height};
  switch (GetHorizontalContentAlignment()) {
    case HorizontalAlignment::Left:
      break;
    case HorizontalAlignment::Center:
      rect.x = (size.width - width) * 0.5f;
      break;
    case HorizontalAlignment::Right:
      rect.x = size.width - width;
      break;
    case HorizontalAlignment::Stretch:
      rect.width = size.width;
      break;
  }
  switch (GetVerticalContentAlignment()) {
    case VerticalAlignment::Top:
      break;
    case VerticalAlignment::Center:
      rect.y = (size.height - height) * 0.5f;
      break;
    case VerticalAlignment::Bottom:
      rect.y = size.height - height;
      break;
    case VerticalAlignment::Stretch:
      rect.height = size.height;
      break;
  }
  return rect;
}

Size ContentPresenter::ArrangeOverride(const Size& size) {
  // A copy: arranging a child may run handlers that change the children.
  const LogicalChildList children = GetLogicalChildVector();
  for (FrameworkElement* child : children) {
    if (ContainsLogicalChild(child) == nullptr) {
      continue;
    }
    if (child == shown_) {
      ArrangeChild(*child, ContentRect(*child, size));
    } else {
      ArrangeChild(*child, RectTemplate<float>{0.0f, 0.0f, size.width, size.height});
    }
  }
  return size;
}

void ContentPresenter::ArrangeChild(FrameworkElement& child, const RectTemplate<float>& rect) {
  child.Arrange(rect);
}

bool ContentPresenter::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  out.Clear();
  switch (id) {
    case kContentId:
      content_.GetText(out);
      return true;
    case kContentTemplateId:
      if (const DataTemplate* shown = contentTemplate_.Get()) {
        out = shown->GetResourceName();
      }
      return true;
    case kContentSourceId:
      contentSource_.GetText(out);
      return true;
    case kHorizontalContentAlignmentId:
      horizontalContentAlignment_.GetText(out);
      return true;
    case kVerticalContentAlignmentId:
      verticalContentAlignment_.GetText(out);
      return true;
    default:
      return false;
  }
}

bool ContentPresenter::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  switch (id) {
    case kContentId: {
      if (text.IsEmpty()) {
        return SetContent(nullptr, false, source);
      }
      // Only an element the thread has registered is taken; it stays its
      // maker's (not owned), so it is never deleted twice.
      auto* element = ObjectFromTextAs<FrameworkElement>(text.GetBuffer());
      if (element == nullptr) {
        return false;
      }
      return SetContent(element, false, source);
    }
    case kContentTemplateId:
      return SetContentTemplateName(text, source);
    case kContentSourceId:
      return contentSource_.SetFromText(text, source);
    case kHorizontalContentAlignmentId:
      return horizontalContentAlignment_.SetFromText(text, source);
    case kVerticalContentAlignmentId:
      return verticalContentAlignment_.SetFromText(text, source);
    default:
      return false;
  }
}

}  // namespace Tovi::Controls
