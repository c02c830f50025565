#pragma once

// What the cut manager actor uses of the rest of the scene, as small
// interfaces: the read of a cut file (the world's resource events stand
// behind it), the world's switches into and out of cut mode, the actors a
// cut creates, and the clips that wait for an answer of the main thread.
// Every operation of CutModeServices has a neutral default, so a world
// overrides what it has.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace YORB::Ulka::Engine::Cut::CutScenePlayer {
class CutScenePlayer;
}
namespace YORB::Ulka::Engine::Cut::Scheduler {
class ClipBase;
}
namespace YORB::Ulka::Engine::Fw::SceneObject {
class IResourceSceneGraph;
}

namespace Application::Scene::Actor {

class TalmereActor;

// One read in flight. After Cancel (and after its receiver was told) the
// read calls nobody.
class CutFileRead {
 public:
  virtual ~CutFileRead() = default;
  virtual void Cancel() = 0;
};

class CutFileReceiver {
 public:
  virtual ~CutFileReceiver() = default;
  // The whole file; the bytes are the caller's and may go after the call.
  virtual void OnCutFileRead(const CutFileRead* read, const std::uint8_t* data, std::size_t size) = 0;
  virtual void OnCutFileFailed(const CutFileRead* read) = 0;
};

class CutFileSource {
 public:
  virtual ~CutFileSource() = default;
  // Starts reading the file at `path` (a data path, "/client/..."); null
  // when the path resolves to no file. The receiver is told later, on the
  // scene thread, never from inside Read.
  virtual std::unique_ptr<CutFileRead> Read(const char* path, CutFileReceiver& receiver) = 0;
};

// A clip that waits for the main thread's answer to what it showed.
class CutWaitingClip {
 public:
  virtual ~CutWaitingClip() = default;
  virtual void SetValue(std::uint32_t value) = 0;
  virtual void SetWaitMode(std::int32_t mode) = 0;
};

// The world's side of a cut. Camera requests come with the clip that made
// them: `local` tells a local-camera clip from a camera clip.
class CutModeServices {
 public:
  static constexpr int kProjectionDistanceCount = 4;

  virtual ~CutModeServices() = default;
  virtual void ResetGraphicsOptions() {}
  virtual void ApplyGraphicsOptions() {}
  virtual void BeginBackground() {}
  virtual void EndBackground() {}
  virtual void UpdateBackground() {}
  virtual void EnterCameraCutMode() {}
  virtual void LeaveCameraCutMode() {}
  virtual void HoldMusicChanges() {}
  virtual void AllowMusicChanges() {}
  // The master volume and the cut's sound buses back to full over a second.
  virtual void RestoreVolumes() {}
  // The renderer's projection distances (near 0, far 0, near 1, far 1).
  virtual float GetProjectionDistance(int index) const {
    (void)index;
    return 0.0f;
  }
  virtual void SetProjectionDistance(int index, float distance) {
    (void)index;
    (void)distance;
  }
  // Bit `bit` of the character controller flags of the characters of
  // `group` (1 or 2) among `participants`.
  virtual void SetCharacterFlag(const std::vector<TalmereActor*>& participants, int group, int bit, bool on) {
    (void)participants;
    (void)group;
    (void)bit;
    (void)on;
  }
  virtual void SetWeatherRunning(bool on) { (void)on; }
  // The lights of the cut of that kind (1 or 2) switched on.
  virtual void SetLightMode(std::int32_t mode) { (void)mode; }
  virtual void RunCameraRequest(YORB::Ulka::Engine::Cut::Scheduler::ClipBase* clip, bool local,
                                std::intptr_t value, const std::uint8_t* record) {
    (void)clip;
    (void)local;
    (void)value;
    (void)record;
  }
  // Actors of the cut: created through the world's actor container (null
  // when the kind cannot be made), found by name among the world's actors,
  // released, and a character's leave from the cut.
  virtual TalmereActor* CreateActor(std::int32_t kind, const char* name) {
    (void)kind;
    (void)name;
    return nullptr;
  }
  virtual TalmereActor* FindActorByName(const char* name) const {
    (void)name;
    return nullptr;
  }
  virtual void ReleaseActor(TalmereActor* actor) { (void)actor; }
  virtual void DetachFromCut(TalmereActor* actor) { (void)actor; }
};

struct CutManagerServices {
  // Null: no cut can be loaded (every load fails at once).
  CutFileSource* files = nullptr;
  // Null: a world without cut mode (nothing switched).
  CutModeServices* mode = nullptr;
  // Null: the process-wide player.
  YORB::Ulka::Engine::Cut::CutScenePlayer::CutScenePlayer* player = nullptr;
  // Where the cut's nodes are looked up; null: none.
  YORB::Ulka::Engine::Fw::SceneObject::IResourceSceneGraph* resources = nullptr;
  // Messages (refused names, failed loads); the debugger output when not set.
  void (*report)(const char* message) = nullptr;
  // The clock of the time base, in milliseconds; a steady clock when not set.
  std::int64_t (*milliseconds)() = nullptr;
};

}  // namespace Application::Scene::Actor
