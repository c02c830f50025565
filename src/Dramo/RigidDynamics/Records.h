#pragma once

#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

// The records the rigid world keeps in its slot pools. Everything else refers
// to bodies and shapes by their index in these pools, never by address: the
// record arrays move when they grow.

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {

using Math::Matrix;
using Math::Vector;

class RigidBody;
class Shape;
class MeshHolder;

// Body flags.
enum BodyFlag : std::uint16_t {
  kBodyIgnored = 0x80,             // every shape carries kShapeIgnored
  kBodyFlag8 = 0x100,              // read by IsFlag8Set
  kBodyMutualCallback = 0x200,     // the first body of an event also receives it
  kBodyFlag10 = 0x400,             // set at creation
  kBodyCollisionEnabled = 0x1000,  // every shape carries kShapeCollidable
  kBodyFlag13 = 0x2000,            // set at creation
  kBodyInitialFlags = kBodyFlag10 | kBodyCollisionEnabled | kBodyFlag13,
};

// Shape record flags.
enum ShapeFlag : std::uint16_t {
  kShapeIgnored = 0x01,     // no candidate of queries
  kShapeFlag1 = 0x02,       // set for all shapes of a body by a scene operation
  kShapeFlag2 = 0x04,       // likewise, by a second scene operation
  kShapeCandidate = 0x08,   // set at creation; candidates need this and kShapeCollidable
  kShapeCollidable = 0x10,  // mirrors the body's collision switch; such shapes enter the tree
  kShapeTwoSided = 0x20,    // two-sided triangle mesh
  kShapeWidenedBox = 0x40,  // the tree holds its box grown by 3 on each axis
  kShapeInitialFlags = kShapeCandidate | kShapeCollidable,
};

enum ShapeKind : std::uint16_t {
  kShapeBox = 0,
  kShapeSphere = 1,
  kShapePlane = 2,
  kShapeCapsule = 3,
  kShapeCylinder = 4,
  kShapeEllipse = 5,
  kShapeHemiSphere = 6,
  kShapeConvex = 7,
  kShapeTriangleMesh = 8,
};

// Above this rest count a body's shapes count as sleeping.
inline constexpr std::int16_t kSleepingRestCount = 9;

// One body's simulated state (a slot of the world's body pool).
struct BodyState {
  Vector position;     // w = 1
  Vector orientation;  // unit quaternion x, y, z, w
  Matrix motion;       // world matrix: rotation rows, then the position (w = 1)
  float margin;
  std::int16_t restCounter;
  std::uint16_t flags;
  std::int32_t firstShapeRecord;  // newest shape record, -1 none
  RigidBody* owner;
  std::int32_t reserved;
};

// One shape's geometry and switches (a slot of the world's shape pool).
struct ShapeRecord {
  Matrix localMatrix;  // in body space; identity at creation
  Shape* shape;
  std::int32_t bodyIndex;
  std::int32_t prevRecord;  // next newer shape of the body, -1 none
  std::int32_t nextRecord;  // next older shape of the body, -1 none
  std::uint16_t kind;
  std::uint16_t flags;
  std::uint8_t group;  // collision group 0..31
  std::uint16_t attribute;
  Vector params;
  Vector params2;  // triangle mesh: box maximum (params the minimum)
  Vector scale;    // triangle mesh: (x, y, z, 1)
  MeshHolder* mesh;
  std::uint16_t scaled;  // bit 0: the scale is not (1, 1, 1)
};

// A shape's derived world data, same index as its record.
struct ShapeWorldState {
  Matrix worldMatrix;
  Vector boundsMin;
  Vector boundsMax;
  float tolerance;  // half the body's margin
  std::uint16_t sleeping;
  std::uint16_t bodyFlags;
};

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
