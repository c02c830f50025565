#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Cut/Common/CutSceneMemoryObject.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

class ClipBase;
class ClipContainer;

// Walks the clips of one kind of clip objects.
class IClipIterator {
 public:
  virtual ~IClipIterator() = default;
  virtual ClipBase* Get() const = 0;
  virtual void Next() = 0;
  virtual bool IsValid() const = 0;
};

// The clips of one clip class index in container order.
class ClipIterator : public IClipIterator {
 public:
  ClipIterator() = default;
  void Init(const ClipContainer* container, std::int32_t classIndex);
  ClipBase* Get() const override { return current_; }
  void Next() override;
  bool IsValid() const override { return current_ != nullptr; }
  std::uint32_t GetPosition() const { return position_; }

 private:
  const ClipContainer* container_ = nullptr;
  std::int32_t classIndex_ = -1;
  std::uint32_t position_ = 0;
  ClipBase* current_ = nullptr;
};

// Iterators over a scheduler and its sub-schedules, walked one after the
// other; each slot keeps one object alive (deleted with the iterator).
class ClipIteratorContainsHierarchy : public IClipIterator {
 public:
  static constexpr std::size_t kSlots = 32;

  ClipIteratorContainsHierarchy() = default;
  ~ClipIteratorContainsHierarchy() override;
  ClipIteratorContainsHierarchy(const ClipIteratorContainsHierarchy&) = delete;
  ClipIteratorContainsHierarchy& operator=(const ClipIteratorContainsHierarchy&) = delete;

  // False when every slot is taken (the object is not kept then).
  bool Add(const ClipIterator& iterator, Memory::Object* object);
  void Begin();
  ClipBase* Get() const override { return current_; }
  void Next() override;
  bool IsValid() const override { return slot_ < count_; }

 private:
  void Advance();

  ClipIterator iterators_[kSlots];
  Memory::Object* objects_[kSlots] = {};
  std::size_t count_ = 0;
  std::size_t slot_ = 0;
  ClipBase* current_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
