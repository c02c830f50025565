#pragma once

#include <string>
#include <vector>

#include "src/Dramo/IK/IKMath.h"
#include "tests/src/Dramo/IK/IKRecordBuilder.h"

// Readable descriptions of IK entry records, written into an image the IK
// instance reads in place.

namespace YORB::Ulka::Engine::Dramo::Testing {

using Math::Vector;

struct LookAtJointDesc {
  std::string name;
  int delay = 0;
  // Degrees: left-up, left, left-down, right-up, right, right-down, up, down.
  Vector leftUp{}, left{}, leftDown{}, rightUp{}, right{}, rightDown{}, up{}, down{};
};

struct LookAtDesc {
  std::string name, anchor, frame;
  Vector eye{0, 0, 0, 0};
  // Extents of the decreasing sides are stored below zero.
  float deadZone[4] = {-1, 1, -1, 1};
  float braking[4] = {-10, 10, -10, 10};
  float limits[4] = {-30, 30, -60, 60};  // up, down, right, left
  float maxSpeed = 90, yawWrap = 10, acceleration = 360;
  int retargetMax = 0, retargetMin = 0;
  float minSpeed = 0, limitFactor = 0.3f;
  float pitchOffset = 0, yawOffset = 0;
  int axisMode = 2;
  float pitchCorner = 1, yawCorner = 1;
  bool options = false;
  std::uint32_t optionBits = 0;
  float centreFactor = 1, accelNear = 0, farDistance = 90, nearDistance = 0;
  std::uint8_t reversalMode = 0;
  float reversalThreshold = 0, reversalValue = 0;
  std::vector<LookAtJointDesc> joints;
};

struct DirectionPoseDesc {
  std::string joint;
  std::int32_t mode = 0;
  // In the record's order at 0x10, 0x1C, ... 0x64.
  Vector vectors[8] = {};
};

struct DirectionDesc {
  std::string name, aim, axis;
  Vector eye{0, 0, 0, 0};
  float pitchMin = -30, pitchMax = 30, yawMin = -60, yawMax = 60;
  float maxSpeed = 180, acceleration = 720;
  int axisMode = 2, interval = 0;
  float pitchCorner = 1, yawCorner = 1;
  std::vector<DirectionPoseDesc> poses;
};

struct FootDesc {
  std::string name, root, mid, foot;
  Vector axis{1, 0, 0, 0};
};

struct JointFixDesc {
  std::string name, root, held;
  bool fixPosition = false;
};

struct RawDesc {
  std::string name;
  std::uint8_t kind;
};

class IKEntryWriter {
 public:
  explicit IKEntryWriter(const std::string& entryName, std::size_t objects) {
    entry_ = b_.Reserve(32);
    b_.PutInt(entry_, 7);
    b_.Name(entry_ + 4, entryName);
    table_ = b_.Table(entry_ + 24, objects);
    b_.PutInt(entry_ + 28, static_cast<std::int32_t>(objects));
  }

  void Add(const RawDesc& d) {
    const std::size_t r = Object(0x20, d.name, d.kind);
    (void)r;
  }

