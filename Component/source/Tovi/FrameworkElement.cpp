#include "Component/source/Tovi/FrameworkElement.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <vector>

#include "Component/source/Tovi/Common.h"
#include "Component/source/Tovi/FindFromEnds.h"
#include "Component/source/Tovi/FocusManager.h"
#include "Component/source/Tovi/NamedElementSet.h"
#include "Component/source/Tovi/StyleMaker.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace Tovi {

namespace {

// A "Cursor" or "Anchor" text that names a shape of the thread's installed
// set; any other text is read as a pointer text by the slot.
bool FindShapeElement(bool cursor, const char* text, DependencyObject*& out) {
  const ThreadContext* context = ThreadContext::Get();
  if (context == nullptr) {
    return false;
  }
  const NamedElementSet* set = cursor ? context->GetCursorSet() : context->GetAnchorSet();
  return set != nullptr && set->FindByName(text, out);
}

}  // namespace

FrameworkElement::FrameworkElement() {
  BuildTypePath<FrameworkElement>("FrameworkElement");
  AttachClassTable(ClassTable::kFrameworkElement);
  // Every hit of the class lies inside its actual size (the hit test is
  // final here), so searches read the size directly.
  BoundOwnHits(actualWidth_.Get(), actualHeight_.Get());
  // A plain framework element's OnPropertyChanged is the element classes'
  // own: its Margin and Visibility changes may skip the chain.
  SetQuietChangeClass(typeid(FrameworkElement));
}

bool FrameworkElement::SetCursorByName(const char* name) {
  DependencyObject* named = nullptr;
  if (FindShapeElement(true, name, named)) {
    return cursor_.Set(named, Local);
  }
  // Not a shape: the text write reads it as a pointer text.
  return SetValueFromString("Cursor", Yorb::Misc::Utf8String(name), Local);
}

bool FrameworkElement::SetCursorByShape(std::int32_t index, const char* name) {
  const ThreadContext* context = ThreadContext::Get();
  const NamedElementSet* set = context != nullptr ? context->GetCursorSet() : nullptr;
  DependencyObject* named = nullptr;
  if (set != nullptr && set->FindByIndex(index, named)) {
    return cursor_.Set(named, Local);
  }
  return SetCursorByName(name);
}

FrameworkElement::~FrameworkElement() {
  ForgetOwnHitBound();
  // Only plain bookkeeping here: the element is half gone, so neither it nor
  // its children run change handling that could queue or reach it again.
  if (ThreadContext* context = ThreadContext::Get()) {
    context->GetRenderSizeQueue().Leave(*this);
    context->GetStyleQueue().Leave(*this);
    // The layout lists too, while the element is whole: requests still
    // waiting to be ordered are placed along the logical parents this class
    // answers before the element's entry goes.
    context->LeaveLayoutQueues(*this);
  }
  ClearResources();
  // The owned dictionaries die with the list.
  dictionaries_.reset();
  styleSet_.reset();
  for (FrameworkElement* child : children_) {
    if (child->parent_ == this) {
      child->parent_ = nullptr;
      InvalidateLayoutScales();
    }
  }
  children_.clear();
  if (parent_ != nullptr) {
    FrameworkElement* parent = parent_;
    parent_ = nullptr;
    InvalidateLayoutScales();
    if (parent->children_.remove(this) != 0) {
      parent->InvalidateMeasure();
    }
  }
}

FrameworkElement* FrameworkElement::LogicalChildrenList::Current() const {
  if (position_ < 0 || static_cast<std::size_t>(position_) >= children_->size()) {
    return nullptr;
  }
  return (*children_)[static_cast<std::size_t>(position_)];
}

bool FrameworkElement::LogicalChildrenList::MoveNext() {
  const auto count = static_cast<std::int32_t>(children_->size());
  if (position_ + 1 < count) {
    ++position_;
    return true;
  }
  position_ = kBeforeFirst;
  return false;
}

DependencyObject* FrameworkElement::GetChild(int index) const {
  return GetLogicalChild(index);
}

