// The IK instance's step for 100 characters (a look-at over five joints, two
// foot fixations, one constraint direction) against the same work written
// plainly with Eigen over a plain array skeleton: the limit.

#include <benchmark/benchmark.h>

#include <Eigen/Geometry>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "src/Dramo/Cloth/ClothMath.h"
#include "src/Dramo/Cloth/JointAccess.h"
#include "src/Dramo/IK/IKInstance.h"
#include "src/Fw/Base/PhysicsInstanceSeam.h"
#include "src/Fw/SceneObject/DefaultCompactionMemory.h"
#include "tests/src/Dramo/IK/IKEntryWriter.h"

namespace {

namespace Dramo = YORB::Ulka::Engine::Dramo;
namespace T = Dramo::Testing;
using Dramo::Controller::IK::IKInstance;
using YORB::Ulka::Engine::Math::Vector;

constexpr int kCharacters = 100;
constexpr float kDt = 1.0f / 30.0f;

struct JointDef {
  const char* name;
  int parent;
  float x, y, z;
};
// hips, a five-joint look chain, two legs, one arm.
constexpr JointDef kJoints[] = {
    {"hips", -1, 0, 1, 0},         {"spine", 0, 0, 0.2f, 0},       {"chest", 1, 0, 0.2f, 0},
    {"neck", 2, 0, 0.2f, 0},       {"head", 3, 0, 0.1f, 0},        {"eye", 4, 0, 0.05f, 0.08f},
    {"thighL", 0, -0.1f, 0, 0},    {"kneeL", 6, 0, -0.45f, 0.02f}, {"footL", 7, 0, -0.4f, 0},
    {"thighR", 0, 0.1f, 0, 0},     {"kneeR", 9, 0, -0.45f, 0.02f}, {"footR", 10, 0, -0.4f, 0},
    {"upperarm", 2, 0.2f, 0.1f, 0}};
constexpr int kJointCount = sizeof kJoints / sizeof kJoints[0];

const std::uint8_t* WriteEntry(T::IKEntryWriter& w) {
  T::LookAtDesc look;
  look.name = "look";
  look.anchor = "head";
  look.frame = "hips";
  look.retargetMin = 10, look.retargetMax = 20;
  const char* chain[] = {"spine", "chest", "neck", "head", "eye"};
  for (int i = 0; i < 5; ++i) {
    T::LookAtJointDesc j;
    j.name = chain[i];
    j.delay = i == 4 ? 0 : 4 - i;
    const float yaw = 12.0f * static_cast<float>(i + 1);
    j.left = {0, yaw, 0, 0}, j.right = {0, -yaw, 0, 0}, j.up = {-yaw / 2, 0, 0, 0},
    j.down = {yaw / 2, 0, 0, 0};
    look.joints.push_back(j);
  }
  w.Add(look);
  w.Add(T::FootDesc{"footL", "thighL", "kneeL", "footL", {1, 0, 0, 0}});
  w.Add(T::FootDesc{"footR", "thighR", "kneeR", "footR", {1, 0, 0, 0}});
  T::DirectionDesc aim;
  aim.name = "aim";
  aim.aim = "upperarm";
  aim.axis = "upperarm";
  aim.axisMode = 0;
  w.Add(aim);
  return w.Finish();
}

namespace C = YORB::Ulka::Engine::Fw::SceneObject::Controllers;
namespace Cloth = Dramo::ClothDynamics;
using YORB::Ulka::Engine::Math::Matrix;

// A skeleton that keeps its world matrices, as a model's joint proxy does:
// a local write marks the joint and its descendants, a query recomputes only
// what is marked (parents precede their children).
class CachedSkeleton : public C::IJointObjectProxy {
 public:
  std::int32_t Add(const char* name, std::int32_t parent, const Vector& translation) {
    names_.emplace_back(name);
    parents_.push_back(parent);
    C::JointTransform t;
    t.translation = {translation.x, translation.y, translation.z, 1.0f};
    t.rotation = {0, 0, 0, 1};
    locals_.push_back(t);
    worlds_.push_back(Dramo::ClothMath::Identity());
    dirty_.push_back(1);
    return static_cast<std::int32_t>(names_.size()) - 1;
  }
  bool IsArenaPlaced() const override { return false; }
  void MarkArenaPlaced() override {}
  std::int32_t FindJoint(const char* name) const override {
    if (name == nullptr) return -1;
    for (std::size_t i = 0; i < names_.size(); ++i)
      if (names_[i] == name) return static_cast<std::int32_t>(i);
    return -1;
  }
  std::int32_t GetJointCount() const override { return static_cast<std::int32_t>(names_.size()); }
  const char* GetJointName(std::int32_t i) const override { return Valid(i) ? names_[i].c_str() : nullptr; }
  std::int32_t GetParent(std::int32_t i) const override { return Valid(i) ? parents_[i] : -1; }
  void GetWorldMatrix(Matrix& out, std::int32_t i) override { out = World(i); }
  void GetWorldTransform(C::JointTransform& out, std::int32_t i) override {
    const Matrix& m = World(i);
    out.rotation = Cloth::Joints::QuaternionOf(m);
    out.translation = {m.m[3][0], m.m[3][1], m.m[3][2], 1.0f};
  }
  void GetWorldPosition(Vector& out, std::int32_t i) override {
    const Matrix& m = World(i);
    out = {m.m[3][0], m.m[3][1], m.m[3][2], 1.0f};
  }
  void GetLocalTransform(C::JointTransform& out, std::int32_t i) const override {
    out = Valid(i) ? locals_[i] : locals_[0];
  }
  void SetLocalTransform(std::int32_t i, const C::JointTransform& t, const Vector&) override {
    if (!Valid(i)) return;
    locals_[i] = t;
    MarkFrom(i);
  }
  void SetLocalRotation(std::size_t i, const Vector& q) {
    locals_[i].rotation = q;
    MarkFrom(static_cast<std::int32_t>(i));
  }
  const Vector& LocalRotation(std::size_t i) const { return locals_[i].rotation; }
  void UpdateJoint(std::int32_t) override {}
  void UpdateJointTree(std::int32_t) override {}
  void FlushDirty() override {}
  void GetBounds(C::BoundingBox&) const override {}
  void SetBounds(const C::BoundingBox&) override {}

