#pragma once

// Logging clip kinds, a recording scheduler listener and helpers that write
// cuts and play them through a player at 29.97 frames a second.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "src/Cut/CutScenePlayer/CutScenePlayer.h"
#include "src/Cut/CutScenePlayer/PlayerCutSceneObject.h"
#include "src/Cut/Scheduler/BuiltInClips.h"
#include "src/Cut/Scheduler/Clip.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "tests/support/CutNodes.h"
#include "tools/CutData/CutDataFiles.h"

namespace YORB::Ulka::Engine::Cut::CutScenePlayer::PlayerTest {

using CutDataFiles::Bytes;
using YORB::Ulka::Engine::Dw::SceneGraph::Held;

constexpr std::int64_t kFrame = 10010;  // ticks of one frame at 29.97003 frames a second
constexpr float kRate = 29.97003f;

// What a logging clip saw.
struct Event {
  std::string what;  // "enter", "idle", "exit", "finish"
  int clip;          // the clip's position among all clips
  std::int32_t local;
  bool fastForwarding = false;
  bool operator==(const Event& other) const {
    return what == other.what && clip == other.clip && local == other.local;
  }
};
inline std::ostream& operator<<(std::ostream& out, const Event& e) {
  return out << e.what << "#" << e.clip << "@" << e.local;
}
inline std::vector<Event>& Log() {
  static std::vector<Event> log;
  return log;
}

// LOG_CLIP_DATA after the header: length, hold mode set on entry, number of
// idles after which the hold mode goes back to 0 (0: never).
struct LogSpec {
  std::int32_t length = 0;
  std::int32_t holdMode = 0;
  std::int32_t releaseAfter = 0;
};

inline Bytes Int32(std::int32_t value) {
  Bytes out(4);
  for (int i = 0; i < 4; ++i)
    out[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
  return out;
}

inline Bytes LogRecord(const LogSpec& spec) {
  Bytes out = Int32(spec.length);
  Bytes hold = Int32(spec.holdMode);
  Bytes release = Int32(spec.releaseAfter);
  out.insert(out.end(), hold.begin(), hold.end());
  out.insert(out.end(), release.begin(), release.end());
  return out;
}

struct LOG_CLIP_DATA {
  std::uint8_t bytes[28];
};

class LogClip : public YORB::Ulka::Engine::Cut::Scheduler::BaseClipImpl<LOG_CLIP_DATA> {
 public:
  using BaseClipImpl::BaseClipImpl;
  std::int32_t GetEndFrame() const override { return GetStartFrame() + Field(16); }
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& p) override {
    ClipBase::OnEnter(p);
    idles_ = 0;
    SetHoldMode(Field(20));
    Record("enter", p);
  }
  void OnIdle(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& p) override {
    ClipBase::OnIdle(p);
    ++idles_;
    Record("idle", p);
    if (Field(24) != 0 && idles_ >= Field(24)) SetHoldMode(0);
  }
  void OnExit(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& p) override {
    ClipBase::OnExit(p);
    Record("exit", p);
  }
  void OnFinish(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& p) override {
    ClipBase::OnFinish(p);
    Record("finish", p);
  }

 private:
  std::int32_t Field(std::size_t at) const {
    return YORB::Ulka::Engine::Cut::Scheduler::CutData::I32(data_ + at);
  }
  void Record(const char* what, const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& p) {
    Log().push_back(
        {what, GetClipIndex(), GetLocalTime(), p.scheduler != nullptr && p.scheduler->IsFastForwarding()});
  }
  std::int32_t idles_ = 0;
};

// A creator that reports fewer bytes than it places.
inline YORB::Ulka::Engine::Cut::Scheduler::ClipBase* LyingCreator(
    const std::uint8_t* data, const YORB::Ulka::Engine::Cut::Scheduler::ClipType* type,
    YORB::Ulka::Engine::Cut::Scheduler::BumpBlock* block, std::size_t* sizeOut) {
  if (sizeOut != nullptr) {
    *sizeOut = sizeof(LogClip) - YORB::Ulka::Engine::Cut::Scheduler::kPlacementAlignment;
    return nullptr;
  }
  return YORB::Ulka::Engine::Cut::Scheduler::PlaceCreated<LogClip>(block, nullptr, data, type);
}

inline CutDataFiles::Clip LogClipRecord(std::uint8_t clipClass, std::int32_t start, const LogSpec& spec,
                                        std::uint8_t flags = 0) {
  CutDataFiles::Clip clip;
  clip.clipClass = clipClass;
  clip.start = start;
  clip.flags = flags;
  clip.record = LogRecord(spec);
  return clip;
}

// What a scheduler listener saw, as text.
class RecordingListener : public YORB::Ulka::Engine::Cut::Scheduler::ISchedulerListener {
 public:
  void OnStartSchedule(YORB::Ulka::Engine::Cut::Scheduler::ICutSceneObject*, std::uint32_t frame) override {
    Add("start", frame);
  }
  void OnEndSchedule(YORB::Ulka::Engine::Cut::Scheduler::ICutSceneObject*, std::uint32_t frame) override {
    Add("end", frame);
    if (removeOnEnd != nullptr) removeOnEnd->RemoveListener(this);
  }
  void OnEndBlock(YORB::Ulka::Engine::Cut::Scheduler::ICutSceneObject*, std::uint32_t, std::int32_t block,
                  std::int32_t instance) override {
    events.push_back("block " + std::to_string(block) + "/" + std::to_string(instance));
  }
  void OnFrameEnd(YORB::Ulka::Engine::Cut::Scheduler::ICutSceneObject*, std::uint32_t frame) override {
    frames.push_back(frame);
  }
  std::int32_t ChooseNextBlock(YORB::Ulka::Engine::Cut::Scheduler::ICutSceneObject*,
                               std::int32_t instance) override {
    return choose >= 0 ? choose : instance;
  }
  bool WaitAtEndOfBlock(YORB::Ulka::Engine::Cut::Scheduler::ICutSceneObject*) override { return wait; }
  void OnStoppedBeforeEnd(YORB::Ulka::Engine::Cut::Scheduler::ICutSceneObject*,
                          std::uint32_t frame) override {
    Add("stopped", frame);
  }
  void OnHandleReleased(YORB::Ulka::Engine::Cut::Scheduler::ICutSceneObject*) override {
    events.push_back("released");
  }

