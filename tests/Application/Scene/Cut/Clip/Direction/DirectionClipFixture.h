#pragma once

// The clip harness in a scene double for the direction clips: the scene
// world answers the direction side (cut manager actor, plane fade, sound
// volumes, camera sound slots, focus character), and the harness's bound
// actor (2) stands for a recording character. Every call on a double is
// recorded in one list, with the harness frame it came in.

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Cut/Clip/Base/CutSceneLinks.h"
#include "Application/Scene/Cut/Clip/Direction/DirectionClipSeams.h"
#include "Application/Scene/Cut/Clip/TalmereClipClasses.h"
#include "src/Cut/Scheduler/ProxyActor.h"
#include "src/Fw/SceneObject/World.h"
#include "tests/src/Cut/Plugins/ClipHarness.h"
#include "tools/CutData/DirectionClipRecords.h"

namespace Application::Scene::Cut::Clip::DirectionClipFixture {

using YORB::Ulka::Engine::Cut::Plugins::ClipHarness::Bytes;
using YORB::Ulka::Engine::Cut::Plugins::ClipHarness::Call;
using YORB::Ulka::Engine::Cut::Plugins::ClipHarness::ClipHarnessTest;
using YORB::Ulka::Engine::Cut::Plugins::ClipHarness::kBoundActor;
using YORB::Ulka::Engine::Cut::Plugins::ClipHarness::kFrameTicks;
using YORB::Ulka::Engine::Cut::Plugins::ClipHarness::OneClipCut;
using YORB::Ulka::Engine::Cut::Plugins::ClipHarness::SceneObjectStandIn;
using Vector = YORB::Ulka::Engine::Math::Vector;

// The list every double records into.
struct Recorder {
  const int* frame = nullptr;
  std::vector<Call> calls;
  void Add(std::string op, std::vector<double> numbers = {}, std::string text = {}) {
    calls.push_back(Call{frame != nullptr ? *frame : 0, std::move(op), std::move(numbers), std::move(text)});
  }
  std::vector<Call> Of(const std::string& op) const {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.op == op) out.push_back(c);
    return out;
  }
};

class EmitterDouble : public Application::Scene::Cut::Clip::ISoundEmitter {
 public:
  EmitterDouble(Recorder& r, std::string name) : r_(r), name_(std::move(name)) {}
  bool PlaySound(std::int32_t slot, std::int32_t soundId, float volume, std::int32_t fade, bool positional,
                 float parameter) override {
    r_.Add(volume < 0.0f ? "Preload" : "PlaySound",
           {double(slot), double(soundId), volume, double(fade), positional ? 1.0 : 0.0, parameter}, name_);
    return volume < 0.0f ? ready : true;
  }
  bool HasSoundSlot(std::int32_t slot) const override { return slot >= 1 && slot <= slots; }
  void PauseSoundSlot(std::int32_t slot, bool pause, std::int32_t fade) override {
    r_.Add("PauseSoundSlot", {double(slot), pause ? 1.0 : 0.0, double(fade)}, name_);
  }
  void StopSoundSlot(std::int32_t slot, std::int32_t fade) override {
    r_.Add("StopSoundSlot", {double(slot), double(fade)}, name_);
  }
  bool ready = true;  // what a preload answers
  std::int32_t slots = 4;

 private:
  Recorder& r_;
  std::string name_;
};

