#pragma once

#include <array>
#include <cstdint>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Input/CursorNames.h"
#include "Component/source/Tovi/NamedElementSet.h"

namespace Tovi::Input {

class Anchors;

// The toolkit draws its mouse cursor as an element: one per shape, looked
// like the style named after the shape under the control name "Cursor",
// placed at the top left of its room.
class Cursor : public FrameworkElement {
 public:
  explicit Cursor(CursorShape shape);
  ~Cursor() override;

  CursorShape GetShape() const { return shape_; }

 private:
  CursorShape shape_;
};

// The pad and keyboard anchor marker, likewise: the control name "Anchor".
class Anchor : public FrameworkElement {
 public:
  explicit Anchor(AnchorShape shape);
  ~Anchor() override;

  AnchorShape GetShape() const { return shape_; }

 private:
  friend class Anchors;

  AnchorShape shape_;
  // The set that made this anchor, told when the anchor goes first (the
  // anchor element deletes the anchors registered with it).
  Anchors* set_ = nullptr;
};

// The whole set of cursor elements, one per shape in table order. The set
// makes them; their owner is whoever takes them as children (the desktop
// window), so destroying the set only forgets them. While it lives it is the
// thread's cursor set, through which elements read "Cursor" texts.
class Cursors final : public NamedElementSet {
 public:
  Cursors();
  Cursors(const Cursors&) = delete;
  Cursors& operator=(const Cursors&) = delete;
  ~Cursors() override;

  // The cursor of a shape (null when it could not be made or was forgotten).
  Cursor* Get(CursorShape shape) const { return entries_[static_cast<std::size_t>(shape)]; }
  // The cursor a "Cursor" text names: a shape name in any letter case, else
  // the pointer text of a live cursor of the thread; null for any other text.
  Cursor* FromText(const char* text) const;

  bool FindByName(const char* text, DependencyObject*& out) const override;
  bool FindByIndex(std::int32_t index, DependencyObject*& out) const override;

 private:
  std::array<Cursor*, kCursorShapeCount> entries_{};
};

// The anchor elements: "ArrowLeftSide" and "ArrowLeftSideNo" ("None" names
// no element); while it lives, the thread's anchor set.
class Anchors final : public NamedElementSet {
 public:
  static constexpr std::size_t kCount = 2;

  Anchors();
  Anchors(const Anchors&) = delete;
  Anchors& operator=(const Anchors&) = delete;
  ~Anchors() override;

  Anchor* Get(AnchorShape shape) const;
  // The anchor an "Anchor" text names: "ArrowLeftSide" or "ArrowLeftSideNo"
  // in any letter case, null for "None", else the pointer text of a live
  // anchor of the thread.
  Anchor* FromText(const char* text) const;

  bool FindByName(const char* text, DependencyObject*& out) const override;
  bool FindByIndex(std::int32_t index, DependencyObject*& out) const override;

 private:
  friend class Anchor;
  void Forget(const Anchor& anchor);

  std::array<Anchor*, kCount> entries_{};
};

}  // namespace Tovi::Input
