#pragma once

// A motion-player double: motions exist by name with a length in frames;
// each started object records its settings and advances by Advance().

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/Core/CharaMainStatusController.h"
#include "Application/Scene/Actor/Chara/Core/CharaMotionController.h"

namespace Application::Scene::Actor::Chara::CharaMotionTest {

struct FakeMotion final : Application::Scene::Actor::Chara::Motion::CharaMotionObject {
  std::string name;
  float length = 30.0f;
  float frame = 0.0f;
  float weight = -1.0f;
  float rate = 1.0f;
  std::int32_t priority = -1;
  std::int32_t mode = 0;
  bool loop = false;
  bool stopped = false;
  void SetPriority(std::int32_t p) override { priority = p; }
  void SetWeight(float w) override { weight = w; }
  void SetRate(float r) override { rate = r; }
  void SetLoop(bool l) override { loop = l; }
  void SetPlayMode(std::int32_t m) override { mode = m; }
  void SetFrame(float f) override { frame = f; }
  float GetFrame() const override { return frame; }
  float GetLength() const override { return length; }
};

class FakeMotionHost final : public Application::Scene::Actor::Chara::Motion::CharaMotionHost {
 public:
  void Add(const std::string& name, float length = 30.0f) { lengths[name] = length; }
  bool HasMotion(const char* name) const override { return lengths.count(name) != 0; }
  Application::Scene::Actor::Chara::Motion::CharaMotionObject* StartMotion(const char* name) override {
    const auto it = lengths.find(name);
    if (it == lengths.end()) return nullptr;
    auto motion = std::make_unique<FakeMotion>();
    motion->name = name;
    motion->length = it->second;
    started.push_back(name);
    objects.push_back(std::move(motion));
    return objects.back().get();
  }
  void StopMotion(Application::Scene::Actor::Chara::Motion::CharaMotionObject* motion) override {
    auto* fake = static_cast<FakeMotion*>(motion);
    fake->stopped = true;
    stoppedNames.push_back(fake->name);
  }
  // Every live object advances by `frames` x its rate (loops wrap).
  void Advance(float frames) {
    for (auto& m : objects) {
      if (m->stopped) continue;
      m->frame += frames * m->rate;
      if (m->loop && m->frame >= m->length) m->frame -= m->length;
    }
  }
  FakeMotion* Last(const std::string& name) {
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
      if ((*it)->name == name) return it->get();
    }
    return nullptr;
  }
  std::map<std::string, float> lengths;
  std::vector<std::unique_ptr<FakeMotion>> objects;
  std::vector<std::string> started;
  std::vector<std::string> stoppedNames;
};

struct FakeCut final : Application::Scene::Actor::Chara::Core::CharaStatusCut {
  explicit FakeCut(std::string n, std::vector<std::string>* log) : name(std::move(n)), log_(log) {}
  ~FakeCut() override { log_->push_back("release " + name); }
  void Start() override { log_->push_back("start " + name); }
  void Stop() override { log_->push_back("stop " + name); }
  float GetFrame() const override { return frame; }
  float GetEndFrame() const override { return end; }
  std::string name;
  float frame = 0.0f;
  float end = 20.0f;
  std::vector<std::string>* log_;
};

// A character's status host over a real motion controller and move
// callbacks; everything else is recorded.
class FakeStatusHost final : public Application::Scene::Actor::Chara::Core::CharaStatusHost {
 public:
  FakeStatusHost() { motion.SetHost(&motions); }
  Application::Scene::Actor::Chara::Core::CharaMotionController& Motion() override { return motion; }
  Application::Scene::Actor::Chara::Core::CharaMoveController::Callbacks& MoveCallbacks() override {
    return callbacks;
  }
  void MoveRequestIdle() override { log.push_back("move idle"); }
  void MoveStopInPlace() override { log.push_back("stop in place"); }
  void MoveSetLockTimerA(float v) override { lockA = v; }
  void MoveSetLockTimerB(float v) override { lockB = v; }
  void MoveSetSpeedFactor(float f) override { speedFactor = f; }
  void MoveSelectTemplate(const char* name) override { templateName = name; }
  bool MoveIsEarlyStop() const override { return earlyStop; }
  std::int32_t MoveTurnPhase() const override { return turnPhase; }
  void MoveSetTurnPhase(std::int32_t p) override { turnPhase = p; }
  std::uint32_t MoveFacing() const override { return facing; }
  void MoveTurnToward(std::uint32_t h) override { log.push_back("turn toward " + std::to_string(h)); }
  void MoveSetFacingTarget(std::uint32_t h) override { facingTarget = h; }
  bool IsPlayerCharacter() const override { return player; }
  bool FootTest() const override { return foot; }
  bool PlaySchEffect(const char* name, bool current) override {
    log.push_back(std::string(current ? "sch current " : "sch ") + name);
    return true;
  }
  bool StartWeaponPose(std::int32_t pose) override {
    poses.push_back(pose);
    return weaponPoseStarts;
  }
  void SetStanceKind(std::uint32_t k) override { stances.push_back(k); }
  void SetMainStatusKind(std::uint32_t k) override { statusKinds.push_back(k); }
  std::unique_ptr<Application::Scene::Actor::Chara::Core::CharaStatusCut> CreateCut(
      const char* name) override {
    if (cutNames.count(name) == 0) return nullptr;
    auto cut = std::make_unique<FakeCut>(name, &log);
    cuts[name] = cut.get();
    return cut;
  }
  std::int32_t GetModelKind() const override { return modelKind; }
  void SetAlphaScale(float a) override { alpha = a; }
  std::int32_t GetHangFrames() const override { return hang; }

  FakeMotionHost motions;
  Application::Scene::Actor::Chara::Core::CharaMotionController motion{nullptr};
  Application::Scene::Actor::Chara::Core::CharaMoveController::Callbacks callbacks;
  std::vector<std::string> log;
  std::vector<std::int32_t> poses;
  std::vector<std::uint32_t> stances;
  std::vector<std::uint32_t> statusKinds;
  std::map<std::string, bool> cutNames;
  std::map<std::string, FakeCut*> cuts;
  std::string templateName;
  float lockA = 0.0f, lockB = 0.0f, speedFactor = -1.0f, alpha = 1.0f;
  bool earlyStop = false, player = false, foot = false, weaponPoseStarts = false;
  std::int32_t turnPhase = 1, modelKind = 0, hang = 0;
  std::uint32_t facing = 0, facingTarget = 0;
};

}  // namespace Application::Scene::Actor::Chara::CharaMotionTest
