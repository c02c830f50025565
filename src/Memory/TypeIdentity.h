#pragma once

#include <cstdint>

namespace YORB::Ulka::Engine::Memory {

// The static identity record of an engine class: a serial number from one
// process-wide counter (the first record registered gets 1) and the identity
// of the base class (null for a root). Each class defines one as a static
// object, so records are numbered in the order of static initialisation.
class TypeIdentity {
 public:
  explicit TypeIdentity(const TypeIdentity* base = nullptr);
  TypeIdentity(const TypeIdentity&) = delete;
  TypeIdentity& operator=(const TypeIdentity&) = delete;

  std::uint32_t SerialNumber() const { return serial_; }
  const TypeIdentity* Base() const { return base_; }
  // True when this record is the other one or derives from it.
  bool IsA(const TypeIdentity& other) const;

 private:
  std::uint32_t serial_;
  const TypeIdentity* base_;
};

}  // namespace YORB::Ulka::Engine::Memory
