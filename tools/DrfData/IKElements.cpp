#include "tools/DrfData/IKElements.h"

#include <bit>

namespace DrfFiles {
namespace {

// Element kinds and the byte-10 flag that brings a look-at's option block.
constexpr std::uint8_t kLookAtKind = 2;
constexpr std::uint8_t kDirectionKind = 4;
constexpr std::uint8_t kFootKind = 7;
constexpr std::uint8_t kJointFixationKind = 8;
constexpr std::uint8_t kHasOptions = 1;

class Fields {
 public:
  explicit Fields(IKElementDesc& e) : e_(e) {}
  void Name(std::uint32_t at, const std::string& text) {
    if (!text.empty()) e_.strings[at] = text;
  }
  void Float(std::uint32_t at, float v) { e_.words[at] = std::bit_cast<std::uint32_t>(v); }
  void Floats(std::uint32_t at, std::initializer_list<float> values) {
    for (float v : values) Float(at, v), at += 4;
  }
  void Vector(std::uint32_t at, const Vec3& v) { Floats(at, {v[0], v[1], v[2]}); }
  void Int(std::uint32_t at, std::int32_t v) { e_.words[at] = static_cast<std::uint32_t>(v); }

 private:
  IKElementDesc& e_;
};

IKElementDesc Element(std::uint8_t kind, const std::string& name) {
  IKElementDesc e;
  e.kind = kind;
  e.name = name;
  return e;
}

}  // namespace

IKElementDesc LookAtElement(const IKLookAtDesc& d) {
  IKElementDesc e = Element(kLookAtKind, d.name);
  Fields f(e);
  f.Name(0x14, d.anchor);
  f.Vector(0x18, d.eye);
  for (std::uint32_t i = 0; i < 4; ++i) {
    f.Float(0x24 + 4 * i, d.deadZone[i]);
    f.Float(0x34 + 4 * i, d.braking[i]);
    f.Float(0x44 + 4 * i, d.limits[i]);
  }
  f.Floats(0x54, {d.maxSpeed, d.yawWrap, d.acceleration});
  f.Int(0x60, d.retargetMax);
  f.Int(0x64, d.retargetMin);
  f.Floats(0x68, {d.minSpeed, d.limitFactor});
  f.Name(0x70, d.frame);
  f.Floats(0x74, {d.pitchOffset, d.yawOffset});
  f.Int(0x7C, d.axisMode);
  f.Floats(0x80, {d.pitchCorner, d.yawCorner});
  if (d.options) {
    e.flags = kHasOptions;
    e.select = d.optionBits;
    f.Floats(0x8C, {d.centreFactor, d.accelNear, d.farDistance, d.nearDistance});
    f.Int(0x9C, d.reversalMode);
    f.Floats(0xA0, {d.reversalThreshold, d.reversalValue});
  }
  e.chainJoints = d.joints;
  return e;
}

IKElementDesc DirectionElement(const IKDirectionDesc& d) {
  IKElementDesc e = Element(kDirectionKind, d.name);
  Fields f(e);
  f.Name(0x14, d.aim);
  f.Name(0x18, d.axis);
  f.Vector(0x1C, d.eye);
  f.Floats(0x28, {d.pitchMin, d.pitchMax, d.yawMin, d.yawMax});
  f.Floats(0x3C, {d.maxSpeed, d.acceleration});
  f.Int(0x44, d.axisMode);
  f.Int(0x48, d.interval);
  f.Floats(0x4C, {d.pitchCorner, d.yawCorner});
  e.chainJoints = d.poses;
  return e;
}

IKElementDesc FootElement(const IKFootDesc& d) {
  IKElementDesc e = Element(kFootKind, d.name);
  Fields f(e);
  f.Name(0x0C, d.root);
  f.Name(0x10, d.mid);
  f.Name(0x14, d.foot);
  f.Vector(0x18, d.bendAxis);
  return e;
}

IKElementDesc JointFixationElement(const IKJointFixationDesc& d) {
  IKElementDesc e = Element(kJointFixationKind, d.name);
  Fields f(e);
  f.Name(0x0C, d.root);
  f.Name(0x10, d.held);
  f.Int(0x14, d.fixPosition ? 1 : 0);
  return e;
}

}  // namespace DrfFiles
