#pragma once

#include <cstddef>
#include <mutex>

#include "Component/source/Tovi/Object.h"

namespace Tovi {

// An owning pointer that a registry lists, so that the toolkit's teardown
// can delete every object still owned (ReleaseAllAutoPtrs). A pointer joins
// the list the first time it owns something and stays until it is
// destroyed; one that never owns anything costs the registry nothing.
class AutoPtrBase {
 public:
  explicit AutoPtrBase(class AutoPtrRegistry& registry) : registry_(registry) {}
  AutoPtrBase(const AutoPtrBase&) = delete;
  AutoPtrBase& operator=(const AutoPtrBase&) = delete;
  // Leaves the registry's list when it joined it (defined below the
  // registry, inline: line records make and drop many empty pointers).
  virtual ~AutoPtrBase();

  // Deletes the owned object and owns nothing.
  virtual void Reset() = 0;
  // Owns nothing, without deleting.
  virtual void Release() = 0;
  virtual Object* Get() const = 0;

 protected:
  // Joins the registry's list unless already there.
  void Enlist();
  // Joins the list in the place of `other` when other is listed in the same
  // registry and this is not: one pass under the lock, where joining and
  // other's leaving later took two, and the owned object keeps its place
  // in the teardown's order. Otherwise as Enlist.
  void TakeListing(AutoPtrBase& other);

 private:
  friend class AutoPtrRegistry;

  AutoPtrRegistry& registry_;
  // The place in the registry's list (guarded by its lock).
  AutoPtrBase* previous_ = nullptr;
  AutoPtrBase* next_ = nullptr;
  bool listed_ = false;
};

// The list of the auto pointers that have owned something, in the order
// they joined; adding and removing are constant time. Re-entrant: an object
// deleted by ReleaseAll may create or destroy auto pointers on the same
// thread.
class AutoPtrRegistry {
 public:
  AutoPtrRegistry() = default;
  AutoPtrRegistry(const AutoPtrRegistry&) = delete;
  AutoPtrRegistry& operator=(const AutoPtrRegistry&) = delete;

  // The registry of the process, which the desktop's teardown empties; it
  // is built with the first auto pointer that uses it and lives until exit.
  static AutoPtrRegistry& GetProcessRegistry() {
    static AutoPtrRegistry registry;
    return registry;
  }

  void Add(AutoPtrBase* pointer);
  void Remove(AutoPtrBase* pointer);
  // `pointer` takes the place of `listed` in the list (see TakeListing).
  void Replace(AutoPtrBase* listed, AutoPtrBase* pointer);
  // Resets the first pointer that owns something, searching again from the
  // start after each reset, until none owns anything.
  void ReleaseAll();
  std::size_t GetCount() const;

 private:
  void AddLocked(AutoPtrBase* pointer);

  mutable std::recursive_mutex mutex_;
  AutoPtrBase* first_ = nullptr;
  AutoPtrBase* last_ = nullptr;
  std::size_t count_ = 0;
};

inline AutoPtrBase::~AutoPtrBase() {
  if (listed_) {
    registry_.Remove(this);
  }
}

template <class T>
class AutoPtr final : public AutoPtrBase {
 public:
  explicit AutoPtr(T* object = nullptr) : AutoPtr(AutoPtrRegistry::GetProcessRegistry(), object) {}
  explicit AutoPtr(AutoPtrRegistry& registry, T* object = nullptr) : AutoPtrBase(registry), object_(object) {
    if (object_ != nullptr) {
      Enlist();
    }
  }
  ~AutoPtr() override { delete object_; }

  void Reset() override { Reset(nullptr); }
  // Deletes the current object unless it is the new one.
  void Reset(T* object) {
    if (object == object_) {
      return;
    }
    T* old = object_;
    object_ = object;
    if (object_ != nullptr) {
      Enlist();
    }
    delete old;
  }
  void Release() override { object_ = nullptr; }
  // Owns `object` (deleting what this owned) without joining the list, for
  // a pointer that hands its object to a listed one (TakeFrom, which then
  // lists the taker: one pass under the lock instead of two) or drops it
  // before its caller returns, so that no teardown can run in between: a
  // line record that a layout fills and the wrapped document takes over
  // at once. It still deletes what it owns when it goes; a later Reset
  // with an object lists it as usual.
  void ResetUnlisted(T* object) {
    if (object == object_) {
      return;
    }
    T* old = object_;
    object_ = object;
    delete old;
  }
  // Takes over what `other` owns (deleting what this owned) and leaves it
  // owning nothing; the list entry moves along with the object (see
  // TakeListing), so a hand-over between pointers of one registry locks it
  // once. Line records hand their attributes on this way.
  void TakeFrom(AutoPtr& other) {
    if (&other == this) {
      return;
    }
    T* const taken = other.object_;
    other.object_ = nullptr;
    if (taken == object_) {
      return;
    }
    T* const old = object_;
    object_ = taken;
    if (taken != nullptr) {
      TakeListing(other);
    }
    delete old;
  }
  Object* Get() const override { return object_; }
  T* GetTyped() const { return object_; }

 private:
  T* object_;
};

// Deletes every object still owned by an auto pointer of the process.
void ReleaseAllAutoPtrs();

}  // namespace Tovi
