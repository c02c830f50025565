#include "Application/Scene/Actor/MapCut/FrameShares.h"

#include <time.h>

#include "src/Fw/Base/FrameTaskPriority.h"
#include "src/Sd/Driver/XA2/AudioEngine.h"

namespace Application::Scene::Actor::MapCut {

namespace {
using P = YORB::Ulka::Engine::Fw::Framework::FrameTaskPriority;
constexpr std::uint64_t kNanosecondsPerSecond = 1000000000ull;
constexpr const char* kOpenerName = "FRAME_SHARE_OPEN";
constexpr const char* kCloserName = "FRAME_SHARE_CLOSE";
}  // namespace

const std::array<FrameShares::Range, FrameShares::kRangeCount> FrameShares::kRanges = {{
    {kEffects, P::UPDATE_VFX_BEGIN, P::UPDATE_VFX_VEK_DRAW_CONSTRUCT},
    {kEffects, P::INTERVAL_VFX_SETTLE, P::INTERVAL_VFX_EXRESOURCE},
    {kEffects, P::INTERVAL_VFX_ENDED_GC, P::INTERVAL_VFX_ENDED_GC},
    {kPhysics, P::UPDATE_MODELS_PHYSICS, P::UPDATE_PHYSICS},
    {kPhysics, P::UPDATE_CLOTH_PHYSICS, P::UPDATE_CLOTH_PHYSICS},
    {kSound, P::UPDATE_SOUND_MANAGER, P::UPDATE_SOUND_MANAGER},
}};

std::uint64_t FrameShares::ThreadCpuNs() {
  timespec now{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) return 0;
  return static_cast<std::uint64_t>(now.tv_sec) * kNanosecondsPerSecond +
         static_cast<std::uint64_t>(now.tv_nsec);
}

std::uint64_t FrameShares::WallNs() {
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return 0;
  return static_cast<std::uint64_t>(now.tv_sec) * kNanosecondsPerSecond +
         static_cast<std::uint64_t>(now.tv_nsec);
}

template <std::size_t... I>
void FrameShares::BindAll(std::index_sequence<I...>) {
  // Every task priority is even: the markers sit on the odd ones just
  // outside each range, so no other task runs between them.
  (openers_[I].template Bind<&FrameShares::Open<I>>(this, kRanges[I].first - 1, kOpenerName), ...);
  (closers_[I].template Bind<&FrameShares::Close<I>>(this, kRanges[I].last + 1, kCloserName), ...);
}

FrameShares::FrameShares() {
  BindAll(std::make_index_sequence<kRangeCount>{});
}

FrameShares::~FrameShares() {
  Unlink();
}

bool FrameShares::Link() {
  if (linked_) return true;
  bool all = true;
  for (std::size_t i = 0; i < kRangeCount; ++i) all = openers_[i].Link() && closers_[i].Link() && all;
  if (!all) {
    for (std::size_t i = 0; i < kRangeCount; ++i) {
      openers_[i].Unlink();
      closers_[i].Unlink();
    }
    return false;
  }
  linked_ = true;
  return true;
}

void FrameShares::Unlink() {
  for (std::size_t i = 0; i < kRangeCount; ++i) {
    openers_[i].Unlink();
    closers_[i].Unlink();
  }
  linked_ = false;
}

FrameShares::Frame FrameShares::Take() {
  Frame frame;
  const std::uint64_t now = ThreadCpuNs();
  const std::uint64_t wall = WallNs();
  if (frameStart_ != 0 && now >= frameStart_) frame.frameNs = now - frameStart_;
  if (wallStart_ != 0 && wall >= wallStart_) frame.wallNs = wall - wallStart_;
  frameStart_ = now;
  wallStart_ = wall;
  frame.groupNs = pending_;
  pending_.fill(0);
  namespace XA2 = YORB::Ulka::Engine::Sd::Driver::XA2;
  if (XA2::IsAudioEngineCreated()) {
    if (XA2::IXAudio2* audio = XA2::GetAudioEngine()) {
      Platform::XAudio2::XAUDIO2_PERFORMANCE_DATA performance;
      audio->GetPerformanceData(&performance);
      frame.mixNs = performance.AudioCyclesSinceLastQuery;
    }
  }
  return frame;
}

}  // namespace Application::Scene::Actor::MapCut
