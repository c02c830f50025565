#pragma once

// The cut manager actor over a real cut scene player: cuts written by the
// cut-file writer, a file source that hands them out when the test says so,
// and recorders of the actor's events and of the world's cut-mode calls.
// One Frame() is the scene thread's frame: the player's update, the actor's
// tick, the camera task and the end-of-frame flush.

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/ActorEventSink.h"
#include "Application/Scene/Actor/CutManagerActor.h"
#include "src/Common/FrameTicks.h"
#include "src/Cut/CutScenePlayer/CutScenePlayer.h"
#include "src/Cut/Scheduler/SchedulerParameter.h"
#include "tests/support/FrameUnitSteps.h"
#include "tools/CutData/CutDataFiles.h"

namespace Application::Scene::Cut::Scheduler::CutManagerHarness {

using Application::Scene::Actor::CutManagerActor;
using Application::Scene::Actor::CutRequest;
using CutDataFiles::Bytes;

constexpr std::int64_t kFrameTicks = YORB::Ulka::Engine::Common::kTicksPerRecordFrame;

// A cut of two blocks without clips: a loading block, then the scene.
inline Bytes TwoBlockCut(std::uint32_t loadTicks = 3 * kFrameTicks,
                         std::uint32_t sceneTicks = 5 * kFrameTicks) {
  CutDataFiles::CutFileWriter writer;
  writer.writeTracks = false;
  writer.writePacks = false;
  CutDataFiles::Block loading;
  loading.name = "loading";
  loading.length = loadTicks;
  CutDataFiles::Block scene;
  scene.name = "scene";
  scene.length = sceneTicks;
  scene.flags = 1;  // the end block
  writer.blocks = {loading, scene};
  CutDataFiles::BlockInstance first;
  first.block = 0;
  CutDataFiles::Connection next;
  next.target = 1;
  first.connections = {next};
  CutDataFiles::BlockInstance second;
  second.block = 1;
  writer.instances = {first, second};
  return writer.Build();
}

struct Event {
  std::int32_t code = 0;
  Bytes payload;
};

class RecordingSink : public Actor::ActorEventSink {
 public:
  bool SendActorEvent(std::uint32_t, std::int32_t code, const void* payload, std::uint32_t size) override {
    const auto* bytes = static_cast<const std::uint8_t*>(payload);
    events.push_back({code, bytes != nullptr ? Bytes(bytes, bytes + size) : Bytes{}});
    return true;
  }
  std::vector<Event> Of(std::int32_t code) const {
    std::vector<Event> out;
    for (const Event& e : events)
      if (e.code == code) out.push_back(e);
    return out;
  }
  // The codes in order, as one text ("6 9 4 6").
  std::string Codes() const {
    std::string out;
    for (const Event& e : events) out += (out.empty() ? "" : " ") + std::to_string(e.code);
    return out;
  }
  std::vector<Event> events;
};

inline CutManagerActor::EndReport EndReportOf(const Event& event) {
  CutManagerActor::EndReport report;
  std::memcpy(&report, event.payload.data(), std::min(event.payload.size(), sizeof report));
  return report;
}

// Files by path; reads complete when the test calls Complete (or fail with
// Fail). A path it does not know resolves to no file.
class FileSource : public Actor::CutFileSource {
 public:
  class Read : public Actor::CutFileRead {
   public:
    Read(FileSource& source, std::string path, Actor::CutFileReceiver& receiver)
        : source_(source), path_(std::move(path)), receiver_(&receiver) {}
    ~Read() override { source_.Forget(this); }
    void Cancel() override {
      receiver_ = nullptr;
      ++source_.cancelled;
    }
    FileSource& source_;
    std::string path_;
    Actor::CutFileReceiver* receiver_;
  };

  std::unique_ptr<Actor::CutFileRead> Read(const char* path, Actor::CutFileReceiver& receiver) override {
    paths.emplace_back(path);
    if (files.count(path) == 0) return nullptr;
    auto read = std::make_unique<class Read>(*this, path, receiver);
    pending.push_back(read.get());
    return read;
  }
  void Complete() {
    std::vector<class Read*> reads;
    reads.swap(pending);
    for (class Read* read : reads) {
      if (read->receiver_ == nullptr) continue;
      const Bytes& bytes = files[read->path_];
      read->receiver_->OnCutFileRead(read, bytes.data(), bytes.size());
    }
  }
  void Fail() {
    std::vector<class Read*> reads;
    reads.swap(pending);
    for (class Read* read : reads)
      if (read->receiver_ != nullptr) read->receiver_->OnCutFileFailed(read);
  }
  void Forget(class Read* read) {
    pending.erase(std::remove(pending.begin(), pending.end(), read), pending.end());
  }