FrameworkElement* FrameworkElement::GetLogicalChild(int index) const {
  if (index < 0 || index >= GetLogicalChildCount()) {
    return nullptr;
  }
  return children_[static_cast<std::size_t>(index)];
}

FrameworkElement* FrameworkElement::ContainsLogicalChild(const FrameworkElement* child) const {
  // Only whether it is there matters, so both ends are searched at once.
  const auto it = FindFromEnds(children_, child);
  return it != children_.end() ? *it : nullptr;
}

void FrameworkElement::AddLogicalChild(FrameworkElement& child) {
  if (&child == this || child.parent_ == this || HasLogicalAncestor(&child)) {
    return;
  }
  FrameworkElement* const oldParent = child.parent_;
  if (oldParent != nullptr) {
    oldParent->RemoveLogicalChild(child);
    // The old parent's handlers may have placed the child elsewhere already.
    if (child.parent_ != nullptr && child.parent_ != oldParent) {
      return;
    }
  }
  FrameworkElement* const previous = child.parent_;
  child.parent_ = this;
  InvalidateLayoutScales();
  children_.push_back(&child);
  child.InheritValuesFromParent();
  child.NotifyParentChanged(previous);
  InvalidateMeasure();
  InvalidateArrange();
  OnLogicalChildrenChanged(&child, nullptr);
}

bool FrameworkElement::RemoveLogicalChild(FrameworkElement& child) {
  // A vector that lists each child once is searched from both ends (a
  // panel emptied last to first finds each child at once); one that may
  // hold a copy twice loses its first copy, as it always did.
  const auto it = mayListChildTwice_ ? std::ranges::find(children_, &child) : FindFromEnds(children_, &child);
  if (it == children_.end()) {
    return false;
  }
  if (DependencyObject* scope = FocusManager::FindFocusScope(&child)) {
    const auto* focused = dynamic_cast<const FrameworkElement*>(FocusManager::GetFocusedElement(scope));
    if (focused != nullptr && (focused == this || focused == &child || child.IsLogicalDescendant(focused))) {
      FocusManager::SetFocusedElement(scope, nullptr);
    }
  }
  children_.erase(it);
  // A child appended raw may belong to another parent: that slot stays.
  if (child.parent_ == this) {
    child.parent_ = nullptr;
    InvalidateLayoutScales();
    child.NotifyParentChanged(this);
  }
  InvalidateMeasure();
  OnLogicalChildrenChanged(nullptr, &child);
  return true;
}

bool FrameworkElement::DetachChild(FrameworkElement* child) {
  if (child == nullptr || ContainsLogicalChild(child) == nullptr) {
    return false;
  }
  if (child->GetVisualParent() == this) {
    RemoveVisualChild(*child);
  }
  if (child->GetLogicalParent() == this) {
    RemoveLogicalChild(*child);
  }
  return true;
}

void FrameworkElement::RemoveAllLogicalChildren() {
  const LogicalChildList leaving = children_;
  for (FrameworkElement* child : leaving) {
    // A handler run by an earlier removal may have removed (or destroyed)
    // a later one: only children still in the vector are removed.
    if (ContainsLogicalChild(child) != nullptr) {
      RemoveLogicalChild(*child);
    }
  }
  // Children that handlers added meanwhile leave too, without handlers, so
  // no child keeps a parent slot that points here from outside the vector.
  for (FrameworkElement* child : children_) {
    if (child->parent_ == this) {
      child->parent_ = nullptr;
      InvalidateLayoutScales();
    }
  }
  children_.clear();
}

bool FrameworkElement::IsLogicalDescendant(const FrameworkElement* element) const {
  if (element == nullptr || element == this) {
    return false;
  }
  // Upward from the element is one chain, never a tree walk, and never
  // moves this element's own cursor.
  return element->HasLogicalAncestor(this);
}

bool FrameworkElement::HasLogicalAncestor(const FrameworkElement* element) const {
  if (element == nullptr) {
    return false;
  }
  for (const FrameworkElement* at = parent_; at != nullptr; at = at->parent_) {
    if (at == element) {
      return true;
    }
  }
  return false;
}

