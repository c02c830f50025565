#pragma once

#include <cstddef>
#include <iterator>
#include <map>
#include <mutex>

#include "yorb/Misc/Utf8String.h"

namespace Tovi {

class DependencyObject;
struct DependencyProperty;

// Pending resource references: per element, the reference text of each
// property whose '@' value is not yet available. Several records of one
// element keep their insertion order. A map shared between threads is made
// with locking enabled and takes its lock inside every operation; a thread's
// own map runs without it. Iteration and the pointers Find answers are not
// covered by the per-operation lock: users of a shared map hold Lock() around
// them.
class ChangeMap {
 public:
  struct Record {
    const DependencyProperty* key;
    Yorb::Misc::Utf8String text;
  };
  using Map = std::multimap<const DependencyObject*, Record>;
  using iterator = Map::iterator;
  using const_iterator = Map::const_iterator;

  explicit ChangeMap(bool lockingEnabled) : lockingEnabled_(lockingEnabled) {}
  ChangeMap(const ChangeMap&) = delete;
  ChangeMap& operator=(const ChangeMap&) = delete;
  ~ChangeMap() = default;

  bool IsLockingEnabled() const { return lockingEnabled_; }
  // Holds the map's lock when locking is enabled; an empty lock otherwise.
  std::unique_lock<std::recursive_mutex> Lock() const;

  // The text of the element's first record with that key, or null.
  const Yorb::Misc::Utf8String* Find(const DependencyObject* element, const DependencyProperty* key) const;
  void Insert(const DependencyObject* element, const DependencyProperty* key,
              const Yorb::Misc::Utf8String& text);
  // Removes the element's first record with that key; false when none.
  bool Erase(const DependencyObject* element, const DependencyProperty* key);
  void EraseAll(const DependencyObject* element);
  // Inserts a copy of every record into `other` (this map is left as is).
  void CopyInto(ChangeMap& other) const;
  void Clear();

  std::size_t size() const;
  bool empty() const;
  iterator begin() { return map_.begin(); }
  iterator end() { return map_.end(); }
  const_iterator begin() const { return map_.begin(); }
  const_iterator end() const { return map_.end(); }
  iterator Erase(const_iterator first, const_iterator last);

 private:
  mutable std::recursive_mutex mutex_;
  bool lockingEnabled_;
  Map map_;
};

}  // namespace Tovi
