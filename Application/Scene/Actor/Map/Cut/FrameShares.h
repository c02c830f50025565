#pragma once

// How much of the scene thread's frame CPU time goes to the effects updates,
// the physics steps and the sound work. Marker tasks linked just before and
// just after each group of the framework's tasks read the thread's CPU clock;
// what lies between two markers is the group's time. Groups (by task
// priority): effects 422-434 (update, graph, draw construction) and
// 504-506, 514 (settle, external resources, ended effects); physics 402-404
// (models and world) and 454 (cloth); sound 466 (the sound manager's update)
// and, apart, the audio engine's mixing passes on its own thread (what its
// performance data reports as audio time since the last query).
//
// Beside them, for the engine's own CPU time per frame: the scene thread's
// tasks as the engine's task profiler timed them, the render thread's CPU
// time in its batches, and what both threads spent in the drawing device's
// GL work (the GL driver's time, left out of the engine's).

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "src/Common/FrameTask.h"

namespace Application::Scene::Actor::Map::Cut {

class FrameShares {
 public:
  enum Group : std::size_t { kEffects, kPhysics, kSound, kGroupCount };

  FrameShares();
  ~FrameShares();
  FrameShares(const FrameShares&) = delete;
  FrameShares& operator=(const FrameShares&) = delete;

  // Links the markers into the process-wide task manager; false when it
  // refuses them (none is linked then).
  bool Link();
  void Unlink();
  bool IsLinked() const { return linked_; }

  // The task profiler's samples of one frame on the scene thread: the
  // tasks' summed times by the performance counter and by the thread's CPU
  // clock, and whether the frame kept every sample (a buffer that filled up
  // dropped some: such a frame is not taken).
  struct ProfiledFrame {
    bool whole = false;
    std::uint64_t wallNs = 0;
    std::uint64_t cpuNs = 0;
  };

  struct Frame {
    std::uint64_t frameNs = 0;  // the thread's CPU time since the last Take
    std::uint64_t wallNs = 0;   // the time passed since the last Take
    std::array<std::uint64_t, kGroupCount> groupNs{};
    // The sound mixer's CPU time since the last Take (its own thread; 0
    // without a running audio engine).
    std::uint64_t mixNs = 0;
    // Of frameNs, the scene thread's time in the drawing device's GL work.
    std::uint64_t sceneDeviceNs = 0;
    // The render thread's CPU time in the batches it finished since the last
    // Take, and of it the time in the device's GL work (0 without a render
    // thread: the scene thread then calls the device itself).
    std::uint64_t renderNs = 0;
    std::uint64_t renderDeviceNs = 0;
    // The engine's task profiler (while it profiles tasks): the scene
    // thread's tasks in its last complete frame (ProfiledFrame).
    ProfiledFrame tasks;
  };
  // What was measured since the last call (the first call only starts the
  // frame clock).
  Frame Take();

  // The thread's CPU clock in nanoseconds.
  static std::uint64_t ThreadCpuNs();
  // The task profiler's last complete frame on the scene thread; not whole
  // while the profiler does not profile tasks, or when that frame dropped
  // samples or had none.
  static ProfiledFrame LastProfiledFrame();
  // A monotonic clock in nanoseconds.
  static std::uint64_t WallNs();

 private:
  struct Range {
    Group group;
    std::int32_t first;  // the first priority of the bracketed tasks
    std::int32_t last;   // the last
  };
  static constexpr std::size_t kRangeCount = 6;
  static const std::array<Range, kRangeCount> kRanges;

  template <std::size_t I>
  void Open() {
    opened_[I] = ThreadCpuNs();
  }
  template <std::size_t I>
  void Close() {
    const std::uint64_t now = ThreadCpuNs();
    if (opened_[I] != 0 && now >= opened_[I]) pending_[kRanges[I].group] += now - opened_[I];
    opened_[I] = 0;
  }
  template <std::size_t... I>
  void BindAll(std::index_sequence<I...>);

  std::array<YORB::Ulka::Engine::Common::FrameTask, kRangeCount> openers_;
  std::array<YORB::Ulka::Engine::Common::FrameTask, kRangeCount> closers_;
  std::array<std::uint64_t, kRangeCount> opened_{};
  std::array<std::uint64_t, kGroupCount> pending_{};
  std::uint64_t frameStart_ = 0;
  std::uint64_t wallStart_ = 0;
  std::uint64_t sceneDeviceStart_ = 0;
  std::uint64_t renderStart_ = 0;
  std::uint64_t renderDeviceStart_ = 0;
  bool linked_ = false;
};

}  // namespace Application::Scene::Actor::Map::Cut
