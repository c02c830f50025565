#include "Component/source/Tovi/Controls/ContentPresenter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Component/source/Tovi/Controls/ContentControl.h"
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

bool ContentSourcesMatch(const char* left, const char* right) {
  for (; *left != '\0' && *right != '\0'; ++left, ++right) {
    const auto a = static_cast<unsigned char>(*left);
    const auto b = static_cast<unsigned char>(*right);
    const auto lowerA = static_cast<unsigned char>(a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a);
    const auto lowerB = static_cast<unsigned char>(b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b);
    if (lowerA != lowerB) {
      return false;
    }
  }
  return *left == *right;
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
    : contentSource_(*this, kContentSource, Yorb::Misc::Utf8String(kDefaultContentSource)),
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
  Release();
}

ContentPresenter* ContentPresenter::Find(const FrameworkElement& root, const Yorb::Misc::Utf8String& source) {
  const char* wanted = source.IsEmpty() ? kDefaultContentSource : source.GetBuffer();
  // Breadth first over a copy of each level, so the nearest presenter wins.
  std::vector<const FrameworkElement*> level{&root};
  while (!level.empty()) {
    std::vector<const FrameworkElement*> next;
    for (const FrameworkElement* element : level) {
      for (FrameworkElement* child : element->GetLogicalChildVector()) {
        if (auto* presenter = dynamic_cast<ContentPresenter*>(child)) {
          if (ContentSourcesMatch(presenter->GetContentSource().GetBuffer(), wanted)) {
            return presenter;
          }
        }
        // A content control below the root shows content of its own.
        if (dynamic_cast<const ContentControl*>(child) == nullptr) {
          next.push_back(child);
        }
      }
    }
    level = std::move(next);
  }
  return nullptr;
}

void ContentPresenter::Release() {
  FrameworkElement* old = content_;
  const bool owned = owned_;
  if (old != nullptr && ContainsLogicalChild(old) != nullptr) {
    OnContentDetaching(*old);
  }
  content_ = nullptr;
  owned_ = false;
  if (!DetachChild(old)) {
    return;
  }
  ReleaseReference(old);
  if (owned) {
    delete old;
  }
}

void ContentPresenter::SetContent(FrameworkElement* element, bool owned) {
  if (element == content_) {
    owned_ = element != nullptr && owned;
    return;
  }
  Release();
  content_ = element;
  owned_ = element != nullptr && owned;
  if (element != nullptr) {
    // Counted, so the content's pointer text names it while it is shown.
    AddReference(element);
    AddVisualChild(*element);
    AddLogicalChild(*element);
    OnContentAttached(*element);
  }
  InvalidateMeasure();
  InvalidateArrange();
}

void ContentPresenter::LetContentGo(FrameworkElement& old) {
  OnContentDetaching(old);
  content_ = nullptr;
  owned_ = false;
  ReleaseReference(&old);
  // Each removal calls back here with a Content that is already null.
  if (old.GetVisualParent() == this) {
    RemoveVisualChild(old);
  }
  if (old.GetLogicalParent() == this) {
    RemoveLogicalChild(old);
  }
  InvalidateMeasure();
}

void ContentPresenter::SetContentTemplate(DataTemplate* value) {
  if (value == contentTemplate_) {
    return;
  }
  contentTemplate_ = value;
  if (ownedTemplate_ != nullptr && ownedTemplate_.get() != value) {
    // The Content may be the old template's root: let it go first.
    if (content_ != nullptr && content_ == ownedTemplate_->GetRoot()) {
      SetContent(nullptr, false);
    }
    ownedTemplate_.reset();
  }
  ShowTemplateRoot();
}

void ContentPresenter::ShowTemplateRoot() {
  FrameworkElement* root = contentTemplate_ != nullptr ? contentTemplate_->GetRoot() : nullptr;
  // The root belongs to the template.
  SetContent(root, false);
}

bool ContentPresenter::SetContentTemplateName(const Yorb::Misc::Utf8String& name) {
  if (name.IsEmpty()) {
    SetContentTemplate(nullptr);
    return true;
  }
  if (ownedTemplate_ != nullptr && contentTemplate_ == ownedTemplate_.get() &&
      ownedTemplate_->GetResourceName() == name) {
    return true;
  }
  auto made = std::make_unique<DataTemplate>(this, name);
  DataTemplate* raw = made.get();
  SetContentTemplate(nullptr);
  ownedTemplate_ = std::move(made);
  SetContentTemplate(raw);
  return true;
}

void ContentPresenter::AddChild(UIElement* element) {
  if (auto* child = dynamic_cast<FrameworkElement*>(element)) {
    SetContent(child, true);
  }
}

void ContentPresenter::AddChildUnowned(UIElement* element) {
  if (auto* child = dynamic_cast<FrameworkElement*>(element)) {
    SetContent(child, false);
  }
}

void ContentPresenter::ApplyTemplateTree() {
  FrameworkElement::ApplyTemplateTree();
  if (contentTemplate_ != nullptr && contentTemplate_->GetRoot() != nullptr &&
      content_ != contentTemplate_->GetRoot()) {
    ShowTemplateRoot();
  }
}

void ContentPresenter::OnVisualChildrenChanged(Media::Visual* added, Media::Visual* removed) {
  FrameworkElement::OnVisualChildrenChanged(added, removed);
  if (content_ == nullptr || removed != static_cast<Media::Visual*>(content_)) {
    return;
  }
  if (ContainsLogicalChild(content_) == nullptr) {
    // Destroyed while shown (a dying element leaves the logical children
    // first): only the value goes, the element is not touched.
    content_ = nullptr;
    owned_ = false;
    return;
  }
  LetContentGo(*content_);
}

void ContentPresenter::OnLogicalChildrenChanged(FrameworkElement* added, FrameworkElement* removed) {
  FrameworkElement::OnLogicalChildrenChanged(added, removed);
  if (content_ != nullptr && removed == content_) {
    LetContentGo(*content_);
  }
}

void ContentPresenter::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
  FrameworkElement::OnPropertyChanged(args);
  if (args.property == &kHorizontalContentAlignment || args.property == &kVerticalContentAlignment) {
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
  const std::vector<FrameworkElement*> children = GetLogicalChildVector();
  for (FrameworkElement* child : children) {
    if (ContainsLogicalChild(child) == nullptr) {
      continue;
    }
    if (child == content_) {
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
      FormatObjectReference(content_, out);
      return true;
    case kContentTemplateId:
      if (contentTemplate_ != nullptr) {
        out = contentTemplate_->GetResourceName();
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
      if (source != Local && source < Internal) {
        return false;
      }
      if (text.IsEmpty()) {
        SetContent(nullptr, false);
        return true;
      }
      // Only an element the thread has registered is taken; it stays its
      // maker's (not owned), so it is never deleted twice.
      auto* element = dynamic_cast<FrameworkElement*>(ObjectFromText(text.GetBuffer()));
      if (element == nullptr) {
        return false;
      }
      SetContent(element, false);
      return true;
    }
    case kContentTemplateId:
      if (source != Local && source < Internal) {
        return false;
      }
      return SetContentTemplateName(text);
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
