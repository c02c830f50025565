#include "Application/Scene/Actor/Map/Cut/FrameShares.h"

#include <time.h>

#include "platform/D3D9/DeviceCpuClock.h"
#include "platform/Kernel/ThreadClock.h"
#include "src/Common/TaskProfiler.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Threading/ThreadedRenderDevice.h"
#include "src/Fw/Base/FrameTaskPriority.h"
#include "src/Sd/Driver/XA2/AudioEngine.h"

namespace Application::Scene::Actor::Map::Cut {

namespace {
using P = YORB::Ulka::Engine::Fw::Framework::FrameTaskPriority;
constexpr std::uint64_t kNanosecondsPerSecond = 1000000000ull;
constexpr const char* kOpenerName = "FRAME_SHARE_OPEN";
constexpr const char* kCloserName = "FRAME_SHARE_CLOSE";
constexpr std::uint64_t kNanosecondsPerMicrosecond = 1000ull;

// The render thread of a threaded back end, null when the device is called
// on the scene thread.
const YORB::Ulka::Engine::Dw::RenderInterface::ThreadedRenderDevice* RenderThreadDevice() {
  namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;
  const RI::RenderStateCache* cache = RI::RenderStateCache::GetInstance();
  return dynamic_cast<const RI::ThreadedRenderDevice*>(cache != nullptr ? cache->GetBackEnd() : nullptr);
}

// What a running counter added since `start`, which then moves on (0 when
// the counter went back: a new render thread starts from zero).
std::uint64_t Advance(std::uint64_t now, std::uint64_t& start) {
  const std::uint64_t added = now >= start ? now - start : 0;
  start = now;
  return added;
}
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
  return Platform::GetThreadCpuNanoseconds();
}

FrameShares::ProfiledFrame FrameShares::LastProfiledFrame() {
  namespace Common = YORB::Ulka::Engine::Common;
  ProfiledFrame frame;
  const Common::TaskProfiler* profiler = Common::TaskProfiler::GetInstance();
  if (profiler == nullptr || !profiler->IsTaskProfiling()) return frame;
  const Common::SampleRing* ring = profiler->GetCpuRing(0);
  if (ring == nullptr) return frame;
  // The current buffer fills during this frame; the one before holds the
  // last frame whole.
  const Common::SampleBuffer* buffer = ring->buffers[(ring->current + Common::SampleRing::kBufferCount - 1) %
                                                     Common::SampleRing::kBufferCount];
  if (buffer == nullptr || buffer->count == 0 || buffer->count >= buffer->capacity) return frame;
  std::uint64_t microseconds = 0;
  for (std::uint32_t i = 0; i < buffer->count; ++i) {
    const Common::TaskSample& sample = buffer->samples[i];
    if (sample.end >= sample.start) microseconds += sample.end - sample.start;
    frame.cpuNs += sample.cpuNs;
  }
  frame.wallNs = microseconds * kNanosecondsPerMicrosecond;
  frame.whole = true;
  return frame;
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
  // The first call only starts the clocks.
  const bool first = frameStart_ == 0;
  if (frameStart_ != 0 && now >= frameStart_) frame.frameNs = now - frameStart_;
  if (wallStart_ != 0 && wall >= wallStart_) frame.wallNs = wall - wallStart_;
  frameStart_ = now;
  wallStart_ = wall;
  frame.groupNs = pending_;
  pending_.fill(0);
  frame.sceneDeviceNs = Advance(Platform::D3D9::DeviceCpuNsOfThisThread(), sceneDeviceStart_);
  if (const auto* render = RenderThreadDevice()) {
    frame.renderNs = Advance(render->GetDeviceThreadCpuNs(), renderStart_);
    frame.renderDeviceNs = Advance(render->GetDeviceThreadDeviceCpuNs(), renderDeviceStart_);
  }
  frame.tasks = LastProfiledFrame();
  if (first) frame = Frame{};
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

}  // namespace Application::Scene::Actor::Map::Cut