FrameworkElement* FrameworkElement::FindLogicalAncestor(const InputElement* element) const {
  if (element == nullptr) {
    return nullptr;
  }
  for (FrameworkElement* at = parent_; at != nullptr; at = at->parent_) {
    if (static_cast<const InputElement*>(at) == element) {
      return at;
    }
  }
  return nullptr;
}

namespace {

char FoldCapital(char letter) {
  return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
}

bool SameSourceName(const Yorb::Misc::Utf8String& source, std::string_view name) {
  if (source.GetByteLength() != name.size()) {
    return false;
  }
  const char* text = source.GetBuffer();
  for (std::size_t at = 0; at < name.size(); ++at) {
    if (FoldCapital(text[at]) != FoldCapital(name[at])) {
      return false;
    }
  }
  return true;
}

}  // namespace

FrameworkElement* FrameworkElement::FindContentPresenter(std::string_view name) const {
  const std::string_view wanted = name.empty() ? std::string_view(kDefaultContentSource) : name;
  // Depth first with a list of its own, so a deep tree does not deepen the
  // call stack; reading names runs no handlers, so the vectors hold still.
  std::vector<const FrameworkElement*> pending{this};
  while (!pending.empty()) {
    const FrameworkElement* element = pending.back();
    pending.pop_back();
    if (const Yorb::Misc::Utf8String* source = element->GetContentSourceName();
        source != nullptr && SameSourceName(*source, wanted)) {
      return const_cast<FrameworkElement*>(element);
    }
    // Reversed, so the first child is taken next.
    for (auto child = element->children_.rbegin(); child != element->children_.rend(); ++child) {
      if (!(*child)->IsContentControl()) {
        pending.push_back(*child);
      }
    }
  }
  return nullptr;
}

void FrameworkElement::SetBaseContentSize(float width, float height) {
  SetSkinSize(Size{width, height});
}

void FrameworkElement::InvalidateTree() {
  // Walked with a list of its own, so a deep tree does not deepen the call
  // stack; the requests run no handlers, so the child vectors hold still.
  std::vector<FrameworkElement*> pending{this};
  while (!pending.empty()) {
    FrameworkElement* element = pending.back();
    pending.pop_back();
    element->InvalidateMeasure();
    element->InvalidateArrange();
    element->InvalidateVisual();
    pending.insert(pending.end(), element->children_.rbegin(), element->children_.rend());
  }
}

void FrameworkElement::OnLogicalChildrenChanged(FrameworkElement*, FrameworkElement*) {}

void FrameworkElement::OnParentChanged(FrameworkElement*) {}

void FrameworkElement::NotifyParentChanged(FrameworkElement* oldParent) {
  InvalidateMeasure();
  UpdateLogicalContextLink();
  OnParentChanged(oldParent);
  // A parent in another navigation scope (a window) may bring a style
  // whose markup is not loaded yet.
  DependencyObject* scope = GetNavigationScope();
  if (scope != nullptr && scope != this) {
    ApplyTemplateTree();
  }
}

void FrameworkElement::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
  if (args.propagate) {
    RequeueFor(args.flags);
  }
  UIElement::OnPropertyChanged(args);
}

void FrameworkElement::RequeueFor(std::uint32_t flags) {
  if ((flags & MetaRequeue) != 0) {
    InstallThreadContext().RequeueElement(*this);
    QueueChildSizeNotification();
  }
}

void FrameworkElement::RequestLayoutForChange(std::uint32_t flags) {
  RequeueFor(flags);
  RequestLayoutFor(flags);
}

bool FrameworkElement::SetMarginQuietly(const Thickness& value, ValueSource source) {
  const std::uint32_t flags = margin_.GetProperty().flags;
  if ((flags & MetaInherits) != 0) {
    // An inheriting record hands its value down: the chain's work.
    return margin_.Set(value, source, true);
  }
  using Untold = decltype(margin_)::Untold;
  const Untold result = margin_.WriteUntold(value, source);
  if (result != Untold::kChanged) {
    return result != Untold::kRefused;
  }
  RequestLayoutForChange(flags);
  UpdateScaledMargin();
  return true;
}