// A character (and scene actor with a clip listener) as the clips see it.
class CharacterDouble : public YORB::Ulka::Engine::Fw::SceneObject::Actor,
                        public Application::Scene::Cut::Clip::IDirectionCharacter,
                        public Application::Scene::Cut::Clip::IDirectionActor,
                        public Application::Scene::Cut::Clip::IActorClipListener,
                        public Application::Scene::Cut::Clip::IMotionCharacter,
                        public EmitterDouble {
 public:
  CharacterDouble(Recorder& r, std::string name, std::uint32_t id)
      : Actor(name.c_str(), 1, nullptr), EmitterDouble(r, name), r_(r), id_(id) {}
  std::uint32_t GetActorId() const override { return id_; }
  void StartTurn(float value) override { r_.Add("StartTurn", {value}); }
  bool IsTurning() const override { return turning; }
  void StartMove(const Application::Scene::Cut::Clip::MovePath& path) override {
    std::vector<double> n{double(path.moveKind), path.speed, double(path.target), path.option ? 1.0 : 0.0,
                          path.absolute ? 1.0 : 0.0};
    for (const Vector& p : path.points) n.insert(n.end(), {p.x, p.y, p.z, p.w});
    r_.Add("StartMove", n);
  }
  bool IsMoving() const override { return moving; }
  void StopMove() override { r_.Add("StopMove"); }
  void PlaceAt(const Vector& p) override { r_.Add("PlaceAt", {p.x, p.y, p.z, p.w}); }
  Vector GetPosition() const override { return {0, 0, 0, 1}; }
  void TriggerFootstep(std::int32_t foot, std::int32_t kind, bool option) override {
    r_.Add("TriggerFootstep", {double(foot), double(kind), option ? 1.0 : 0.0});
  }
  void StartFootLoop(const Application::Scene::Cut::Clip::FootLoopRequest& q) override {
    AddLoop("StartFootLoop", q);
  }
  void EndFootLoop(const Application::Scene::Cut::Clip::FootLoopRequest& q) override {
    AddLoop("EndFootLoop", q);
  }
  void SetIdleMotion(const char* name) override { r_.Add("SetIdleMotion", {}, name); }
  void SetMotionBlend(std::int32_t value) override { r_.Add("SetMotionBlend", {double(value)}); }
  void QueueAction(const Application::Scene::Cut::Clip::ActionRequest& q) override {
    lastRequest = q;
    std::vector<double> n{double(q.kind), double(q.queue), double(q.subjectId), double(q.actionId),
                          double(q.targetCount)};
    for (std::size_t i = 0; i < q.targetCount; ++i) n.push_back(q.targets[i].actorId);
    r_.Add("QueueAction", n);
  }
  void OnReceiveEvent(std::int32_t kind, const void* payload, std::size_t size) override {
    std::int32_t value = 0;
    if (size == sizeof(value)) std::memcpy(&value, payload, size);
    r_.Add("OnReceiveEvent", {double(kind), double(value), double(size)});
  }
  std::int32_t GetSoundType() const override { return soundType; }
  std::int32_t GetBodyType() const override { return bodyType; }
  void PlayActorSound(const std::uint8_t (&q)[8]) override {
    r_.Add("PlayActorSound", std::vector<double>(q, q + 8));
  }
  void ScaleEquip(std::int32_t slot, float scale, std::int32_t frames, bool option) override {
    r_.Add("ScaleEquip", {double(slot), scale, double(frames), option ? 1.0 : 0.0});
  }
  Application::Scene::Cut::Clip::IActorClipListener* GetActorClipListener() override {
    return hasListener ? this : nullptr;
  }
  void SetOptionA(bool on) override { r_.Add("SetOptionA", {on ? 1.0 : 0.0}); }
  void ConstrainEquip(std::int32_t slot, const char* name, const Vector& a, const Vector& b, const Vector& c,
                      bool attach) override {
    r_.Add("ConstrainEquip",
           {double(slot), a.x, a.y, a.z, a.w, b.x, b.y, b.z, b.w, c.x, c.y, c.z, c.w, attach ? 1.0 : 0.0},
           name);
  }
  void UnconstrainEquip(std::int32_t slot) override { r_.Add("UnconstrainEquip", {double(slot)}); }
  void ShowHideEquip(std::int32_t slot, bool show) override {
    r_.Add("ShowHideEquip", {double(slot), show ? 1.0 : 0.0});
  }

  std::uint8_t PlayMotion(const char* name,
                          const Application::Scene::Cut::Clip::MotionPlayRecord& m) override {
    r_.Add("PlayMotion",
           {m.speed, m.startOffset, double(m.blendIn), double(m.blendOut), double(m.loop),
            double(m.immediate), double(m.flagB), double(m.constant)},
           name);
    return motionHandle;
  }
  void StopMotion(std::uint8_t handle, bool force) override {
    r_.Add("StopMotion", {double(handle), force ? 1.0 : 0.0});
  }

  bool turning = true;
  bool moving = true;
  std::uint8_t motionHandle = 5;
  std::int32_t soundType = 0;
  std::int32_t bodyType = 0;
  bool hasListener = true;
  Application::Scene::Cut::Clip::ActionRequest lastRequest;

 private:
  void AddLoop(const char* op, const Application::Scene::Cut::Clip::FootLoopRequest& q) {
    std::vector<double> n{q.key != nullptr ? 1.0 : 0.0, double(q.entries.size())};
    for (const auto& e : q.entries) n.insert(n.end(), e.begin(), e.end());
    n.push_back(q.flag ? 1.0 : 0.0);
    n.push_back(q.value);
    r_.Add(op, n);
  }
  Recorder& r_;
  std::uint32_t id_;
};

