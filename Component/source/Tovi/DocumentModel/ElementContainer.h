#pragma once

#include <cmath>
#include <cstdint>
#include <list>
#include <map>
#include <memory_resource>
#include <utility>

#include "Component/source/Tovi/DocumentModel/NodePool.h"

namespace Tovi::DocumentModel {

// The ordered lines of one document with their running totals, a cursor that
// makes line-after-line access cost one list step, and the count of lines per
// width that answers the widest line at once (lines share a few widths, so
// adding or removing a line seldom adds or removes an entry). The list's and
// the count's nodes come from a pool of the container's own: a re-wrap frees
// and makes hundreds of lines, and the pool hands the freed nodes out again
// without the general allocator (its memory goes back when the container
// does).
//
// Every query moves the cursor, also those that only read, so a container is
// used by one thread at a time. Offsets and indices are unsigned; an index of
// kAppend (all bits set) means "after the last element".
template <class T>
class ElementContainer {
 public:
  static constexpr std::uint32_t kAppend = 0xFFFFFFFFu;

  ElementContainer() : cursor_(elements_.begin()) {}
  // The cursor points into the list, so a container is neither copied nor
  // moved.
  ElementContainer(const ElementContainer&) = delete;
  ElementContainer& operator=(const ElementContainer&) = delete;
  virtual ~ElementContainer() = default;

  std::uint32_t GetCount() const { return static_cast<std::uint32_t>(elements_.size()); }
  std::int32_t GetTotalLength() const { return totalLength_; }
  float GetTotalHeight() const { return totalHeight_; }
  float GetMaxWidth() const { return widths_.empty() ? 0.0f : widths_.rbegin()->first; }
  // The first and the last element, without moving the cursor (null when
  // empty).
  const T* GetFront() const { return elements_.empty() ? nullptr : &elements_.front(); }
  const T* GetBack() const { return elements_.empty() ? nullptr : &elements_.back(); }

  // The offset of the first character of the element at index; -1 at or past
  // the count, 0 for an empty container.
  std::int32_t GetStart(std::uint32_t index) {
    // The cursor's own element or the next one: line after line, as edits
    // and drawing go.
    if (index != 0 && index - cursorIndex_ <= 1u && index < GetCount()) {
      if (index != cursorIndex_) {
        StepForward();
      }
      return static_cast<std::int32_t>(cursorOffset_);
    }
    if (elements_.empty()) {
      ResetCursor();
      return 0;
    }
    if (index >= GetCount()) {
      return -1;
    }
    // From the start when that is nearer than the cursor: a reset is exact
    // and costs nothing.
    if (index == 0 || index < (cursorIndex_ > index ? cursorIndex_ - index : index - cursorIndex_)) {
      ResetCursor();
    }
    while (cursorIndex_ < index) {
      StepForward();
    }
    while (cursorIndex_ > index) {
      StepBackward();
    }
    return static_cast<std::int32_t>(cursorOffset_);
  }

  // The y of the top of the element at index; the total height at or past the
  // count, 0 for an empty container.
  float GetTop(std::uint32_t index) {
    if (GetStart(index) < 0) {
      return totalHeight_;
    }
    return cursorTop_;
  }

  // The element at index, or null at or past the count.
  T* GetElement(std::uint32_t index) {
    if (index >= GetCount()) {
      return nullptr;
    }
    GetStart(index);
    return &*cursor_;
  }

  // The index of the element that holds the character at offset; -1 for an
  // empty container or an offset at or past the total length. An offset on
  // the first character of an element belongs to it; elements of length 0
  // hold no offset.
  std::int32_t FindIndexByOffset(std::uint32_t offset) {
    if (elements_.empty()) {
      ResetCursor();
      return -1;
    }
    if (HoldsOffset(offset)) {
      return static_cast<std::int32_t>(cursorIndex_);
    }
    if (offset < static_cast<std::uint32_t>(elements_.front().GetLength())) {
      ResetCursor();
      return 0;
    }
    if (offset >= static_cast<std::uint32_t>(totalLength_)) {
      while (cursorIndex_ + 1 < GetCount()) {
        StepForward();
      }
      return -1;
    }
    while (cursorOffset_ > offset && cursorIndex_ > 0) {
      StepBackward();
    }
    // Forward over the elements that end at or before offset (those of length
    // 0 included); the offset lies below the total, so one of them holds it.
    while (!HoldsOffset(offset) && cursorIndex_ + 1 < GetCount()) {
      StepForward();
    }
    return static_cast<std::int32_t>(cursorIndex_);
  }

  // The index of the element that holds y: 0 above the first element, the
  // last index at or below the bottom, -1 for an empty container. A y on the
  // boundary of two elements belongs to the lower one.
  std::int32_t FindIndexByY(float y) {
    if (elements_.empty()) {
      ResetCursor();
      return -1;
    }
    if (HoldsY(y)) {
      return static_cast<std::int32_t>(cursorIndex_);
    }
    if (!(y >= elements_.front().GetHeight())) {
      // Above the first element's bottom, negative and unordered y included.
      ResetCursor();
      return 0;
    }
    while (cursorTop_ > y && cursorIndex_ > 0) {
      StepBackward();
    }
    while (!HoldsY(y) && cursorIndex_ + 1 < GetCount()) {
      StepForward();
    }
    return static_cast<std::int32_t>(cursorIndex_);
  }

  // Puts element in before index, or after the last element for kAppend or
  // an index at or past the count; answers its length. The cursor keeps its
  // index, which the new element takes when it goes in before the cursor.
  std::int32_t Insert(T element, std::uint32_t index) { return Emplace(index, std::move(element)); }

