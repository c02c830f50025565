#pragma once

#include <cstdint>

// Candidate pairs of the broad phase and the sorted lists of overlapping body
// pairs from which the overlap events come.

namespace YORB::Ulka::Engine::Dramo::Solver {

struct CollisionIndexPair {
  std::int32_t shapeA;
  std::int32_t shapeB;
  std::int32_t bodyA;
  std::int32_t bodyB;
};
static_assert(sizeof(CollisionIndexPair) == 16);

struct BodyPair {
  std::int32_t bodyA;
  std::int32_t bodyB;
};
static_assert(sizeof(BodyPair) == 8);

// The order of the lists: B in the high half, A in the low half, unsigned.
inline std::uint64_t BodyPairKey(std::int32_t a, std::int32_t b) {
  return (std::uint64_t{static_cast<std::uint32_t>(b)} << 32) | static_cast<std::uint32_t>(a);
}
inline std::uint64_t BodyPairKey(const BodyPair& p) {
  return BodyPairKey(p.bodyA, p.bodyB);
}

// Where (a, b) goes in the sorted list, -1 when it is already there.
std::int32_t FindPairInsertPosition(const BodyPair* list, std::int32_t count, std::int32_t a, std::int32_t b);

enum class ContactEventKind : std::int32_t { kBegin = 0, kContinue = 1, kEnd = 2 };

// Owners are the pointers the body records hold (null for an empty slot).
struct ContactEvent {
  void* ownerA;
  void* ownerB;
  ContactEventKind kind;
};

// The owner a body index stands for.
using BodyOwnerLookup = void* (*)(const void* context, std::int32_t body);
// Appends one event; false when the list is full.
using ContactEventSink = bool (*)(void* context, const ContactEvent& event);

// Compares the current and previous sorted lists: begin for pairs only in
// the current one, continue for both, end for pairs only in the previous one,
// in key order. Answers the number of events the sink refused.
std::int32_t MergeContactEvents(const BodyPair* current, std::int32_t currentCount, const BodyPair* previous,
                                std::int32_t previousCount, BodyOwnerLookup owner, const void* ownerContext,
                                ContactEventSink sink, void* sinkContext);

}  // namespace YORB::Ulka::Engine::Dramo::Solver
