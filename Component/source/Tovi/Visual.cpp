#include "Component/source/Tovi/Visual.h"

#include <algorithm>

#include "Component/source/Tovi/DrawingContext.h"
#include "Component/source/Tovi/FindFromEnds.h"
#include "Component/source/Tovi/ToviInterface.h"

namespace Tovi::Media {

namespace {

const RectTemplate<float> kEmptyRect{};

}  // namespace

// --- property slots ---

Visual::TransformSlot::TransformSlot(Visual& owner)
    : PropertyValueCore(owner, RecordOf(kTransform), "Transform", false), visual_(owner) {}

bool Visual::TransformSlot::Set(const Transform& value, ValueSource source, bool notify) {
  DropPending();
  if (!Admit(source)) {
    return false;
  }
  if (value.GetMatrix() == transform_.GetMatrix()) {
    return true;
  }
  transform_.SetMatrix(value.GetMatrix());
  Changed(false);
  if (notify) {
    visual_.OnVisualPropertyChanged(GetProperty());
  }
  return true;
}

Visual::ClipSlot::ClipSlot(Visual& owner)
    : PropertyValueCore(owner, RecordOf(kClip), "Rect", false), visual_(owner) {}

const RectTemplate<float>& Visual::ClipSlot::Get() const {
  return clip_ != nullptr ? *clip_ : kEmptyRect;
}

bool Visual::ClipSlot::Set(const RectTemplate<float>& value, ValueSource source, bool notify) {
  DropPending();
  if (!Admit(source)) {
    return false;
  }
  if (value == Get()) {
    return true;
  }
  if (clip_ == nullptr) {
    clip_ = std::make_unique<RectTemplate<float>>(value);
  } else {
    *clip_ = value;
  }
  Changed(false);
  if (notify) {
    visual_.OnVisualPropertyChanged(GetProperty());
  }
  return true;
}

bool Visual::ClipSlot::SetFromText(const Yorb::Misc::Utf8String& text, ValueSource source) {
  Yorb::Misc::Utf8String resolved;
  if (ResolveText(text, resolved) == TextStep::kPending) {
    return true;
  }
  return Set(ParseRect(resolved.GetBuffer()), source, true);
}

// --- construction ---

Visual::Visual(InputElement* owner) : owner_(owner) {
  BuildTypePath<Visual>("Visual");
  AttachClassTable(ClassTable::kVisual);
}

Visual::~Visual() {
  owner_ = nullptr;
  if (parentLink_ != nullptr) {
    parentLink_->RemoveVisualChild(*this);
  }
  ReleaseDrawingContexts();
}

const DependencyProperty& Visual::RecordOf(PropertyIndex index) {
  return *GetVisualRecords()[static_cast<std::size_t>(index)];
}

std::uint8_t Visual::GetPropertyState(PropertyIndex index) const {
  switch (index) {
    case kOffset:
      return offset_.GetState();
    case kChildrenCount:
      return childrenCount_.GetState();
    case kParent:
      return visualParent_.GetState();
    case kTransform:
      return transform_.GetState();
    case kOpacity:
      return opacity_.GetState();
    case kOpacityRed:
      return opacityRed_.GetState();
    case kOpacityGreen:
      return opacityGreen_.GetState();
    case kOpacityBlue:
      return opacityBlue_.GetState();
    case kClip:
      return clip_.GetState();
    case kVisibility:
      return visibility_.GetState();
    case kBounds:
      return bounds_.GetState();
    case kDrawOrder:
      return drawOrder_.GetState();
    case kPropertyCount:
      break;
  }
  return 0;
}

// --- tree ---

int Visual::IndexOfVisualChild(const Visual& child) const {
  const auto it = std::find(children_.begin(), children_.end(), &child);
  return it != children_.end() ? static_cast<int>(it - children_.begin()) : -1;
}

void Visual::UpdateLinks(Visual& child, Visual* parent) {
  child.parentLink_ = parent;
  childrenCount_.Set(GetVisualChildrenCount(), Internal, false);
  child.visualParent_.Set(parent, Internal, false);
}

void Visual::AddVisualChild(Visual& child) {
  // An ancestor taken as a child would close a loop that every tree walk
  // (ancestry, containment, release) would follow forever.
  if (&child == this || child.parentLink_ == this || child.IsAncestorOf(*this)) {
    return;
  }
  if (child.parentLink_ != nullptr) {
    child.parentLink_->RemoveVisualChild(child);
  }
  children_.push_back(&child);
  child.deleteOnRelease_ = false;
  UpdateLinks(child, this);
  OnVisualChildrenChanged(&child, nullptr);
  OnVisualPropertyChanged(RecordOf(kChildrenCount));
  child.OnVisualPropertyChanged(RecordOf(kParent));
}

void Visual::RemoveVisualChild(Visual& child) {
  if (child.parentLink_ != this) {
    return;
  }
  // Listed once: AddVisualChild refuses a child it already has.
  const auto it = FindFromEnds(children_, &child);
  if (it != children_.end()) {
    children_.erase(it);
  }
  UpdateLinks(child, nullptr);
  OnVisualChildrenChanged(nullptr, &child);
  child.OnVisualPropertyChanged(RecordOf(kParent));
  OnVisualPropertyChanged(RecordOf(kChildrenCount));
}

void Visual::BringToFront() {
  Visual* parent = parentLink_;
  if (parent == nullptr) {
    return;
  }
  const int before = parent->IndexOfVisualChild(*this);
  parent->children_.remove(this);
  parent->children_.push_back(this);
  if (before == parent->IndexOfVisualChild(*this)) {
    return;
  }
  if (DrawingContext* context = LiveContext()) {
    context->SetDrawOrder(drawOrder_.Get());
  }
  OnDrawOrderChanged(visualParent_.Get());
}

bool Visual::IsAncestorOf(const Visual& descendant) const {
  for (const Visual* walk = descendant.parentLink_; walk != nullptr; walk = walk->parentLink_) {
    if (walk == this) {
      return true;
    }
  }
  return false;
}

bool Visual::ContainsVisual(const Visual& visual) const {
  return std::any_of(children_.begin(), children_.end(), [&visual](const Visual* child) {
    return child == &visual || child->ContainsVisual(visual);
  });
}

// --- drawing context ---

DrawingContext* Visual::LiveContext() const {
  return context_ == nullptr || ToviInterface::IsHostReleased() ? nullptr : context_;
}

DrawingContext* Visual::CreateDrawingContext() {
  ToviInterface* host = ToviInterface::GetInstance();
  return host != nullptr ? host->CreateDrawingContext(owner_) : nullptr;
}

DrawingContext* Visual::GetDrawingContext() {
  if (ToviInterface::IsHostReleased()) {
    return nullptr;
  }
  if (context_ != nullptr) {
    return context_;
  }
  DrawingContext* context = CreateDrawingContext();
  if (context == nullptr) {
    return nullptr;
  }
  context_ = context;
  OnDrawingContextCreated(context);
  if (IsModified(kTransform)) {
    context->SetTransform(transform_.Get().GetMatrix());
  }
  if (IsModified(kOffset)) {
    context->SetOffset(offset_.Get());
  }
  if (IsModified(kOpacity) || IsModified(kOpacityRed) || IsModified(kOpacityGreen) ||
      IsModified(kOpacityBlue)) {
    context->SetOpacity(opacity_.Get(), opacityRed_.Get(), opacityGreen_.Get(), opacityBlue_.Get());
  }
  if (IsModified(kClip)) {
    context->SetClip(clip_.Get());
  }
  // A visual outside the tree (other than the desktop) is not drawn,
  // whatever its own visibility says.
  if (parentLink_ == nullptr && !IsSearchRoot()) {
    context->SetVisibility(false);
  } else if (IsModified(kVisibility)) {
    context->SetVisibility(visibility_.Get());
  }
  if (IsModified(kBounds)) {
    context->SetBounds(bounds_.Get());
  }
  if (ToviInterface* host = ToviInterface::GetInstance()) {
    if (parentLink_ != nullptr && parentLink_->context_ != nullptr) {
      host->AttachDrawingContext(context, parentLink_->context_);
    }
    for (Visual* child : children_) {
      if (child->context_ != nullptr) {
        host->AttachDrawingContext(child->context_, context);
      }
    }
  }
  if (IsModified(kDrawOrder)) {
    context->SetDrawOrder(drawOrder_.Get());
  }
  OnDrawingContextAttached(context, nullptr);
  return context;
}

void Visual::ReleaseDrawingContexts() {
  if (!ToviInterface::IsHostReleased() && context_ != nullptr) {
    if (ToviInterface* host = ToviInterface::GetInstance()) {
      host->ReleaseDrawingContext(context_);
    }
    context_ = nullptr;
  }
  while (!children_.empty()) {
    Visual* child = children_.front();
    RemoveVisualChild(*child);
    child->ReleaseDrawingContexts();
    if (child->deleteOnRelease_) {
      delete child;
    }
  }
}

void Visual::ReleaseDrawingContextTree() {
  if (!ToviInterface::IsHostReleased() && context_ != nullptr) {
    if (ToviInterface* host = ToviInterface::GetInstance()) {
      host->ReleaseDrawingContext(context_);
    }
    context_ = nullptr;
  }
  for (Visual* child : children_) {
    child->ReleaseDrawingContextTree();
  }
}

// --- property changes ---

void Visual::OnVisualPropertyChanged(const DependencyProperty& property) {
  // The object's own part of a change tells the bindings and hands an
  // inheriting value down; layout moves every element, so a visual without
  // bindings or flag overrides skips it for the records that do not inherit.
  constexpr std::uint8_t kObserved = kObjectHasBindings | kObjectHasFlagOverrides;
  if ((GetObjectFlags() & kObserved) != 0 || (property.flags & MetaInherits) != 0) {
    DependencyPropertyChangedEventArgs args;
    args.property = &property;
    args.flags = GetEffectiveFlags(property);
    args.inherited = false;
    args.propagate = true;
    // The visual's records are its own, never attached ones.
    OnOwnRecordChanged(args);
  }

  const auto index = static_cast<PropertyIndex>(property.id);
  if (context_ != nullptr) {
    PushToContext(index);
  }
  switch (index) {
    case kOffset:
      OnVisualOffsetChanged();
      break;
    case kParent:
      OnParentValueChanged();
      break;
    case kClip:
      OnVisualClipChanged();
      break;
    default:
      break;
  }
}

void Visual::PushToContext(PropertyIndex index) {
  DrawingContext* context = LiveContext();
  if (context == nullptr) {
    return;
  }
  switch (index) {
    case kOffset:
      context->SetOffset(offset_.Get());
      break;
    case kTransform:
      context->SetTransform(transform_.Get().GetMatrix());
      break;
    case kOpacity:
    case kOpacityRed:
    case kOpacityGreen:
    case kOpacityBlue:
      context->SetOpacity(opacity_.Get(), opacityRed_.Get(), opacityGreen_.Get(), opacityBlue_.Get());
      break;
    case kClip:
      context->SetClip(clip_.Get());
      break;
    case kVisibility:
      context->SetVisibility(visibility_.Get());
      break;
    case kBounds:
      context->SetBounds(bounds_.Get());
      break;
    case kDrawOrder:
      context->SetDrawOrder(drawOrder_.Get());
      break;
    default:
      break;
  }
}

void Visual::OnParentValueChanged() {
  Visual* oldParent = notifiedParent_;
  Visual* newParent = visualParent_.Get();
  notifiedParent_ = newParent;
  if (DrawingContext* context = LiveContext()) {
    if (newParent != nullptr) {
      context->SetVisibility(visibility_.Get());
      ToviInterface* host = ToviInterface::GetInstance();
      if (host != nullptr && newParent->context_ != nullptr) {
        host->AttachDrawingContext(context, newParent->context_);
      }
    } else {
      context->SetVisibility(false);
    }
  }
  OnVisualParentChanged(oldParent, newParent);
}

// --- text forms ---

const DependencyPropertyInfoBase& Visual::BuildTable(StartupList& list, PropertyRegistry& registry) {
  return BuildClassTable<Visual>(list, registry, ClassTable::kVisual, GetVisualRecords(),
                                 &Visual::GetOwnValue, &Visual::SetOwnValue);
}

bool Visual::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  switch (id) {
    case kOffset:
      offset_.GetText(out);
      return true;
    case kOpacity:
      opacity_.GetText(out);
      return true;
    case kOpacityRed:
      opacityRed_.GetText(out);
      return true;
    case kOpacityGreen:
      opacityGreen_.GetText(out);
      return true;
    case kOpacityBlue:
      opacityBlue_.GetText(out);
      return true;
    case kClip:
      out.Clear();
      FormatRect(clip_.Get(), out);
      return true;
    case kVisibility:
      visibility_.GetText(out);
      return true;
    case kBounds:
      bounds_.GetText(out);
      return true;
    case kDrawOrder:
      drawOrder_.GetText(out);
      return true;
    default:
      // The children count, the parent and the transform have no text.
      return false;
  }
}

bool Visual::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  switch (id) {
    case kOffset:
      return offset_.SetFromText(text, source);
    case kOpacity:
      return opacity_.SetFromText(text, source);
    case kOpacityRed:
      return opacityRed_.SetFromText(text, source);
    case kOpacityGreen:
      return opacityGreen_.SetFromText(text, source);
    case kOpacityBlue:
      return opacityBlue_.SetFromText(text, source);
    case kClip:
      return clip_.SetFromText(text, source);
    case kVisibility:
      return visibility_.SetFromText(text, source);
    case kBounds:
      return bounds_.SetFromText(text, source);
    case kDrawOrder:
      return drawOrder_.SetFromText(text, source);
    default:
      return false;
  }
}

}  // namespace Tovi::Media
