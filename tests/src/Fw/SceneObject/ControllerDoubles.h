#pragma once

// Stand-ins for the cut scheduler and the skeleton, and motion files, shared
// by the controller tests.

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "src/Dw/Animation/AnimationResourceNode.h"
#include "src/Dw/Animation/AnimationStartUp.h"
#include "src/Fw/Base/CutSchedulerSeam.h"
#include "src/Fw/SceneObject/MotionController.h"
#include "tools/Animation/AnimationFiles.h"

namespace YORB::Ulka::Engine::Fw::SceneObject::ControllerTest {

using ResourceNode = Dw::SceneGraph::Resource::ResourceNode;

constexpr std::int64_t kCutFrame = 10010;

// A motion of `endFrame` frames over the joint "root", moving it along x.
inline Dw::Animation::AnimationResourceNode* MakeMotion(float endFrame, const char* name = "motion") {
  Dw::Animation::InitializeAnimation();
  AnimationFiles::AnimationFileWriter w;
  w.SetEndFrame(endFrame);
  w.SetNodeNames({"root"});
  AnimationFiles::Group g;
  g.id = 0;
  AnimationFiles::Curve c;
  c.name = "tx";
  c.kind = AnimationFiles::Kind::kLinear16;
  c.keys = {{0, 0.0f}, {endFrame, endFrame * 0.1f}};
  g.curves = {c};
  w.SetCurveGroups({g});
  const AnimationFiles::Bytes bytes = w.Build();
  auto* node = new Dw::Animation::AnimationResourceNode(name, Dw::Animation::kTypeAnimation, bytes.data(),
                                                        static_cast<std::uint32_t>(bytes.size()));
  node->AddRef();  // the test's own reference
  return node;
}

class SkeletonDouble : public YORB::Ulka::Engine::Fw::SceneObject::IMotionSkeleton {
 public:
  std::vector<Dw::SceneGraph::IAttributeAccessor*> GetJoints() override { return {}; }
  std::uint16_t GetJointCount() const override { return 0; }
  void RequestUpdate() override { ++updates; }
  void SetRootDriven(bool d) override {
    driven = d;
    ++drivenCalls;
  }
  void SetRootTransform(const Math::Vector& t, const Math::Vector& r) override {
    translation = t;
    rotation = r;
    ++rootMoves;
  }
  int updates = 0;
  bool driven = false;
  int drivenCalls = 0;
  int rootMoves = 0;
  Math::Vector translation{0, 0, 0, 0};
  Math::Vector rotation{0, 0, 0, 1};
};

// Builds records of cut actors: the first (header) actor and layer actors.
inline std::vector<std::uint8_t> HeaderRecord(std::uint16_t resourceIndex, std::uint8_t parameters,
                                              bool loop) {
  std::vector<std::uint8_t> r(24, 0);
  std::memcpy(&r[4], &resourceIndex, 2);
  r[8] = parameters;
  r[12] = loop ? 0x40 : 0x00;
  return r;
}

// A scheduler whose frame update moves the time on by rate x frame length.
class SchedulerDouble : public YORB::Ulka::Engine::Fw::SceneObject::Controllers::IScheduler {
 public:
  explicit SchedulerDouble(int* destroyed = nullptr) : destroyed_(destroyed) {}
  ~SchedulerDouble() override {
    if (destroyed_ != nullptr) ++*destroyed_;
  }