  void Add(const LookAtDesc& d) {
    const std::size_t r = Object(0xA8, d.name, 2);
    b_.PutByte(r + 0x0A, d.options ? 1 : 0);
    b_.PutInt(r + 0x10, static_cast<std::int32_t>(d.joints.size()));
    if (!d.anchor.empty()) b_.Name(r + 0x14, d.anchor);
    b_.PutFloats(r + 0x18, {d.eye.x, d.eye.y, d.eye.z});
    for (int i = 0; i < 4; ++i) {
      b_.PutFloat(r + 0x24 + 4 * i, d.deadZone[i]);
      b_.PutFloat(r + 0x34 + 4 * i, d.braking[i]);
      b_.PutFloat(r + 0x44 + 4 * i, d.limits[i]);
    }
    b_.PutFloats(r + 0x54, {d.maxSpeed, d.yawWrap, d.acceleration});
    b_.PutInt(r + 0x60, d.retargetMax);
    b_.PutInt(r + 0x64, d.retargetMin);
    b_.PutFloats(r + 0x68, {d.minSpeed, d.limitFactor});
    if (!d.frame.empty()) b_.Name(r + 0x70, d.frame);
    b_.PutFloats(r + 0x74, {d.pitchOffset, d.yawOffset});
    b_.PutInt(r + 0x7C, d.axisMode);
    b_.PutFloats(r + 0x80, {d.pitchCorner, d.yawCorner});
    b_.PutInt(r + 0x88, static_cast<std::int32_t>(d.optionBits));
    b_.PutFloats(r + 0x8C, {d.centreFactor, d.accelNear, d.farDistance, d.nearDistance});
    b_.PutByte(r + 0x9C, d.reversalMode);
    b_.PutFloats(r + 0xA0, {d.reversalThreshold, d.reversalValue});
    const std::size_t t = b_.Table(r + 0x0C, d.joints.size());
    for (std::size_t i = 0; i < d.joints.size(); ++i) {
      const LookAtJointDesc& j = d.joints[i];
      const std::size_t e = b_.Reserve(0x74);
      b_.Link(t + 4 * i, e);
      b_.Name(e + 0x0C, j.name);
      const Vector* v[8] = {&j.leftUp, &j.left,      &j.leftDown, &j.rightUp,
                            &j.right,  &j.rightDown, &j.up,       &j.down};
      for (int k = 0; k < 8; ++k) b_.PutFloats(e + 0x10 + 12 * k, {v[k]->x, v[k]->y, v[k]->z});
      b_.PutInt(e + 0x70, j.delay);
    }
  }

  void Add(const DirectionDesc& d) {
    const std::size_t r = Object(0x54, d.name, 4);
    b_.PutInt(r + 0x10, static_cast<std::int32_t>(d.poses.size()));
    b_.Name(r + 0x14, d.aim);
    b_.Name(r + 0x18, d.axis);
    b_.PutFloats(r + 0x1C, {d.eye.x, d.eye.y, d.eye.z});
    b_.PutFloats(r + 0x28, {d.pitchMin, d.pitchMax, d.yawMin, d.yawMax});
    b_.PutFloats(r + 0x3C, {d.maxSpeed, d.acceleration});
    b_.PutInt(r + 0x44, d.axisMode);
    b_.PutInt(r + 0x48, d.interval);
    b_.PutFloats(r + 0x4C, {d.pitchCorner, d.yawCorner});
    const std::size_t t = b_.Table(r + 0x0C, d.poses.size());
    for (std::size_t i = 0; i < d.poses.size(); ++i) {
      const std::size_t e = b_.Reserve(0x74);
      b_.Link(t + 4 * i, e);
      b_.Name(e + 0x0C, d.poses[i].joint);
      for (int k = 0; k < 8; ++k)
        b_.PutFloats(e + 0x10 + 12 * k,
                     {d.poses[i].vectors[k].x, d.poses[i].vectors[k].y, d.poses[i].vectors[k].z});
      b_.PutInt(e + 0x70, d.poses[i].mode);
    }
  }

  void Add(const FootDesc& d) {
    const std::size_t r = Object(0x24, d.name, 7);
    b_.Name(r + 0x0C, d.root);
    b_.Name(r + 0x10, d.mid);
    b_.Name(r + 0x14, d.foot);
    b_.PutFloats(r + 0x18, {d.axis.x, d.axis.y, d.axis.z});
  }

  void Add(const JointFixDesc& d) {
    const std::size_t r = Object(0x18, d.name, 8);
    b_.Name(r + 0x0C, d.root);
    b_.Name(r + 0x10, d.held);
    b_.PutByte(r + 0x14, d.fixPosition ? 1 : 0);
  }

  const std::uint8_t* Finish() { return b_.Data() + entry_; }

 private:
  std::size_t Object(std::size_t size, const std::string& name, std::uint8_t kind) {
    const std::size_t r = b_.Reserve(size);
    b_.Link(table_ + 4 * next_++, r);
    b_.Name(r, name);
    b_.PutByte(r + 8, kind);
    return r;
  }

  IKRecordBuilder b_;
  std::size_t entry_ = 0, table_ = 0, next_ = 0;
};

}  // namespace YORB::Ulka::Engine::Dramo::Testing