// The cut manager actor: records events and distances; answers content
// clips by their token as the element would.
class CutManagerDouble : public Application::Scene::Cut::Clip::ICutDirection {
 public:
  explicit CutManagerDouble(Recorder& r) : r_(r) {}
  bool SendElementEvent(std::int32_t kind, const void* payload, std::size_t size) override {
    std::vector<double> words;
    for (std::size_t i = 0; i + 4 <= size; i += 4) {
      std::uint32_t w = 0;
      std::memcpy(&w, static_cast<const std::uint8_t*>(payload) + i, 4);
      words.push_back(static_cast<std::int32_t>(w));
    }
    r_.Add("Event" + std::to_string(kind), words);
    return true;
  }
  std::uint32_t RegisterContentClip(Application::Scene::Cut::Clip::IContentClip* clip) override {
    clips_[next_] = clip;
    return next_++;
  }
  void ReleaseContentClip(std::uint32_t token) override { clips_.erase(token); }
  // The element answers (or just dismisses) the content of `token`.
  bool Answer(std::uint32_t token, std::int32_t value) {
    auto it = clips_.find(token);
    if (it == clips_.end()) return false;
    it->second->SetAnswer(value);
    it->second->EndWait();
    return true;
  }
  Application::Scene::Cut::Clip::IContentClip* Find(std::uint32_t token) const {
    auto it = clips_.find(token);
    return it != clips_.end() ? it->second : nullptr;
  }
  void SetCubeNear(std::int32_t pair, float d) override { r_.Add("SetCubeNear", {double(pair), d}); }
  void SetCubeFar(std::int32_t pair, float d) override { r_.Add("SetCubeFar", {double(pair), d}); }
  void BroadcastOptionA(bool on) override { r_.Add("BroadcastOptionA", {on ? 1.0 : 0.0}); }
  void PlayCutMusic(std::int32_t id, std::int32_t fade) override {
    r_.Add("PlayCutMusic", {double(id), double(fade)});
  }
  void SetTimeBase(std::int64_t ticks) override { r_.Add("SetTimeBase", {double(ticks)}); }
  void SetCutFootsteps(bool on) override { r_.Add("SetCutFootsteps", {on ? 1.0 : 0.0}); }

 private:
  Recorder& r_;
  std::map<std::uint32_t, Application::Scene::Cut::Clip::IContentClip*> clips_;
  std::uint32_t next_ = 1;
};

class DirectionWorld : public YORB::Ulka::Engine::Fw::SceneObject::BaseWorld,
                       public Application::Scene::Cut::Clip::ICutSceneWorld,
                       public Application::Scene::Cut::Clip::ICutDirectionScene,
                       public Application::Scene::Cut::Clip::IPlaneFader,
                       public Application::Scene::Cut::Clip::IShadowSettings,
                       public Application::Scene::Cut::Clip::ISoundVolumes {
 public:
  explicit DirectionWorld(Recorder& r) : cutManager(r), camera(r, "camera"), r_(r) {}
  Application::Scene::Interfaces::ICameraActor* GetCameraActor() override { return nullptr; }
  Application::Scene::Interfaces::IMapLayoutActor* GetMapLayoutActor() override { return nullptr; }
  Application::Scene::Cut::Clip::ICutManagerServices* GetCutManagerServices() override { return nullptr; }
  Application::Scene::Cut::Clip::ICutDirection* GetCutDirection() override {
    return hasCutManager ? &cutManager : nullptr;
  }
  Application::Scene::Cut::Clip::IPlaneFader* GetPlaneFader() override { return hasFader ? this : nullptr; }
  Application::Scene::Cut::Clip::ISoundVolumes* GetSoundVolumes() override { return this; }
  Application::Scene::Cut::Clip::ISoundEmitter* GetCameraEmitter() override {
    return hasCamera ? &camera : nullptr;
  }
  Application::Scene::Cut::Clip::IDirectionCharacter* GetFocusCharacter() override { return focus; }
  Application::Scene::Cut::Clip::IShadowSettings* GetShadowSettings() override { return this; }
  void SetLocalShadowBox(bool enable, const Vector& a, const Vector& b) override {
    r_.Add("SetLocalShadowBox", {enable ? 1.0 : 0.0, a.x, a.y, a.z, a.w, b.x, b.y, b.z, b.w});
  }
  void StartPlaneFade(const Vector& c, std::int32_t ticks) override {
    r_.Add("StartPlaneFade", {c.x, c.y, c.z, c.w, double(ticks)});
  }
  void SetMasterVolume(float v, std::int32_t t) override { r_.Add("SetMasterVolume", {v, double(t)}); }
  void SetCategoryVolume(std::int32_t c, float v, std::int32_t t) override {
    r_.Add("SetCategoryVolume", {double(c), v, double(t)});
  }

  CutManagerDouble cutManager;
  EmitterDouble camera;
  bool hasCutManager = true;
  bool hasFader = true;
  bool hasCamera = true;
  Application::Scene::Cut::Clip::IDirectionCharacter* focus = nullptr;

 private:
  Recorder& r_;
};

