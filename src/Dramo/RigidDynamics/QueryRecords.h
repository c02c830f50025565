#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Dramo/RigidDynamics/Records.h"

// The records the world's queries and its event delivery exchange with their
// callers: filters, ray and sphere-cast inputs, hits, queued queries, the
// query log and collision events.

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {

// Compares attribute AND mask with value AND mask (unsigned 16-bit):
// mode 0 equal, 1 greater or equal, 2 less or equal, any other mode fails.
struct AttributeFilter {
  std::uint16_t mask;
  std::uint16_t value;
  std::int32_t mode;

  bool Test(std::uint16_t attribute) const;
  // Whole-block rejection by a mesh's two summary words.
  bool RejectsBlock(std::uint16_t wordA, std::uint16_t wordB) const;
};
static_assert(sizeof(AttributeFilter) == 8);

// Which shapes a body query meets: group bits and an optional filter.
struct CollisionMask {
  std::uint32_t groupBits;
  const AttributeFilter* filter;
};

enum RaycastFlag : std::uint32_t {
  kRaycastFilter = 0x1,        // the filter is used
  kRaycastAllTriangles = 0x2,  // all-hits queries gather every triangle hit of a mesh
};

struct alignas(16) RaycastInput {
  Vector rayOrigin;     // w = 1
  Vector rayDirection;  // w = 0
  float maxDistance;    // hits at this distance or beyond are not reported
  AttributeFilter filter;
  std::uint32_t groupMask;
  std::uint32_t flags;  // RaycastFlag
  float tolerance;      // edge allowance of the ray-triangle test
};
static_assert(sizeof(RaycastInput) == 64);
static_assert(offsetof(RaycastInput, tolerance) == 52);

// A sphere moving from rayOrigin by maxDistance along rayDirection.
struct alignas(16) SphereCastInput : RaycastInput {
  float radius;
};
// The radius follows the 64-byte ray record (a derived record is not standard
// layout, so its offset is checked by the size).
static_assert(sizeof(SphereCastInput) == 80);

// Bit 2 of a sphere cast's flags: ignored shapes are skipped too.
inline constexpr std::uint32_t kSweepSkipIgnored = 0x4;

inline constexpr float kNoHitDistance = 3.4028235e38f;
inline constexpr std::uint16_t kNoTriangle = 0xFFFF;
// The edge allowance of the world's ray entry.
inline constexpr float kRayTolerance = 0.001f;

// One hit (64 bytes with 64-bit pointers: the two pointers end the record).
struct alignas(16) RaycastHit {
  Vector position;
  Vector normal;
  float distance;
  std::int32_t bodyIndex;
  std::int32_t shapeIndex;
  std::uint16_t triangleId;
  std::uint16_t reserved;
  RigidBody* body;
  Shape* shape;

  // Member-wise copy (the character records keep hits by value).
  RaycastHit& Assign(const RaycastHit& source) {
    *this = source;
    return *this;
  }
};
static_assert(sizeof(RaycastHit) == 64);
// The name the character records use for the scene's ray-cast result.
using PhysicsRayHit = RaycastHit;
static_assert(offsetof(RaycastHit, body) == 48);

// The answer of a query that met nothing: the largest distance, no body,
// shape or triangle, the normal against the ray.
RaycastHit NoHit(const RaycastInput& query);

// A ray query queued for the end of the next step: the input, where its hits
// go and how many were found (80 bytes).
struct alignas(16) QueuedRaycast {
  RaycastInput input;
  RaycastHit* hits;
  std::uint16_t maxHits;
  std::uint16_t hitCount;
};
static_assert(sizeof(QueuedRaycast) == 80);
static_assert(offsetof(QueuedRaycast, hits) == 64);

// An entry of a step's query list.
struct QueryBatch {
  QueuedRaycast* records;
  std::int32_t count;
};

enum class QueryKind : std::uint32_t { kRay = 0, kSweep = 1 };

// The first 56 bytes of a query (two vectors and six words) and, for sweeps,
// the radius.
struct QueryHeader {
  Vector rayOrigin;
  Vector rayDirection;
  std::uint32_t words[6];
  float radius;
};

// A collision event: delivered at the world's sync to the second body (and,
// with the first body's mutual flag, swapped to the first).
struct CollisionEvent {
  RigidBody* first;
  RigidBody* second;
  std::uint32_t word;  // 0 begin, 1 continue, 2 end
};
static_assert(sizeof(CollisionEvent) == 24);

enum CollisionEventKind : std::uint32_t { kEventBegin = 0, kEventContinue = 1, kEventEnd = 2 };

// A body move reported to its trigger range at the next sync.
struct RangeMove {
  RigidBody* body;
  Vector start;
  Vector end;
  std::uint32_t tag;  // the body owner's tag
};

// A trigger range a body carries: told of each move of the body, on the
// thread that synchronises the world.
class TriggerRange {
 public:
  virtual ~TriggerRange() = default;
  virtual void OnMove(const RangeMove& move) = 0;
};

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