const DependencyPropertyInfoBase& FrameworkElement::BuildTable(StartupList& list,
                                                               PropertyRegistry& registry) {
  return BuildClassTable<FrameworkElement>(list, registry, ClassTable::kFrameworkElement,
                                           GetFrameworkElementRecords(), &FrameworkElement::GetOwnValue,
                                           &FrameworkElement::SetOwnValue);
}

const DependencyProperty& FrameworkElement::RecordOf(PropertyId id) {
  for (const DependencyProperty* record : GetFrameworkElementRecords()) {
    if (record->id == id) {
      return *record;
    }
  }
  // Every slot's id has a record; reaching here is a broken record list.
  std::abort();
}

std::uint8_t FrameworkElement::GetPropertyState(PropertyId id) const {
  switch (id) {
    case kActualHeightId:
      return actualHeight_.GetState();
    case kActualWidthId:
      return actualWidth_.GetState();
    case kHeightId:
      return height_.GetState();
    case kWidthId:
      return width_.GetState();
    case kHorizontalAlignmentId:
      return horizontalAlignment_.GetState();
    case kVerticalAlignmentId:
      return verticalAlignment_.GetState();
    case kMaxHeightId:
      return maxHeight_.GetState();
    case kMaxWidthId:
      return maxWidth_.GetState();
    case kMinHeightId:
      return minHeight_.GetState();
    case kMinWidthId:
      return minWidth_.GetState();
    case kMarginId:
      return margin_.GetState();
    case kCursorId:
      return cursor_.GetState();
    case kAnchorId:
      return anchor_.GetState();
    case kStyleId:
      return style_.GetState();
    case kIsScrollContentPanelId:
      return isScrollContentPanel_.GetState();
    case kDataContextId:
      return dataContext_.GetState();
    case kToviSkinStatusId:
      return skinStatus_.GetState();
    case kToviImagePartsIndexId:
      return imagePartsIndex_.GetState();
    case kToviStyleControlNameId:
      return styleControlName_.GetState();
    case kToviStyleFileId:
      return styleFile_.GetState();
    case kToviStyleId:
      return styleName_.GetState();
    case kToviSkinDirectId:
      return skinDirect_.GetState();
    case kToviSkinIsVisibleId:
      return skinIsVisible_.GetState();
    case kParentId:
      break;
  }
  return 0;
}

// --- text forms ---

bool FrameworkElement::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  switch (static_cast<PropertyId>(id)) {
    case kActualHeightId:
      actualHeight_.GetText(out);
      return true;
    case kActualWidthId:
      actualWidth_.GetText(out);
      return true;
    case kHeightId:
      height_.GetText(out);
      return true;
    case kWidthId:
      width_.GetText(out);
      return true;
    case kHorizontalAlignmentId:
      horizontalAlignment_.GetText(out);
      return true;
    case kVerticalAlignmentId:
      verticalAlignment_.GetText(out);
      return true;
    case kMaxHeightId:
      maxHeight_.GetText(out);
      return true;
    case kMaxWidthId:
      maxWidth_.GetText(out);
      return true;
    case kMinHeightId:
      minHeight_.GetText(out);
      return true;
    case kMinWidthId:
      minWidth_.GetText(out);
      return true;
    case kMarginId:
      out.Clear();
      margin_.GetText(out);
      return true;
    case kCursorId:
      cursor_.GetText(out);
      return true;
    case kAnchorId:
      anchor_.GetText(out);
      return true;
    case kStyleId:
      // A style is named by its name.
      out = style_.Get() != nullptr ? style_.Get()->GetName() : Yorb::Misc::Utf8String();
      return true;
    case kIsScrollContentPanelId:
      isScrollContentPanel_.GetText(out);
      return true;
    case kDataContextId:
      dataContext_.GetText(out);
      return true;
    case kToviSkinStatusId:
      skinStatus_.GetText(out);
      return true;
    case kToviImagePartsIndexId:
      imagePartsIndex_.GetText(out);
      return true;
    case kToviStyleControlNameId:
      styleControlName_.GetText(out);
      return true;
    case kToviStyleFileId:
      styleFile_.GetText(out);
      return true;
    case kToviStyleId:
      styleName_.GetText(out);
      return true;
    case kToviSkinDirectId:
      skinDirect_.GetText(out);
      return true;
    case kToviSkinIsVisibleId:
      skinIsVisible_.GetText(out);
      return true;
    case kParentId:
      break;
  }
  // The parent has no text form.
  return false;
}

