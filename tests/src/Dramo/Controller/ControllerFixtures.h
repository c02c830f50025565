#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/Dramo/Base/Messages.h"
#include "src/Dramo/Base/PhysicsGlobals.h"
#include "tests/src/Dramo/Cloth/FakeSkeleton.h"
#include "tools/DrfData/DrfWriter.h"

namespace YORB::Ulka::Engine::Dramo::Testing {

// The skeleton double with a model box the clipping instance can read and write.
class BoxSkeleton : public FakeSkeleton {
 public:
  void GetBounds(BoundingBox& out) const override { out = box; }
  void SetBounds(const BoundingBox& in) override { box = in; }
  BoundingBox box{{0, 0, 0, 1}, {0, 0, 0, 1}};
};

// Collects the physics message output while alive.
class MessageLog : public Base::Misc::IMessageHandler {
 public:
  MessageLog() : previous_(GetMessageHandler()) { SetMessageHandler(this); }
  ~MessageLog() override { SetMessageHandler(previous_); }
  void OnMessage(const char* text, std::int32_t) override { lines.emplace_back(text); }
  bool Contains(const std::string& part) const {
    for (const std::string& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;

 private:
  Base::Misc::IMessageHandler* previous_;
};

// A head with a five-bone hair strand sticking out sideways along x, and two
// legs for capsule colliders.
inline void AddHairSkeleton(FakeSkeleton& s) {
  s.Add("root", -1, {0, 1.5f, 0, 1});
  s.Add("head", 0, {0, 0.2f, 0, 1});
  for (int i = 0; i < 5; ++i) s.Add("hair" + std::to_string(i), i == 0 ? 1 : 1 + i, {0.1f, 0, 0, 1});
}

inline DrfFiles::ChainDesc HairChain(int joints, const std::string& prefix) {
  DrfFiles::ChainDesc chain;
  for (int i = 0; i < joints; ++i) {
    DrfFiles::ChainJointDesc j;
    j.bone = prefix + std::to_string(i);
    j.values = {0.01f, 1.0f, 1.0f};  // radius, force factor, influence
    chain.joints.push_back(j);
  }
  chain.params = {0.35f, 0.5f, 0.4f, 1.2f, 1.0f, 0.0f};
  chain.switches = {1, 1, 1, 0};  // stretch limit, parent spring, one iteration
  return chain;
}

inline DrfFiles::ConstraintDesc Pin(std::uint16_t object, std::uint16_t particle, const std::string& bone) {
  DrfFiles::ConstraintDesc pin;
  pin.kind = 1;
  pin.indices = {object, particle, 0, 0};
  pin.bone = bone;
  return pin;
}

inline DrfFiles::EntryDesc HairEntry(const std::string& name, bool active) {
  DrfFiles::EntryDesc e;
  e.type = 4;
  e.name = name;
  e.activeAtStart = active ? 1 : 0;
  e.chains = {HairChain(5, "hair")};
  e.constraints = {Pin(0, 0, "hair0")};
  return e;
}

}  // namespace YORB::Ulka::Engine::Dramo::Testing
