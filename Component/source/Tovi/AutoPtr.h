#pragma once

#include <mutex>
#include <vector>

#include "Component/source/Tovi/Object.h"

namespace Tovi {

// An owning pointer that a registry lists, so that the toolkit's teardown
// can delete every object still owned (ReleaseAllAutoPtrs).
class AutoPtrBase {
 public:
  explicit AutoPtrBase(class AutoPtrRegistry& registry);
  AutoPtrBase(const AutoPtrBase&) = delete;
  AutoPtrBase& operator=(const AutoPtrBase&) = delete;
  virtual ~AutoPtrBase();

  // Deletes the owned object and owns nothing.
  virtual void Reset() = 0;
  // Owns nothing, without deleting.
  virtual void Release() = 0;
  virtual Object* Get() const = 0;

 private:
  AutoPtrRegistry& registry_;
};

// The list of live auto pointers. Re-entrant: an object deleted by
// ReleaseAll may create or destroy auto pointers on the same thread.
class AutoPtrRegistry {
 public:
  // The registry of the process, which the desktop's teardown empties; it
  // is built with the first auto pointer that uses it and lives until exit.
  static AutoPtrRegistry& GetProcessRegistry();

  void Add(AutoPtrBase* pointer);
  void Remove(AutoPtrBase* pointer);
  // Resets the first pointer that owns something, searching again from the
  // start after each reset, until none owns anything.
  void ReleaseAll();
  std::size_t GetCount() const;

 private:
  mutable std::recursive_mutex mutex_;
  std::vector<AutoPtrBase*> pointers_;
};

template <class T>
class AutoPtr final : public AutoPtrBase {
 public:
  explicit AutoPtr(T* object = nullptr) : AutoPtr(AutoPtrRegistry::GetProcessRegistry(), object) {}
  explicit AutoPtr(AutoPtrRegistry& registry, T* object = nullptr) : AutoPtrBase(registry), object_(object) {}
  ~AutoPtr() override { delete object_; }

  void Reset() override { Reset(nullptr); }
  // Deletes the current object unless it is the new one.
  void Reset(T* object) {
    if (object == object_) {
      return;
    }
    T* old = object_;
    object_ = object;
    delete old;
  }
  void Release() override { object_ = nullptr; }
  Object* Get() const override { return object_; }
  T* GetTyped() const { return object_; }

 private:
  T* object_;
};

// Deletes every object still owned by an auto pointer of the process.
void ReleaseAllAutoPtrs();

}  // namespace Tovi