bool FrameworkElement::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  switch (static_cast<PropertyId>(id)) {
    case kActualHeightId:
      return actualHeight_.SetFromText(text, source);
    case kActualWidthId:
      return actualWidth_.SetFromText(text, source);
    case kHeightId:
      return height_.SetFromText(text, source);
    case kWidthId:
      return width_.SetFromText(text, source);
    case kHorizontalAlignmentId:
      return horizontalAlignment_.SetFromText(text, source);
    case kVerticalAlignmentId:
      return verticalAlignment_.SetFromText(text, source);
    case kMaxHeightId:
      return maxHeight_.SetFromText(text, source);
    case kMaxWidthId:
      return maxWidth_.SetFromText(text, source);
    case kMinHeightId:
      return minHeight_.SetFromText(text, source);
    case kMinWidthId:
      return minWidth_.SetFromText(text, source);
    case kMarginId:
      return margin_.SetFromText(text, source);
    case kCursorId:
    case kAnchorId: {
      auto& slot = id == kCursorId ? cursor_ : anchor_;
      DependencyObject* named = nullptr;
      if (FindShapeElement(id == kCursorId, text.GetBuffer(), named)) {
        return slot.Set(named, source);
      }
      return slot.SetFromText(text, source);
    }
    case kStyleId:
      return SetStyleFromText(text, source);
    case kIsScrollContentPanelId:
      return isScrollContentPanel_.SetFromText(text, source);
    case kDataContextId:
      return dataContext_.SetFromText(text, source);
    case kToviSkinStatusId:
      return skinStatus_.SetFromText(text, source);
    case kToviImagePartsIndexId:
      return imagePartsIndex_.SetFromText(text, source);
    case kToviStyleControlNameId:
      return styleControlName_.SetFromText(text, source);
    case kToviStyleFileId:
      return styleFile_.SetFromText(text, source);
    case kToviStyleId:
      return styleName_.SetFromText(text, source);
    case kToviSkinDirectId:
      return skinDirect_.SetFromText(text, source);
    case kToviSkinIsVisibleId:
      return skinIsVisible_.SetFromText(text, source);
    case kParentId:
      break;
  }
  return false;
}

bool FrameworkElement::SetStyleFromText(const Yorb::Misc::Utf8String& text, ValueSource source) {
  if (text.GetByteLength() == 0) {
    const bool accepted = style_.Set(nullptr, source);
    TakeElementStyle();
    return accepted;
  }
  if (style_.Get() != nullptr && style_.Get()->GetName() == text) {
    return true;
  }
  // The style class lives above the core: the registration's maker builds
  // the named style for this element. Without one the text is refused and
  // said once.
  const StyleMaker maker = GetStyleMaker();
  if (maker == nullptr) {
    static std::once_flag told;
    std::call_once(told, [] {
      ReportDebug(__FILE__, __LINE__, "Tovi", __func__, "no style maker installed: a Style name is refused");
    });
    return false;
  }
  DependencyObject* style = maker(*this, text);
  if (style == nullptr) {
    return false;
  }
  MarkTriggerScope();
  if (!style_.Set(style, source)) {
    // Refused (a read-only level): the element never took it.
    delete style;
    return false;
  }
  TakeElementStyle();
  return true;
}

void FrameworkElement::SetStyleControlName(FrameworkElement& element, const Yorb::Misc::Utf8String& name,
                                           std::string_view path) {
  FrameworkElement* target = &element;
  if (!path.empty()) {
    target = dynamic_cast<FrameworkElement*>(element.FindNameByPath(path, true, nullptr));
    if (target == nullptr) {
      return;
    }
  }
  // The text write resolves a leading '@' as a resource reference (left
  // pending while unresolved); read-only and equal values stay as they are.
  target->styleControlName_.SetFromText(name, Local);
}

