#include "src/Memory/TypeIdentity.h"

#include "src/Memory/MemoryCriticalSection.h"

namespace YORB::Ulka::Engine::Memory {

namespace {

struct Counter {
  CriticalSection lock;
  std::uint32_t last = 0;
};

// Created on the first registration, which runs during static initialisation.
Counter& TheCounter() {
  static Counter counter;
  return counter;
}

}  // namespace

TypeIdentity::TypeIdentity(const TypeIdentity* base) : base_(base) {
  Counter& counter = TheCounter();
  ScopedLock guard(counter.lock);
  serial_ = ++counter.last;
}

bool TypeIdentity::IsA(const TypeIdentity& other) const {
  for (const TypeIdentity* p = this; p != nullptr; p = p->base_) {
    if (p->serial_ == other.serial_) return true;
  }
  return false;
}

}  // namespace YORB::Ulka::Engine::Memory
