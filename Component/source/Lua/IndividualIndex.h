#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>

#include "yorb/Misc/BitIndexAllocator.h"

namespace Component::Lua::GameEngine {

// The 32-bit identity of a script actor: tag 0xA in bits 28-31, kind in
// bits 20-23, serial (from 1) in bits 0-19.
using IndividualIndex = std::uint32_t;

constexpr IndividualIndex kInvalidIndividualIndex = 0xE0000000u;
constexpr std::uint32_t kIndexSerialMask = 0xFFFFFu;
constexpr std::uint32_t kIndexSerialCapacity = 0xFFFFFu;
constexpr std::uint32_t kIndexTagAndKindMask = 0xF0F00000u;
constexpr std::uint8_t kClientIndexKind = 15;

constexpr std::uint32_t KindCode(std::uint8_t kind) {
  return (0xA00u + kind) << 20;
}
constexpr std::uint8_t KindOf(IndividualIndex index) {
  return static_cast<std::uint8_t>((index >> 20) & 0xFu);
}

// Told of requests the table refuses.
class IndexTableListener {
 public:
  virtual ~IndexTableListener() = default;
  // Every serial of the kind is in use; the invalid index was answered.
  virtual void OnSerialsExhausted(std::uint8_t kind) = 0;
  // A client serial already in use (or out of range) was asked for.
  virtual void OnClientSerialInUse(std::uint32_t serial) = 0;
};

// Hands out indexes per kind and counts the holders of each one; the serial
// goes back to its kind when the last holder lets go.
class IndividualIndexTable {
 public:
  IndividualIndexTable();

  // A new index of the kind; the invalid index when the kind has no free serial.
  IndividualIndex Allocate(std::uint8_t kind);
  // The client index with this serial, not counted; the invalid index when
  // the serial is out of range or already in use.
  IndividualIndex AllocateClient(std::uint32_t serial);
  void Retain(IndividualIndex index);
  // Drops a holder; the last one frees the serial. An uncounted index is ignored.
  void Release(IndividualIndex index);
  bool ReleaseKeepSerial(IndividualIndex index);
  void FreeSerial(IndividualIndex index);

  bool IsValid(IndividualIndex index) const;
  bool IsClient(IndividualIndex index) const { return IsValid(index) && KindOf(index) == kClientIndexKind; }
  std::uint32_t KindCodeOf(IndividualIndex index) const;
  bool IsKindCode(IndividualIndex index) const { return IsValid(index) && (index & kIndexSerialMask) == 0; }
  static bool HasKind(IndividualIndex index, std::uint8_t kind) { return KindOf(index) == kind; }
  bool IsSoleHolder(IndividualIndex index) const { return ReferenceCount(index) == 1; }
  std::uint32_t ReferenceCount(IndividualIndex index) const;

  void SetCounting(bool on) { counting_ = on; }
  bool IsCounting() const { return counting_; }
  // Not owned; null stops the reports.
  void SetListener(IndexTableListener* listener) { listener_ = listener; }

 private:
  Yorb::Misc::BitIndexAllocator& AllocatorOf(std::uint8_t kind);

  std::map<std::uint8_t, std::unique_ptr<Yorb::Misc::BitIndexAllocator>> allocators_;
  std::map<std::uint8_t, std::uint32_t> kindCodes_;
  std::unordered_map<IndividualIndex, std::uint32_t> references_;
  bool counting_ = true;
  IndexTableListener* listener_ = nullptr;
};

}  // namespace Component::Lua::GameEngine
