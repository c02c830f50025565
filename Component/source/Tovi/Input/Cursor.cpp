#include "Component/source/Tovi/Input/Cursor.h"

#include <new>

#include "Component/source/Tovi/Input/AnchorElement.h"
#include "Component/source/Tovi/Input/Mouse.h"
#include "Component/source/Tovi/ObjectReferences.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace Tovi::Input {

namespace {

constexpr const char* kCursorControlName = "Cursor";
constexpr const char* kAnchorControlName = "Anchor";

// Both kinds sit at the top left of their room and take their look from
// the style named after their shape.
void DressAsShape(FrameworkElement& element, const char* controlName, const char* shapeName) {
  element.SetToviStyle(Yorb::Misc::Utf8String(shapeName), Local, true);
  element.SetToviStyleControlName(Yorb::Misc::Utf8String(controlName), Local, true);
  element.SetHorizontalAlignment(HorizontalAlignment::Left, Local, true);
  element.SetVerticalAlignment(VerticalAlignment::Top, Local, true);
}

}  // namespace

Cursor::Cursor(CursorShape shape) : shape_(shape) {
  BuildTypePath<Cursor>("Cursor");
  DressAsShape(*this, kCursorControlName, GetCursorShapeName(shape));
  // The mouse element owns the cursors made while it lives.
  Mouse::RegisterCursor(this);
}

Cursor::~Cursor() {
  Mouse::UnregisterCursor(this);
}

Anchor::Anchor(AnchorShape shape) : shape_(shape) {
  BuildTypePath<Anchor>("Anchor");
  DressAsShape(*this, kAnchorControlName, GetAnchorShapeName(shape));
  AnchorElement::RegisterAnchor(*this);
}

Anchor::~Anchor() {
  AnchorElement::UnregisterAnchor(*this);
  if (set_ != nullptr) {
    set_->Forget(*this);
  }
}

Cursors::Cursors() {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    entries_[i] = new (std::nothrow) Cursor(static_cast<CursorShape>(i));
  }
  InstallThreadContext().SetCursorSet(this);
}

Cursors::~Cursors() {
  entries_.fill(nullptr);
  ThreadContext* context = GetThreadContext();
  if (context != nullptr && context->GetCursorSet() == this) {
    context->SetCursorSet(nullptr);
  }
}

bool Cursors::FindByName(const char* text, DependencyObject*& out) const {
  const std::int32_t shape = text != nullptr ? FindCursorShape(text) : -1;
  if (shape < 0) {
    return false;
  }
  out = Get(static_cast<CursorShape>(shape));
  return true;
}

bool Cursors::FindByIndex(std::int32_t index, DependencyObject*& out) const {
  if (index < 0 || index >= kCursorShapeCount) {
    return false;
  }
  out = Get(static_cast<CursorShape>(index));
  return true;
}

Cursor* Cursors::FromText(const char* text) const {
  if (text == nullptr) {
    return nullptr;
  }
  const std::int32_t shape = FindCursorShape(text);
  if (shape >= 0) {
    return Get(static_cast<CursorShape>(shape));
  }
  return ObjectFromTextAs<Cursor>(text);
}

Anchors::Anchors() {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    entries_[i] = new (std::nothrow) Anchor(static_cast<AnchorShape>(i));
    if (entries_[i] != nullptr) {
      entries_[i]->set_ = this;
    }
  }
  InstallThreadContext().SetAnchorSet(this);
}

Anchors::~Anchors() {
  for (Anchor* anchor : entries_) {
    if (anchor != nullptr) {
      anchor->set_ = nullptr;
    }
  }
  entries_.fill(nullptr);
  ThreadContext* context = GetThreadContext();
  if (context != nullptr && context->GetAnchorSet() == this) {
    context->SetAnchorSet(nullptr);
  }
}

bool Anchors::FindByName(const char* text, DependencyObject*& out) const {
  const std::int32_t shape = text != nullptr ? FindAnchorShape(text) : -1;
  if (shape < 0) {
    return false;
  }
  out = Get(static_cast<AnchorShape>(shape));
  return true;
}

bool Anchors::FindByIndex(std::int32_t index, DependencyObject*& out) const {
  if (index < 0 || index >= kAnchorShapeCount) {
    return false;
  }
  out = Get(static_cast<AnchorShape>(index));
  return true;
}

void Anchors::Forget(const Anchor& anchor) {
  for (Anchor*& entry : entries_) {
    if (entry == &anchor) {
      entry = nullptr;
    }
  }
}

Anchor* Anchors::Get(AnchorShape shape) const {
  const auto index = static_cast<std::size_t>(shape);
  return index < entries_.size() ? entries_[index] : nullptr;
}

Anchor* Anchors::FromText(const char* text) const {
  if (text == nullptr) {
    return nullptr;
  }
  const std::int32_t shape = FindAnchorShape(text);
  if (shape >= 0) {
    return Get(static_cast<AnchorShape>(shape));
  }
  return ObjectFromTextAs<Anchor>(text);
}

}  // namespace Tovi::Input