 private:
  // Not through the virtual count: the IK asks for joints many times a step.
  bool Valid(std::int32_t i) const { return static_cast<std::size_t>(i) < parents_.size(); }
  void MarkFrom(std::int32_t i) {
    // Already marked: so are its descendants.
    if (dirty_[static_cast<std::size_t>(i)]) return;
    dirty_[static_cast<std::size_t>(i)] = 1;
    for (std::size_t j = static_cast<std::size_t>(i) + 1; j < parents_.size(); ++j)
      if (parents_[j] >= 0 && dirty_[static_cast<std::size_t>(parents_[j])]) dirty_[j] = 1;
  }
  const Matrix& World(std::int32_t i) {
    if (!Valid(i)) return model_;
    const auto k = static_cast<std::size_t>(i);
    if (dirty_[k]) {
      Matrix local = Cloth::Joints::RotationOf(locals_[k].rotation);
      Dramo::ClothMath::SetRow(local, 3, Dramo::Collision::Point(locals_[k].translation));
      World(parents_[k]).Multiply(worlds_[k], local);
      dirty_[k] = 0;
    }
    return worlds_[k];
  }

  std::vector<std::string> names_;
  std::vector<std::int32_t> parents_;
  std::vector<C::JointTransform> locals_;
  std::vector<Matrix> worlds_;
  std::vector<std::uint8_t> dirty_;
  Matrix model_ = Dramo::ClothMath::Identity();
};

struct IKCharacter {
  CachedSkeleton s;
  T::IKEntryWriter w{"chara", 4};
  std::unique_ptr<IKInstance> ik;
  std::vector<Vector> bind;
  explicit IKCharacter(int n) {
    for (const JointDef& j : kJoints)
      s.Add(j.name, j.parent, {j.x + (j.parent < 0 ? 2.0f * n : 0.0f), j.y, j.z, 1});
    for (std::size_t i = 0; i < static_cast<std::size_t>(kJointCount); ++i)
      bind.push_back(s.LocalRotation(i));
    ik = std::make_unique<IKInstance>(
        nullptr, &s, nullptr, WriteEntry(w),
        &YORB::Ulka::Engine::Fw::SceneObject::Controllers::DefaultCompactionMemory::Instance());
    const Vector target{2.0f * n + 3.0f, 1.6f, 3.0f, 1};
    ik->SetTargetSpeed(1.0f);
    ik->SetTargetPosition(&target);
    ik->FadeIn(0.0f, 1);
  }
  void Step() {
    for (std::size_t i = 0; i < bind.size(); ++i) s.SetLocalRotation(i, bind[i]);
    ik->Step(kDt);
  }
};

void BM_IKInstanceStep(benchmark::State& state) {
  std::vector<std::unique_ptr<IKCharacter>> characters;
  for (int n = 0; n < kCharacters; ++n) characters.push_back(std::make_unique<IKCharacter>(n));
  for (int i = 0; i < 40; ++i)
    for (auto& c : characters) c->Step();
  for (auto _ : state) {
    for (auto& c : characters) c->Step();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_IKInstanceStep);

// The limit: the same per-frame work in plain Eigen.
using Eigen::AngleAxisf;
using Eigen::Quaternionf;
using Eigen::Vector3f;

struct PlainCharacter {
  Quaternionf local[kJointCount];
  Vector3f offset[kJointCount];
  Quaternionf worldRotation[kJointCount];
  Vector3f worldPosition[kJointCount];
  Vector3f target;
  float yaw = 0, pitch = 0, speed = 0;
  Vector3f footTarget[2];
  float history[6][2] = {};
  int frame = 0;

  explicit PlainCharacter(int n) {
    for (int i = 0; i < kJointCount; ++i) {
      local[i] = Quaternionf::Identity();
      offset[i] = {kJoints[i].x + (kJoints[i].parent < 0 ? 2.0f * n : 0.0f), kJoints[i].y, kJoints[i].z};
    }
    target = {2.0f * n + 3.0f, 1.6f, 3.0f};
    UpdateWorld(0);
    footTarget[0] = worldPosition[8];
    footTarget[1] = worldPosition[11];
  }
  void UpdateWorld(int from) {
    for (int i = from; i < kJointCount; ++i) {
      const int p = kJoints[i].parent;
      if (p < 0) {
        worldRotation[i] = local[i];
        worldPosition[i] = offset[i];
      } else {
        worldRotation[i] = worldRotation[p] * local[i];
        worldPosition[i] = worldPosition[p] + worldRotation[p] * offset[i];
      }
    }
  }
  void Limb(int root, int mid, int end, const Vector3f& goal) {
    const Vector3f r = worldPosition[root], m = worldPosition[mid], e = worldPosition[end];
    const float upper = (m - r).norm(), lower = (e - m).norm();
    const float reach = std::min((goal - r).norm(), upper + lower);
    const float k =
        std::clamp((upper * upper + reach * reach - lower * lower) / (2 * upper * reach), -1.0f, 1.0f);
    const Quaternionf bend(AngleAxisf(-std::acos(k), Vector3f::UnitX()));
    const Quaternionf aim = Quaternionf::FromTwoVectors(m - r, goal - r);
    local[root] = local[root] * bend;
    local[root] = worldRotation[kJoints[root].parent].conjugate() * aim * worldRotation[root] * bend;
    UpdateWorld(root);
    const Quaternionf turn =
        Quaternionf::FromTwoVectors(worldPosition[end] - worldPosition[mid], goal - worldPosition[mid]);
    local[mid] = worldRotation[kJoints[mid].parent].conjugate() * turn * worldRotation[mid];
    UpdateWorld(mid);
  }
  void Step() {
    for (int i = 0; i < kJointCount; ++i) local[i] = Quaternionf::Identity();
    UpdateWorld(0);
    // Look-at: target angles, a speed-limited step, fractions, five joints.
    const Vector3f d = target - worldPosition[4];
    const float targetYaw = std::atan2(d.x(), d.z()),
                targetPitch = -std::atan2(d.y(), std::hypot(d.x(), d.z()));
    const float dy = targetYaw - yaw, dp = targetPitch - pitch, t = std::atan2(dp, dy);
    speed = std::min(speed + 6.3f * kDt, std::min(1.57f, std::hypot(dy, dp) / kDt));
    yaw += speed * std::cos(t) * kDt;
    pitch += speed * std::sin(t) * kDt;
    frame = (frame + 1) % 6;
    history[frame][0] = std::clamp(yaw / 1.047f, -1.0f, 1.0f);
    history[frame][1] = std::clamp(pitch / 0.52f, -1.0f, 1.0f);
    float applied = 0;
    for (int j = 1; j <= 5; ++j) {
      const float* h = history[(frame + 6 - (j == 5 ? 0 : 5 - j)) % 6];
      const float yawOffset = 0.21f * j * h[0] - applied;
      applied += yawOffset;
      const Quaternionf r =
          AngleAxisf(yawOffset, Vector3f::UnitY()) * AngleAxisf(0.1f * j * h[1], Vector3f::UnitX());
      local[j] = worldRotation[j].conjugate() * worldRotation[0] * r * worldRotation[0].conjugate() *
                 worldRotation[j] * local[j];
      UpdateWorld(j);
    }
    // Two foot fixations and one constraint direction.
    Limb(6, 7, 8, footTarget[0]);
    Limb(9, 10, 11, footTarget[1]);
    const Vector3f a = target - worldPosition[12];
    const float y2 = std::atan2(a.z(), a.x()), p2 = std::atan2(a.y(), std::hypot(a.x(), a.z()));
    local[12] =
        local[12] * Quaternionf(AngleAxisf(-y2, Vector3f::UnitY()) * AngleAxisf(p2, Vector3f::UnitZ()));
    UpdateWorld(12);
  }
};

void BM_PlainEigenLimit(benchmark::State& state) {
  std::vector<PlainCharacter> characters;
  for (int n = 0; n < kCharacters; ++n) characters.emplace_back(n);
  for (auto _ : state) {
    for (auto& c : characters) c.Step();
    benchmark::DoNotOptimize(characters.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_PlainEigenLimit);

}  // namespace
BENCHMARK_MAIN();
