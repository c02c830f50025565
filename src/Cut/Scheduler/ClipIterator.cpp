#include "src/Cut/Scheduler/ClipIterator.h"

#include "src/Cut/Scheduler/ClipContainer.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

void ClipIterator::Init(const ClipContainer* container, std::int32_t classIndex) {
  container_ = container;
  classIndex_ = classIndex;
  position_ = 0;
  current_ = nullptr;
  Next();
}

void ClipIterator::Next() {
  current_ = nullptr;
  if (container_ == nullptr || classIndex_ < 0) return;
  while (position_ < container_->GetCount()) {
    ClipBase* clip = container_->Get(position_++);
    if (clip != nullptr && clip->GetDataByte2() == classIndex_) {
      current_ = clip;
      return;
    }
  }
}

ClipIteratorContainsHierarchy::~ClipIteratorContainsHierarchy() {
  for (std::size_t i = 0; i < count_; ++i) delete objects_[i];
}

bool ClipIteratorContainsHierarchy::Add(const ClipIterator& iterator, Memory::Object* object) {
  if (count_ >= kSlots) return false;
  iterators_[count_] = iterator;
  objects_[count_] = object;
  ++count_;
  return true;
}

void ClipIteratorContainsHierarchy::Advance() {
  while (slot_ < count_ && !iterators_[slot_].IsValid()) ++slot_;
  current_ = slot_ < count_ ? iterators_[slot_].Get() : nullptr;
}

void ClipIteratorContainsHierarchy::Begin() {
  slot_ = 0;
  current_ = nullptr;
  Advance();
}

void ClipIteratorContainsHierarchy::Next() {
  if (slot_ >= count_) return;
  iterators_[slot_].Next();
  if (iterators_[slot_].IsValid()) {
    current_ = iterators_[slot_].Get();
    return;
  }
  ++slot_;
  Advance();
}

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