  std::map<std::string, Bytes> files;
  std::vector<std::string> paths;
  std::vector<class Read*> pending;
  int cancelled = 0;
};

// The world's cut-mode calls, in order, and the projection distances.
class ModeRecorder : public Actor::CutModeServices {
 public:
  void ResetGraphicsOptions() override { Add("ResetGraphics"); }
  void ApplyGraphicsOptions() override { Add("ApplyGraphics"); }
  void BeginBackground() override { Add("BeginBackground"); }
  void EndBackground() override { Add("EndBackground"); }
  void EnterCameraCutMode() override { Add("EnterCamera"); }
  void LeaveCameraCutMode() override { Add("LeaveCamera"); }
  void HoldMusicChanges() override { Add("HoldMusic"); }
  void AllowMusicChanges() override { Add("AllowMusic"); }
  void RestoreVolumes() override { Add("RestoreVolumes"); }
  float GetProjectionDistance(int index) const override { return distances[index]; }
  void SetProjectionDistance(int index, float distance) override { distances[index] = distance; }
  void SetCharacterFlag(const std::vector<Actor::TalmereActor*>&, int group, int bit, bool on) override {
    Add("Flag" + std::to_string(group) + "." + std::to_string(bit) + (on ? "on" : "off"));
  }
  void SetWeatherRunning(bool on) override { Add(on ? "WeatherOn" : "WeatherOff"); }
  void SetLightMode(std::int32_t mode) override { Add("LightMode" + std::to_string(mode)); }
  void RunCameraRequest(YORB::Ulka::Engine::Cut::Scheduler::ClipBase*, bool local, std::intptr_t value,
                        const std::uint8_t*) override {
    Add((local ? "LocalCamera" : "Camera") + std::to_string(value));
  }
  void Add(const std::string& call) { calls.push_back(call); }
  bool Has(const std::string& call) const {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }

  std::vector<std::string> calls;
  float distances[kProjectionDistanceCount] = {0.5f, 4960.0f, 1.0f, 2000.0f};
};

class Harness {
 public:
  Harness() {
    player.Initialize(nullptr, 0);
    frameRate.SetFrameRate(30.0f);
    player.SetFrameRateSource(&frameRate);
    Actor::CutManagerServices services;
    services.files = &files;
    services.mode = &mode;
    services.player = &player;
    services.report = &Harness::Report;
    services.milliseconds = [] { return Clock(); };
    Clock() = 0;
    Messages().clear();
    actor = std::make_unique<CutManagerActor>(services);
    actor->SetEventSink(&sink);
  }
  ~Harness() {
    actor.reset();
    player.Finalize();
  }

  void AddCut(const std::string& name, Bytes bytes) {
    files.files["/client/cut/" + name + "/" + name + ".bin"] = std::move(bytes);
  }
  void Event(std::int32_t code, const void* payload, std::size_t size) {
    actor->OnReceiveEvent(code, payload, static_cast<std::uint32_t>(size));
  }
  void Request(const CutRequest& request) { Event(CutManagerActor::kEventRequest, &request, sizeof request); }
  void Skip(std::uint32_t value) { Event(CutManagerActor::kEventSkip, &value, sizeof value); }
  void Frame(int count = 1) {
    for (int i = 0; i < count; ++i) {
      std::int64_t ticks = kFrameTicks;
      player.Update(YORB::Ulka::Engine::Common::FrameTicks(ticks));
      actor->Update(TestSupport::FrameUnitStep(1.0f));
      actor->ApplyCameraRequests();
      actor->FlushDeferredLoaders();
    }
  }
  // Frames until the actor's cut is over (at most `limit`); the frames run.
  int RunToEnd(int limit = 200) {
    int frames = 0;
    while (actor->IsCutActive() && frames < limit) {
      Frame();
      ++frames;
    }
    return frames;
  }

  static std::vector<std::string>& Messages() {
    static std::vector<std::string> messages;
    return messages;
  }
  static void Report(const char* message) { Messages().emplace_back(message); }
  // The time base's clock in milliseconds, set by the tests.
  static std::int64_t& Clock() {
    static std::int64_t milliseconds = 0;
    return milliseconds;
  }

  YORB::Ulka::Engine::Cut::CutScenePlayer::CutScenePlayer player;
  YORB::Ulka::Engine::Cut::Scheduler::FixedFrameRate frameRate;
  FileSource files;
  ModeRecorder mode;
  RecordingSink sink;
  std::unique_ptr<CutManagerActor> actor;
};

}  // namespace Application::Scene::Cut::Scheduler::CutManagerHarness