  void GetClipResources(
      const char* className,
      std::vector<YORB::Ulka::Engine::Fw::SceneObject::Controllers::ClipResourceRef>& out) override {
    auto it = clips.find(className);
    if (it != clips.end()) out = it->second;
  }
  void Prepare() override { ++prepared; }
  void SetOwnerObject(YORB::Ulka::Engine::Common::ISceneObject::IScheduleObject* o) override { owner = o; }
  void SetActorHost(void* h) override { host = h; }
  std::int64_t GetTime() const override { return time; }
  void SetTime(std::int64_t t) override { time = t; }
  void SetState(std::int32_t s) override { state = s; }
  void SetActive(bool a) override { active = a; }
  std::uint8_t GetPriority() const override { return priority; }
  void SetPriority(std::uint8_t p) override { priority = p; }
  void SetRate(float r) override { rate = r; }
  float GetRate() const override { return rate; }
  void Update() override {
    time += static_cast<std::int64_t>(rate * static_cast<float>(kCutFrame));
    ++updates;
  }
  std::int64_t GetCutFrameLength() const override { return kCutFrame; }
  std::int32_t GetRunningActionClipCount() const override { return runningClips; }
  std::int64_t GetFirstBlockLength() const override { return blockLength; }
  std::int64_t GetCurrentBlockStart() const override { return blockStart; }
  std::int32_t FindBlock(const char* name) const override { return std::strcmp(name, "loop") == 0 ? 3 : -1; }
  void* GetRegister() override { return &registerWord; }
  std::uint32_t GetUserWord() const override { return userWord; }
  void SetUserWord(std::uint32_t v) override { userWord = v; }
  bool GetResourceName(std::int32_t index, char (&out)[kResourceNameSize]) const override {
    if (index < 0 || static_cast<std::size_t>(index) >= resources.size()) return false;
    std::strncpy(out, "res", sizeof out);
    return true;
  }
  std::uint32_t GetResourceId(std::int32_t index) const override {
    return index >= 0 && static_cast<std::size_t>(index) < resources.size()
               ? 0x100u + static_cast<std::uint32_t>(index)
               : 0u;
  }
  ResourceNode* GetResource(std::int32_t index) const override {
    return index >= 0 && static_cast<std::size_t>(index) < resources.size()
               ? resources[static_cast<std::size_t>(index)]
               : nullptr;
  }
  const YORB::Ulka::Engine::Fw::SceneObject::Controllers::CutResourceUid& GetResourceIdentity()
      const override {
    return identity;
  }
  std::int32_t GetActorCount() const override { return static_cast<std::int32_t>(actors.size()); }
  YORB::Ulka::Engine::Fw::SceneObject::Controllers::CutActorSlot* GetActor(std::int32_t index) override {
    return index >= 0 && static_cast<std::size_t>(index) < actors.size()
               ? &actors[static_cast<std::size_t>(index)]
               : nullptr;
  }
  void MarkLooped() override { ++looped; }
  bool GetKeyTableEntry(std::int32_t parameter, std::int32_t row,
                        YORB::Ulka::Engine::Fw::SceneObject::Controllers::KeyTableEntry& out) const override {
    auto it = keyTable.find({parameter, row});
    if (it == keyTable.end()) return false;
    out = it->second;
    return true;
  }

  // Sets the cut actors from records (kept alive here).
  void SetActors(std::vector<std::vector<std::uint8_t>> recordList) {
    records = std::move(recordList);
    actors.clear();
    for (auto& r : records)
      actors.push_back(YORB::Ulka::Engine::Fw::SceneObject::Controllers::CutActorSlot{
          r.data(), static_cast<std::uint32_t>(r.size()), true,
          YORB::Ulka::Engine::Fw::SceneObject::Controllers::PendingKey{}});
  }

  std::int64_t time = 0;
  float rate = 1.0f;
  std::int32_t state = 0;
  bool active = false;
  std::uint8_t priority = 0;
  std::int32_t runningClips = 0;
  std::int64_t blockLength = 0;
  std::int64_t blockStart = 0;
  std::uint32_t userWord = 0;
  std::uint32_t registerWord = 0;
  int prepared = 0;
  int updates = 0;
  int looped = 0;
  void* host = nullptr;
  YORB::Ulka::Engine::Common::ISceneObject::IScheduleObject* owner = nullptr;
  std::vector<ResourceNode*> resources;
  YORB::Ulka::Engine::Fw::SceneObject::Controllers::CutResourceUid identity;
  std::vector<std::vector<std::uint8_t>> records;
  std::vector<YORB::Ulka::Engine::Fw::SceneObject::Controllers::CutActorSlot> actors;
  std::map<std::string, std::vector<YORB::Ulka::Engine::Fw::SceneObject::Controllers::ClipResourceRef>> clips;
  std::map<std::pair<std::int32_t, std::int32_t>,
           YORB::Ulka::Engine::Fw::SceneObject::Controllers::KeyTableEntry>
      keyTable;

 private:
  int* destroyed_;
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject::ControllerTest