  // As Insert, with the element made in its place from arguments.
  template <class... Arguments>
  std::int32_t Emplace(std::uint32_t index, Arguments&&... arguments) {
    const T* element = nullptr;
    if (index >= GetCount()) {
      element = &elements_.emplace_back(std::forward<Arguments>(arguments)...);
      if (elements_.size() == 1) {
        ResetCursor();
      }
    } else {
      GetStart(index);
      cursor_ = elements_.emplace(cursor_, std::forward<Arguments>(arguments)...);
      element = &*cursor_;
    }
    const std::int32_t length = element->GetLength();
    totalLength_ += length;
    totalHeight_ += element->GetHeight();
    ++widths_[WidthKey(element->GetWidth())];
    return length;
  }

  // Puts an element made from arguments in the place of the element at index
  // (below the count) and answers its length: as erasing that element and
  // inserting the new one before the same index, but the list node stays and
  // the totals and the width count change only where the measures differ.
  // The cursor designates the new element; oldLength receives the length
  // of the one it replaced. An element type with an Assign of the same
  // arguments is assigned in place, others by a move from a new element.
  template <class... Arguments>
  std::int32_t Replace(std::uint32_t index, std::int32_t& oldLength, Arguments&&... arguments) {
    if (index == cursorIndex_ + 1 && index < GetCount()) {
      // Line after line, as a re-wrap replaces them.
      StepForward();
    } else {
      GetStart(index);
    }
    T& element = *cursor_;
    oldLength = element.GetLength();
    const float oldHeight = element.GetHeight();
    const float oldWidth = WidthKey(element.GetWidth());
    if constexpr (requires { element.Assign(std::forward<Arguments>(arguments)...); }) {
      element.Assign(std::forward<Arguments>(arguments)...);
    } else {
      element = T(std::forward<Arguments>(arguments)...);
    }
    const std::int32_t length = element.GetLength();
    totalLength_ += length - oldLength;
    const float height = element.GetHeight();
    if (!(height == oldHeight)) {
      totalHeight_ -= oldHeight;
      totalHeight_ += height;
    }
    const float width = WidthKey(element.GetWidth());
    if (width != oldWidth) {
      const auto old = widths_.find(oldWidth);
      if (old != widths_.end() && --old->second == 0) {
        widths_.erase(old);
      }
      ++widths_[width];
    }
    return length;
  }

  // Erases the elements first to last - 1 (kAppend: to the end) and answers
  // the sum of their lengths. The cursor moves to the element that followed
  // the range, now at index first, or is reset when none did.
  std::int32_t EraseRange(std::uint32_t first, std::uint32_t last) {
    if (last > GetCount()) {
      last = GetCount();
    }
    std::int32_t removed = 0;
    if (first == 0 && last == GetCount() && last != 0) {
      // Everything: the width count empties with the list, entry by entry
      // lookups would only take every count down to 0.
      removed = totalLength_;
      widths_.clear();
      elements_.clear();
      totalLength_ = 0;
      totalHeight_ = 0.0f;
    } else if (first < last) {
      GetStart(first);
      auto it = cursor_;
      for (std::uint32_t i = first; i < last; ++i) {
        removed += it->GetLength();
        totalHeight_ -= it->GetHeight();
        const auto width = widths_.find(WidthKey(it->GetWidth()));
        if (width != widths_.end() && --width->second == 0) {
          widths_.erase(width);
        }
        it = elements_.erase(it);
      }
      totalLength_ -= removed;
      if (elements_.empty()) {
        // Sums of floats do not always return to 0 by subtraction.
        totalLength_ = 0;
        totalHeight_ = 0.0f;
      } else if (it != elements_.end()) {
        // The element after the range takes the range's place: the sums of
        // the elements before it are unchanged, so the cursor stays at the
        // same index and offset, where an edit puts its new lines.
        cursor_ = it;
        return removed;
      }
    }
    ResetCursor();
    return removed;
  }

 private:
  // A width as the count keeps it: an unordered value would break its order,
  // so it counts as 0.
  static float WidthKey(float width) { return std::isnan(width) ? 0.0f : width; }

  bool HoldsOffset(std::uint32_t offset) const {
    return cursor_ != elements_.end() && cursorOffset_ <= offset &&
           offset - cursorOffset_ < static_cast<std::uint32_t>(cursor_->GetLength());
  }
  bool HoldsY(float y) const {
    return cursor_ != elements_.end() && cursorTop_ <= y && y < cursorTop_ + cursor_->GetHeight();
  }

  void ResetCursor() {
    cursor_ = elements_.begin();
    cursorIndex_ = 0;
    cursorOffset_ = 0;
    cursorTop_ = 0.0f;
  }
  void StepForward() {
    cursorOffset_ += static_cast<std::uint32_t>(cursor_->GetLength());
    cursorTop_ += cursor_->GetHeight();
    ++cursorIndex_;
    ++cursor_;
  }
  void StepBackward() {
    --cursor_;
    --cursorIndex_;
    cursorOffset_ -= static_cast<std::uint32_t>(cursor_->GetLength());
    cursorTop_ -= cursor_->GetHeight();
  }

  // New nodes come in chunks of up to this many (see NodePool).
  static constexpr std::size_t kNodeChunkBlocks = 256;
  // Declared first: the list and the count give their nodes back to it.
  NodePool pool_{std::pmr::new_delete_resource(), kNodeChunkBlocks};
  std::pmr::map<float, std::uint32_t> widths_{&pool_};
  std::pmr::list<T> elements_{&pool_};
  typename std::pmr::list<T>::iterator cursor_;
  std::uint32_t cursorOffset_ = 0;
  std::uint32_t cursorIndex_ = 0;
  std::int32_t totalLength_ = 0;
  float totalHeight_ = 0.0f;
  float cursorTop_ = 0.0f;
};

}  // namespace Tovi::DocumentModel