  void Add(const char* what, std::uint32_t frame) {
    events.push_back(std::string(what) + " " + std::to_string(frame));
  }
  std::vector<std::string> events;
  std::vector<std::uint32_t> frames;
  std::int32_t choose = -1;
  bool wait = false;
  YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneObject* removeOnEnd = nullptr;
};

// A player at 29.97 frames a second with the logging clip kinds.
class PlayerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Log().clear();
    player_ = std::make_unique<YORB::Ulka::Engine::Cut::CutScenePlayer::CutScenePlayer>();
    ASSERT_TRUE(player_->Initialize(nullptr, 0));
    frameRate_.SetFrameRate(kRate);
    player_->SetFrameRateSource(&frameRate_);
    player_->GetClipFactory()->Regist("LogClip", &YORB::Ulka::Engine::Cut::Scheduler::CreateClip<LogClip>);
    YORB::Ulka::Engine::Cut::Scheduler::RegisterRegisterClips(*player_->GetClipFactory());
  }
  void TearDown() override {
    // The tests' listeners are gone by now.
    for (int i = 0; i < player_->GetCutSceneObjectCount(); ++i) {
      if (YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneObject* cut = player_->GetCutSceneObject(i))
        cut->ClearListeners();
    }
    player_->Finalize();
    player_.reset();
  }

  // Writes the cut, makes its node and a handle through the player.
  YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneObject* Create(const CutDataFiles::CutFileWriter& writer) {
    nodes_.push_back(TestSupport::MakeCutSceneNode(writer.Build()));
    return player_->CreateCutSceneObject(nodes_.back().Get(), 7);
  }
  void Frames(int count, std::int64_t ticks = kFrame) {
    for (int i = 0; i < count; ++i) player_->Update(YORB::Ulka::Engine::Common::FrameTicks(ticks));
  }

  YORB::Ulka::Engine::Cut::Scheduler::FixedFrameRate frameRate_;
  std::unique_ptr<YORB::Ulka::Engine::Cut::CutScenePlayer::CutScenePlayer> player_;
  std::vector<Held<YORB::Ulka::Engine::Cut::Scheduler::CutDataResourceNode>> nodes_;
};

// A writer with the test kinds: actor kinds CommonActor and ProxyActor;
// clip classes LogClip (0), NumberClip (1), GetNumberRegisterClip (2),
// NoSuchClip (3), CalculateRegisterClip (4).
inline CutDataFiles::CutFileWriter BaseWriter() {
  CutDataFiles::CutFileWriter writer;
  writer.actorKinds = {{"CommonActor", 0}, {"ProxyActor", 0}};
  writer.clipClasses = {{"LogClip", 0},
                        {"NumberClip", 0},
                        {"GetNumberRegisterClip", 0},
                        {"NoSuchClip", 0},
                        {"CalculateRegisterClip", 0}};
  writer.writeTracks = false;
  writer.writePacks = false;
  return writer;
}

inline CutDataFiles::Block MakeBlock(const char* name, std::uint32_t length, std::uint8_t flags = 0) {
  CutDataFiles::Block block;
  block.name = name;
  block.length = length;
  block.flags = flags;
  return block;
}

}  // namespace YORB::Ulka::Engine::Cut::CutScenePlayer::PlayerTest
