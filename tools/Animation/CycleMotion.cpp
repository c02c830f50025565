#include "tools/Animation/CycleMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace AnimationFiles {

namespace {

double Wave(double seconds, double period, int harmonic, double phase) {
  return std::sin(2.0 * std::numbers::pi * static_cast<double>(harmonic) * seconds / period + phase);
}

// a x b (Hamilton product, x y z w).
void Multiply(const double (&a)[4], const double (&b)[4], double (&out)[4]) {
  out[0] = a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1];
  out[1] = a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0];
  out[2] = a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3];
  out[3] = a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2];
}

}  // namespace

std::uint32_t CycleFrames(const CycleMotion& motion) {
  const double frames = std::round(motion.seconds * kMotionFramesPerSecond);
  return static_cast<std::uint32_t>(std::max(1.0, frames));
}

void CycleRotation(const CycleMotion& motion, const JointCycle& joint, double seconds, double (&q)[4]) {
  q[0] = q[1] = q[2] = 0.0;
  q[3] = 1.0;
  for (const Swing& s : joint.swings) {
    const double length = std::sqrt(s.axis[0] * s.axis[0] + s.axis[1] * s.axis[1] + s.axis[2] * s.axis[2]);
    if (length == 0.0) continue;
    const double angle = s.offset + s.amplitude * Wave(seconds, motion.seconds, s.harmonic, s.phase);
    const double half = 0.5 * angle;
    const double k = std::sin(half) / length;
    const double r[4] = {s.axis[0] * k, s.axis[1] * k, s.axis[2] * k, std::cos(half)};
    double next[4];
    Multiply(q, r, next);
    std::copy(std::begin(next), std::end(next), std::begin(q));
  }
}

void CycleTranslation(const CycleMotion& motion, const JointCycle& joint, double seconds, double (&t)[3]) {
  const double w = Wave(seconds, motion.seconds, joint.bob.harmonic, joint.bob.phase);
  for (int c = 0; c < 3; ++c) t[c] = joint.bob.rest[c] + joint.bob.amplitude[c] * w;
}

Bytes WriteCycleMotion(const CycleMotion& motion) {
  const std::uint32_t frames = CycleFrames(motion);
  // The loop's period in seconds as sampled, so the last key meets the first.
  CycleMotion sampled = motion;
  sampled.seconds = static_cast<double>(frames) / kMotionFramesPerSecond;
  AnimationFileWriter writer;
  writer.SetEndFrame(static_cast<float>(frames));
  std::vector<std::string> names;
  std::vector<Group> groups;
  const bool bound = !motion.skeleton.empty();
  if (bound) {
    writer.SetSecondNames(true);
    for (const SkeletonJoint& s : motion.skeleton) names.push_back(s.name);
  }
  for (std::size_t j = 0; j < sampled.joints.size(); ++j) {
    const JointCycle& joint = sampled.joints[j];
    Group group;
    if (bound) {
      std::size_t index = 0;
      while (index < motion.skeleton.size() && motion.skeleton[index].name != joint.joint) ++index;
      if (index == motion.skeleton.size()) continue;
      const std::string& parent = motion.skeleton[index].parent;
      std::size_t first = 0;
      while (motion.skeleton[first].parent != parent) ++first;  // ends at `index` at the latest
      group.id = static_cast<std::uint32_t>(index - first);
      group.secondName = parent;
    } else {
      names.push_back(joint.joint);
      group.id = static_cast<std::uint32_t>(j);
    }
    // Translations first, then the rotation: the order of the channel flags.
    if (joint.bobs) {
      static constexpr const char* kAxes[3] = {"tx", "ty", "tz"};
      for (int c = 0; c < 3; ++c) {
        Curve curve;
        curve.name = kAxes[c];
        curve.kind = Kind::kLinear16;
        curve.cyclic = true;
        for (std::uint32_t f = 0; f <= frames; ++f) {
          double t[3];
          CycleTranslation(sampled, joint, static_cast<double>(f) / kMotionFramesPerSecond, t);
          curve.keys.push_back(ScalarKey{static_cast<float>(f), static_cast<float>(t[c]), 0.0f, 0.0f});
        }
        group.curves.push_back(std::move(curve));
      }
    }
    if (!joint.swings.empty()) {
      Curve curve;
      curve.name = "qrot";
      curve.kind = Kind::kFixedQuaternion;
      double previous[4] = {0, 0, 0, 1};
      for (std::uint32_t f = 0; f <= frames; ++f) {
        double q[4];
        CycleRotation(sampled, joint, static_cast<double>(f) / kMotionFramesPerSecond, q);
        // Keep neighbouring keys in one hemisphere so interpolation takes the short way.
        const double dot = q[0] * previous[0] + q[1] * previous[1] + q[2] * previous[2] + q[3] * previous[3];
        if (dot < 0.0)
          for (double& c : q) c = -c;
        std::copy(std::begin(q), std::end(q), std::begin(previous));
        curve.quatKeys.push_back(QuatKey{static_cast<float>(f), static_cast<float>(q[0]),
                                         static_cast<float>(q[1]), static_cast<float>(q[2]),
                                         static_cast<float>(q[3])});
      }
      group.curves.push_back(std::move(curve));
    }
    groups.push_back(std::move(group));
  }
  writer.SetNodeNames(std::move(names));
  writer.SetCurveGroups(std::move(groups));
  return writer.Build();
}

}  // namespace AnimationFiles