// A proxy actor record: named (name non-empty) or numbered.
inline Bytes ProxyRecord(const std::string& name, std::int32_t id = -1) {
  Bytes record(8 + 32, 0);
  if (!name.empty()) {
    record[4] = 2;  // named
    std::memcpy(record.data() + 8, name.data(), std::min<std::size_t>(name.size(), 31));
  } else {
    std::memcpy(record.data() + 8, &id, 4);
  }
  return record;
}

class DirectionClips : public ClipHarnessTest {
 protected:
  void SetUp() override {
    recorder.frame = &listeners.frame;
    world_ = std::make_unique<DirectionWorld>(recorder);
    character_ = std::make_unique<CharacterDouble>(recorder, "hero", 0xC2000010);
    ClipHarnessTest::SetUp();
    SceneObjectStandIn() = character_.get();
    Register(&RegisterDirectionClips);
  }
  void TearDown() override {
    ClipHarnessTest::TearDown();
    character_.reset();
    world_.reset();
  }
  YORB::Ulka::Engine::Fw::SceneObject::IWorld* HarnessWorld() override { return world_.get(); }

  static void RegisterDirectionClips(YORB::Ulka::Engine::Cut::Scheduler::ClipFactory& registry) {
    auto& catalog = Application::Scene::Cut::Clip::GetTalmereClipClasses();
    for (const char* name : kNames)
      registry.Regist(name, catalog.ToCutCreator(catalog.FindClipCreator(name)));
  }
  static constexpr const char* kNames[] = {"TalmereTurnClip",
                                           "TalmereLoadPackClip",
                                           "TalmerePreviewSetupClip",
                                           "TalmereMesClip",
                                           "TalmereCaptionClip",
                                           "TalmereAskClip",
                                           "Talmere2DMapClip",
                                           "TalmereQuestInfoClip",
                                           "TalmereEquipConstrainClip",
                                           "TalmereEquipUnconstrainClip",
                                           "TalmereEquipShowHideClip",
                                           "TalmereEquipScaleClip",
                                           "TalmereBlackFadeClip",
                                           "TalmereMapCollisionOnOffClip",
                                           "TalmereModelScaleClip",
                                           "TalmereCameraClipOnOffClip",
                                           "TalmereCameraNearFarClip",
                                           "TalmereSoundClip",
                                           "TalmereSoundVolumeClip",
                                           "TalmereSoundPauseClip",
                                           "TalmereBgmClip",
                                           "TalmereActorSoundClip",
                                           "TalmereFootstepOnOffClip",
                                           "TalmereFootstepTriggerClip",
                                           "TalmereFootstepLoopTriggerClip",
                                           "TalmereNqIdleSetClip",
                                           "TalmereNqMotionBlendOnOffClip",
                                           "TalmereActionCallClip",
                                           "TalmereStatusCallClip",
                                           "TalmereShadowLocalAABBClip",
                                           "TalmereAutoMoveClip",
                                           "TalmereCameraOffsetClip"};

  // A one-clip cut of `name` (version `version`) on `actor`.
  CutDataFiles::CutFileWriter Cut(const char* name, std::uint8_t version, const Bytes& record,
                                  std::uint8_t actor = kBoundActor, std::int32_t start = 0,
                                  std::uint32_t length = 10 * kFrameTicks) {
    return OneClipCut(name, version, record, length, start, actor);
  }
  // Adds a clip of class `name` (version) to the first block.
  static void AddClip(CutDataFiles::CutFileWriter& writer, const char* name, std::uint8_t version,
                      const Bytes& record, std::int32_t start, std::uint8_t actor = kBoundActor) {
    std::uint8_t index = 0;
    for (; index < writer.clipClasses.size(); ++index)
      if (writer.clipClasses[index].name == name && writer.clipClasses[index].attribute == version) break;
    if (index == writer.clipClasses.size()) writer.clipClasses.push_back({name, version});
    CutDataFiles::Clip clip;
    clip.clipClass = index;
    clip.actor = actor;
    clip.start = start;
    clip.record = record;
    writer.blocks[0].clips.push_back(clip);
  }

  DirectionWorld& World() { return *world_; }
  CharacterDouble& Hero() { return *character_; }
  Recorder recorder;

 private:
  std::unique_ptr<DirectionWorld> world_;
  std::unique_ptr<CharacterDouble> character_;
};

}  // namespace Application::Scene::Cut::Clip::DirectionClipFixture
