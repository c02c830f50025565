// IK entries described by the input (object kinds, joint names, every
// parameter as raw float bits), written as a well-formed entry record, built
// into an IK instance over a small character and stepped with the target and
// limit operations a cut scene uses. No joint may ever receive a value that is
// not finite.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "src/Dramo/IK/IKInstance.h"
#include "src/Fw/SceneObject/DefaultCompactionMemory.h"
#include "tests/src/Dramo/Cloth/FakeSkeleton.h"
#include "tests/src/Dramo/IK/IKEntryWriter.h"

namespace {
namespace Dramo = YORB::Ulka::Engine::Dramo;
namespace T = Dramo::Testing;
using Dramo::Controller::IK::IKInstance;
using YORB::Ulka::Engine::Math::Vector;

constexpr std::size_t kMaxInput = 1u << 12;
constexpr int kMaxObjects = 6;
constexpr int kSteps = 8;
const char* const kNames[] = {"hips", "spine", "neck",     "head", "thigh",
                              "knee", "foot",  "upperarm", "hand", "missing"};

class Cursor {
 public:
  Cursor(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  float Float() {
    std::uint8_t b[4] = {Byte(), Byte(), Byte(), Byte()};
    float f;
    std::memcpy(&f, b, sizeof f);
    return f;
  }
  Vector Vec() { return {Float(), Float(), Float(), 0.0f}; }
  std::string Name() { return kNames[Byte() % (sizeof kNames / sizeof kNames[0])]; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

struct Character {
  T::FakeSkeleton s;
  Character() {
    const std::int32_t hips = s.Add("hips", -1, {0, 1, 0, 1});
    const std::int32_t spine = s.Add("spine", hips, {0, 0.3f, 0, 1});
    const std::int32_t neck = s.Add("neck", spine, {0, 0.2f, 0, 1});
    s.Add("head", neck, {0, 0.1f, 0, 1});
    const std::int32_t thigh = s.Add("thigh", hips, {0.1f, 0, 0, 1});
    const std::int32_t knee = s.Add("knee", thigh, {0, -0.45f, 0, 1});
    s.Add("foot", knee, {0, -0.4f, 0, 1}, {0.0998f, 0, 0, 0.995f});
    const std::int32_t arm = s.Add("upperarm", spine, {0.2f, 0.1f, 0, 1});
    s.Add("hand", arm, {0.3f, 0, 0, 1});
  }
  bool Finite() const {
    for (const auto& j : s.joints) {
      for (float v : {j.local.rotation.x, j.local.rotation.y, j.local.rotation.z, j.local.rotation.w,
                      j.local.translation.x, j.local.translation.y, j.local.translation.z})
        if (!std::isfinite(v)) return false;
    }
    return true;
  }
};

void AddLookAt(T::IKEntryWriter& w, Cursor& in) {
  T::LookAtDesc d;
  d.name = "look";
  d.anchor = in.Name();
  d.frame = in.Name();
  d.eye = in.Vec();
  for (int i = 0; i < 4; ++i) d.deadZone[i] = in.Float(), d.braking[i] = in.Float(), d.limits[i] = in.Float();
  d.maxSpeed = in.Float(), d.yawWrap = in.Float(), d.acceleration = in.Float(), d.minSpeed = in.Float();
  d.limitFactor = in.Float(), d.pitchOffset = in.Float(), d.yawOffset = in.Float();
  d.retargetMax = in.Byte(), d.retargetMin = in.Byte();
  d.axisMode = in.Byte() % 4;
  d.pitchCorner = in.Float(), d.yawCorner = in.Float();
  d.options = (in.Byte() & 1) != 0;
  d.optionBits = in.Byte();
  d.centreFactor = in.Float(), d.accelNear = in.Float(), d.farDistance = in.Float(),
  d.nearDistance = in.Float();
  d.reversalMode = in.Byte() % 3;
  d.reversalThreshold = in.Float(), d.reversalValue = in.Float();
  const int joints = in.Byte() % 5;
  for (int j = 0; j < joints; ++j) {
    T::LookAtJointDesc joint;
    joint.name = in.Name();
    joint.delay = in.Byte() % 8;
    for (Vector* v : {&joint.leftUp, &joint.left, &joint.leftDown, &joint.rightUp, &joint.right,
                      &joint.rightDown, &joint.up, &joint.down})
      *v = in.Vec();
    d.joints.push_back(joint);
  }
  w.Add(d);
}

void AddDirection(T::IKEntryWriter& w, Cursor& in) {
  T::DirectionDesc d;
  d.name = "aim";
  d.aim = in.Name();
  d.axis = in.Name();
  d.eye = in.Vec();
  d.pitchMin = in.Float(), d.pitchMax = in.Float(), d.yawMin = in.Float(), d.yawMax = in.Float();
  d.maxSpeed = in.Float(), d.acceleration = in.Float();
  d.axisMode = in.Byte() % 8;
  d.interval = in.Byte() % 4;
  d.pitchCorner = in.Float(), d.yawCorner = in.Float();
  const int poses = in.Byte() % 3;
  for (int p = 0; p < poses; ++p) {
    T::DirectionPoseDesc pose;
    pose.joint = in.Name();
    pose.mode = in.Byte() % 3;
    for (Vector& v : pose.vectors) v = in.Vec();
    d.poses.push_back(pose);
  }
  w.Add(d);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  Cursor in(data, size);
  const int objects = in.Byte() % (kMaxObjects + 1);
  T::IKEntryWriter w("fuzz", static_cast<std::size_t>(objects));
  for (int i = 0; i < objects; ++i) {
    const std::uint8_t kind = in.Byte() % 13;
    switch (kind) {
      case 2:
        AddLookAt(w, in);
        break;
      case 4:
        AddDirection(w, in);
        break;
      case 7:
        w.Add(T::FootDesc{"foot", in.Name(), in.Name(), in.Name(), in.Vec()});
        break;
      case 8:
        w.Add(T::JointFixDesc{"hold", in.Name(), in.Name(), (in.Byte() & 1) != 0});
        break;
      default:
        w.Add(T::RawDesc{"other", kind});
        break;
    }
  }
  Character c;
  IKInstance ik(nullptr, &c.s, nullptr, w.Finish(),
                &YORB::Ulka::Engine::Fw::SceneObject::Controllers::DefaultCompactionMemory::Instance());
  ik.SetTargetSpeed(in.Float());
  const Vector target{in.Float(), in.Float(), in.Float(), 1.0f};
  ik.SetTargetPosition(&target);
  ik.FadeIn(0.0f, 1);
  for (int step = 0; step < kSteps; ++step) {
    if (in.Byte() & 1) {
      const Vector limits = {in.Float(), in.Float(), in.Float(), in.Float()};
      ik.SetLookAtLimits(ik.FindIKObject("look"), &limits);
    }
    if (in.Byte() & 1) {
      Vector values[8];
      for (Vector& v : values) v = in.Vec();
      ik.SetLookAtJointLimits(ik.FindIKObject("look"), ik.FindLookAtJoint(kNames[in.Byte() % 4]), values,
                              1.0f / 6.0f);
    }
    ik.Step(1.0f / 30.0f);
    if (!c.Finite()) std::abort();
  }
  std::int16_t joints[256];
  if (ik.CollectJointIndices(nullptr) <= 256) ik.CollectJointIndices(joints);
  return 0;
}
