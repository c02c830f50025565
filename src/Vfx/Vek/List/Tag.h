#pragma once

namespace YORB::Ulka::Engine::Vfx::Vek::List {

// One-word link record embedded in an element. `Self` is the tag type
// itself, so that `next` points at the same type the list chains. A tag in
// no list points to itself; a null `next` marks the last element of a list.
// Copying an element never copies its membership: the copy starts unlinked.
template <class Self>
struct BasicTag {
  Self* next;

  BasicTag() noexcept : next(static_cast<Self*>(this)) {}
  BasicTag(const BasicTag&) noexcept : next(static_cast<Self*>(this)) {}
  BasicTag& operator=(const BasicTag&) noexcept { return *this; }

  bool IsUnlinked() const { return next == static_cast<const Self*>(this); }
  void Unlink() { next = static_cast<Self*>(this); }
};

// Two-word link record: not in a list, `next` points to the tag itself and
// `prev` is null.
template <class Self>
struct BasicDrawTag {
  Self* next;
  Self* prev;

  BasicDrawTag() noexcept : next(static_cast<Self*>(this)), prev(nullptr) {}
  BasicDrawTag(const BasicDrawTag&) noexcept : next(static_cast<Self*>(this)), prev(nullptr) {}
  BasicDrawTag& operator=(const BasicDrawTag&) noexcept { return *this; }

  bool IsUnlinked() const { return next == static_cast<const Self*>(this); }
  void Unlink() {
    next = static_cast<Self*>(this);
    prev = nullptr;
  }
};

// The plain tags, for owners that need no tag type of their own.
struct Tag : BasicTag<Tag> {};
struct TagForOwner : BasicTag<TagForOwner> {};
struct TagForControlDrawDataSet : BasicTag<TagForControlDrawDataSet> {};
struct DrawTag : BasicDrawTag<DrawTag> {};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::List