// --- the change handling by id ---

void FrameworkElement::OnFrameworkPropertyChanged(PropertyId id) {
  switch (id) {
    case kActualHeightId:
    case kActualWidthId:
      OnActualSizeChanged();
      if ((frameworkFlags_ & kWritingActualSize) == 0) {
        SetVisualBounds(RectTemplate<float>{0.0f, 0.0f, GetActualWidth(), GetActualHeight()}, Local, true);
      }
      break;
    case kMarginId:
      UpdateScaledMargin();
      break;
    case kCursorId:
      // Showing the cursor of the element under the mouse belongs to the
      // mouse element, which is not here yet.
      OnCursorChanged();
      break;
    case kToviSkinStatusId:
      PushSkinValue(id);
      break;
    case kToviImagePartsIndexId:
      if (MayChooseOwnSkin()) {
        PushSkinValue(id);
      }
      break;
    case kToviStyleControlNameId:
    case kToviSkinDirectId:
    case kToviSkinIsVisibleId:
      PushSkinValue(id);
      QueueStyleApplication();
      break;
    case kToviStyleFileId:
      PushSkinValue(id);
      QueueStyleApplication();
      ReleaseStyleSet();
      LoadStyleSet();
      OnToviStyleFileChanged();
      break;
    case kToviStyleId:
      PushSkinValue(id);
      QueueStyleApplication();
      OnToviStyleChanged();
      break;
    default:
      // Anchor: moving the anchor element to a focused element belongs to
      // the anchor element, which is not here yet.
      break;
  }
}

// --- resources ---

Object* FrameworkElement::FindResource(std::string_view key) const {
  if (resources_ != nullptr) {
    for (const Resource& resource : *resources_) {
      const Yorb::Misc::Utf8String& name = resource.object->GetName();
      if (std::string_view(name.GetBuffer(), name.GetByteLength()) == key) {
        return resource.object;
      }
    }
  }
  return DependencyObject::FindResource(key);
}

void FrameworkElement::AddResource(DependencyObject& resource) {
  if (resources_ == nullptr) {
    resources_ = std::make_unique<std::vector<Resource>>();
  }
  resources_->push_back(Resource{&resource, false});
}

void FrameworkElement::AddResource(std::unique_ptr<DependencyObject> resource) {
  if (resource == nullptr) {
    return;
  }
  if (resources_ == nullptr) {
    resources_ = std::make_unique<std::vector<Resource>>();
  }
  resources_->push_back(Resource{resource.release(), true});
}

std::vector<DependencyObject*> FrameworkElement::GetResources() const {
  std::vector<DependencyObject*> objects;
  if (resources_ != nullptr) {
    for (const Resource& resource : *resources_) {
      objects.push_back(resource.object);
    }
  }
  return objects;
}

void FrameworkElement::ClearResources() {
  if (resources_ == nullptr) {
    return;
  }
  // Taken out first: a resource's destructor may look resources up.
  std::vector<Resource> leaving = std::move(*resources_);
  resources_->clear();
  for (const Resource& resource : leaving) {
    if (resource.owned) {
      delete resource.object;
    }
  }
}

void FrameworkElement::AddResourceDictionary(ResourceDictionaryItem& dictionary) {
  if (dictionaries_ == nullptr) {
    dictionaries_ = std::make_unique<SharedItemContainer<ResourceDictionaryItem>>();
  }
  dictionaries_->AddOwned(&dictionary);
}

bool FrameworkElement::RemoveResource(const DependencyObject* resource) {
  if (resources_ == nullptr) {
    return false;
  }
  const auto found = std::ranges::find_if(
      *resources_, [resource](const Resource& entry) { return entry.object == resource; });
  if (found == resources_->end()) {
    return false;
  }
  const Resource leaving = *found;
  resources_->erase(found);
  if (leaving.owned) {
    delete leaving.object;
  }
  return true;
}

void FrameworkElement::Initialize() {
  UIElement::Initialize();
  frameworkFlags_ |= kInitialized;
}

}  // namespace Tovi
