#include "Application/Scene/Actor/BenchmarkManagerActor.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "Application/Misc/TalmereSoundModule.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "platform/Kernel/Debug.h"

namespace Application::Scene::Actor {

BenchmarkManagerActor::BenchmarkManagerActor(std::uint32_t id, const BenchmarkActorServices& services,
                                             TalmereActorContainer* container, TalmereWorld* world)
    : UlkaActor(kActorName, static_cast<std::int32_t>(kEngineKind), container, id, world),
      services_(services) {
  SetEventSink(services_.events);
  samples_.reserve(kSampleReserve);
  const std::int32_t language = services_.language;
  // Any language but the four has the English logo.
  const std::int32_t logo = language >= 0 && language <= 3 ? language : 1;
  logoPath_ = Utf8String(kLogoPaths[logo]);
}

BenchmarkManagerActor::~BenchmarkManagerActor() {
  StopReadRecording(false);
  for (std::int32_t i = 0; i < kFontCount; ++i) {
    if (drawingFonts_[i] != nullptr) drawingFonts_[i]->Release();
    if (measuringFonts_[i] != nullptr) measuringFonts_[i]->Release();
  }
}

void BenchmarkManagerActor::Send(std::int32_t code, std::int32_t payload) {
  // Every event of the run steers the element (results, restart, fade, the
  // end): none may be lost to a busy queue.
  SendEvent(code, &payload, kPayloadSize, EventDelivery::kMustArrive);
  // The music lives in this world's sound module: the result screen's music
  // starts with the results and fades with the screen.
  Misc::TalmereSoundModule* music = GetWorld() != nullptr ? GetWorld()->GetSoundModule() : nullptr;
  if (music == nullptr) return;
  if (code == kShowResults) music->PlayMusic(static_cast<std::uint32_t>(payload), kResultMusicVolume, 0);
  if (code == kFadeOut) music->FadeOutMusic(payload);
}

void BenchmarkManagerActor::StopCut() {
  if (cutManager_ != nullptr) cutManager_->Control(CutManagerInterface::kControlStop);
}

void BenchmarkManagerActor::Report(const char* message) const {
  if (services_.report) {
    services_.report(message);
    return;
  }
  Platform::OutputDebugStringA(message);
  std::fputs(message, stderr);
}

std::string BenchmarkManagerActor::ResultLines() const {
  const auto list = [](const std::vector<std::int32_t>& values) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) text += (i > 0 ? "," : "") + std::to_string(values[i]);
    return text;
  };
  return "benchmark_score=" + std::to_string(static_cast<std::int32_t>(score_)) + "\n" +
         "benchmark_load_ms=" + std::to_string(LoadTimeMilliseconds()) + "\n" +
         "benchmark_maps=" + std::to_string(mapIndex_) + "\n" + "benchmark_map_frames=" + list(mapFrames_) +
         "\n" + "benchmark_map_load_ms=" + list(mapLoadMs_) + "\n" +
         "benchmark_results_shown=" + (resultsShown_ ? "1" : "0") + "\n" + ScreenTextLines() + ReadLines();
}

std::string BenchmarkManagerActor::ReadLines() const {
  std::string files;
  std::string bytes;
  std::string wall;
  std::string frames;
  std::string lines;
  bool any = false;
  for (std::size_t map = 0; map < mapReads_.size(); ++map) {
    std::uint64_t total = 0;
    for (const Yorb::File::ReadLog::Entry& entry : mapReads_[map]) {
      total += entry.bytes;
      lines += "benchmark_map_read=" + std::string(kMapNames[map]) + " " + std::to_string(entry.bytes) + " " +
               entry.path + "\n";
    }
    any = any || !mapReads_[map].empty();
    const char* comma = map > 0 ? "," : "";
    files += comma + std::to_string(mapReads_[map].size());
    bytes += comma + std::to_string(total);
    wall += comma + std::to_string(mapLoadWallMs_[map]);
    frames += comma + std::to_string(mapLoadFrames_[map]);
  }
  if (!any) return std::string();
  return "benchmark_map_read_files=" + files + "\nbenchmark_map_read_bytes=" + bytes +
         "\nbenchmark_map_load_wall_ms=" + wall + "\nbenchmark_map_load_frames=" + frames + "\n" + lines;
}

namespace {

std::int64_t MonotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void BenchmarkManagerActor::StartReadRecording() {
  Yorb::File::ReadLog::Start();
  recordingReads_ = true;
  loadStartNs_ = MonotonicNs();
  loadFrames_ = 0;
}

void BenchmarkManagerActor::StopReadRecording(bool keep) {
  if (!recordingReads_) return;
  recordingReads_ = false;
  std::vector<Yorb::File::ReadLog::Entry> reads = Yorb::File::ReadLog::Stop();
  if (!keep || mapIndex_ <= 0 || mapIndex_ > kMapCount) return;
  const auto map = static_cast<std::size_t>(mapIndex_ - 1);
  mapReads_[map] = std::move(reads);
  constexpr std::int64_t kNsPerMs = 1000000;
  mapLoadWallMs_[map] = static_cast<std::int32_t>((MonotonicNs() - loadStartNs_) / kNsPerMs);
  mapLoadFrames_[map] = loadFrames_;
}

std::string BenchmarkManagerActor::ScreenTextLines() const {
  if (!resultsShown_) return std::string();
  auto line = [](const Utf8String& text) {
    return "benchmark_screen_text=" + std::string(text.GetBuffer()) + "\n";
  };
  std::string lines = line(ResultScoreText()) + line(ResultLoadText()) + line(Utf8String(kWebAddress));
  if (services_.systemInfo != nullptr)
    for (const Misc::SystemInfoEntry& entry : *services_.systemInfo) lines += line(entry.text);
  return lines;
}

void BenchmarkManagerActor::ReportResults() const {
  const std::string lines = ResultLines();
  if (services_.results) {
    services_.results(lines);
    return;
  }
  const char* path = std::getenv("CORVANE_STATE_REPORT");
  if (path == nullptr || *path == '\0') return;
  std::ofstream out(path, std::ios::app);
  out << lines;
}

void BenchmarkManagerActor::GiveUp(const char* message) {
  StopReadRecording(false);
  Report(message);
  StopCut();
  running_ = false;
  state_ = BenchmarkState::kEnding;
  stopWait_ = 0.0f;
}

void BenchmarkManagerActor::OnReceiveEvent(std::int32_t code, const void* payload, std::uint32_t size) {
  std::int32_t value = 0;
  if (payload != nullptr && size >= sizeof value) std::memcpy(&value, payload, sizeof value);
  switch (code) {
    case kStart:
      started_ = true;
      loop_ = (value & kStartLoopBit) != 0;
      randomPreset_ = (value & kStartRandomPresetBit) != 0;
      break;
    case kAbort:
      abort_ = true;
      break;
    case kKeyPressed:
      keyPressed_ = true;
      break;
    case kClicked:
      clicked_ = true;
      break;
    case kEndRequest:
      if (state_ == BenchmarkState::kEnding || state_ == BenchmarkState::kDone) break;
      if (cutManager_ != nullptr && cutManager_->IsPlaying()) StopCut();
      StopReadRecording(false);
      state_ = BenchmarkState::kEnding;
      stopWait_ = 0.0f;
      break;
    default:
      break;
  }
}

void BenchmarkManagerActor::BenchmarkTick(float x) {
  const bool abortable = state_ == BenchmarkState::kWaitResources || state_ == BenchmarkState::kLoadMap ||
                         state_ == BenchmarkState::kLoading || state_ == BenchmarkState::kRunning;
  if (abortable && abort_) {
    StopReadRecording(false);
    StopCut();
    state_ = BenchmarkState::kEnding;
    stopWait_ = 0.0f;
  } else {
    switch (state_) {
      case BenchmarkState::kWaitResources:
        TickWaitResources(x);
        break;
      case BenchmarkState::kLoadMap:
        TickLoadMap(x);
        break;
      case BenchmarkState::kLoading:
        TickLoading(x);
        break;
      case BenchmarkState::kRunning:
        TickRunning(x);
        break;
      case BenchmarkState::kResults:
        TickResults(x);
        break;
      case BenchmarkState::kEnding:
        TickEnding(x);
        break;
      case BenchmarkState::kDone:
        break;
    }
  }
  // An input event acts only on the tick that follows its arrival.
  abort_ = false;
  keyPressed_ = false;
  clicked_ = false;
}

void BenchmarkManagerActor::TickWaitResources(float x) {
  if (!started_) return;
  if (!AreResourcesReady()) {
    // A font or texture that never loads would hold the run here for good:
    // after the limit the run goes on without it (it is simply not drawn).
    resourceWait_ += x;
    if (resourceWait_ <= kResourceWaitLimit) return;
    if (!resourceWaitReported_) {
      Report("Benchmark: the result-screen fonts or textures did not load; going on without them.\n");
      resourceWaitReported_ = true;
    }
  }
  resourceWait_ = 0.0f;
  state_ = BenchmarkState::kLoadMap;
  started_ = false;
}

void BenchmarkManagerActor::TickLoadMap(float x) {
  if (mapIndex_ >= kMapCount) {
    postRunTimer_ += x;
    if (postRunTimer_ > kPostRunPause) {
      state_ = BenchmarkState::kResults;
      resultsShown_ = true;
      fadingIn_ = true;
      Send(kShowResults, static_cast<std::int32_t>(kResultMusicId));
      postRunTimer_ = 0.0f;
    }
    return;
  }
  bool accepted = false;
  if (cutManager_ != nullptr) {
    cutManager_->SetBlockCount(0);
    accepted = cutManager_->RequestCut(CutRequest::ForName(kMapNames[mapIndex_]));
  }
  if (!accepted) {
    // Tried again every tick; a cut manager that never takes the map ends
    // the run after the limit instead of waiting for ever.
    refusedTime_ += x;
    if (refusedTime_ > kCutRequestLimit) {
      char message[128];
      std::snprintf(message, sizeof message,
                    "Benchmark: the cut scene %s could not be started; ending the run.\n",
                    kMapNames[mapIndex_]);
      refusedTime_ = 0.0f;
      GiveUp(message);
    }
    return;
  }
  refusedTime_ = 0.0f;
  mapLoadTime_ = 0.0f;
  mapLoadStartMs_ = LoadTimeMilliseconds();
  StartReadRecording();
  // The count was set to 0 above: what the last map's loading saw must not
  // hide a rise on the first tick of this one.
  loaderCountSeen_ = 0;
  ++mapIndex_;
  state_ = BenchmarkState::kLoading;
}

void BenchmarkManagerActor::TickLoading(float x) {
  ++loadFrames_;
  const std::int32_t blocks = cutManager_ != nullptr ? cutManager_->GetBlockCount() : 0;
  if (blocks > 0 && loaderCountSeen_ == 0) {
    state_ = BenchmarkState::kRunning;
    StopReadRecording(true);
    if (mapIndex_ > 0 && mapIndex_ <= kMapCount)
      // Read off the whole loading time, not the map's own sum of the same
      // ticks: two single-precision sums part by rounding, and the maps'
      // figures could then add up to more than the whole.
      mapLoadMs_[static_cast<std::size_t>(mapIndex_ - 1)] = LoadTimeMilliseconds() - mapLoadStartMs_;
  } else if (blocks == 0 && cutManager_ != nullptr && !cutManager_->IsPlaying()) {
    // The cut ended before its first block (no file, or data that builds no
    // cut): nothing will load, so waiting out the limit would only stall.
    char message[128];
    std::snprintf(message, sizeof message,
                  "Benchmark: the cut scene %s ended before it started; ending the run.\n",
                  kMapNames[mapIndex_ > 0 ? mapIndex_ - 1 : 0]);
    GiveUp(message);
    return;
  } else {
    loadTime_ += x;
    // A cut scene that never enters its first block (a missing or broken
    // file) ends the run after the limit.
    mapLoadTime_ += x;
    if (mapLoadTime_ > kLoadingLimit) {
      char message[128];
      std::snprintf(message, sizeof message,
                    "Benchmark: the cut scene %s did not finish loading; ending the run.\n",
                    kMapNames[mapIndex_ > 0 ? mapIndex_ - 1 : 0]);
      mapLoadTime_ = 0.0f;
      loaderCountSeen_ = blocks;
      GiveUp(message);
      return;
    }
  }
  loaderCountSeen_ = blocks;
}

float BenchmarkManagerActor::ScoreOfTick(float x) {
  // 0.18 per frame drawn, up to rounding; a zero delta takes the limit of
  // the formula rather than 0 / 0.
  if (!(x > 0.0f)) return 0.18f;
  const double perSecond = static_cast<float>(30.0 / static_cast<double>(x));
  return static_cast<float>(perSecond / 5.0 * (static_cast<double>(x) * 30.0 / 1000.0));
}

void BenchmarkManagerActor::TickRunning(float x) {
  warmUpTimer_ += x;
  if (warmUpTimer_ <= kWarmUp) return;
  running_ = true;
  samples_.push_back(x);
  if (mapIndex_ > 0 && mapIndex_ <= kMapCount) ++mapFrames_[static_cast<std::size_t>(mapIndex_ - 1)];
  score_ += ScoreOfTick(x);
  if (cutManager_ != nullptr && cutManager_->IsPlaying()) return;
  if (randomPreset_) {
    Send(kRestart, 0);
    state_ = BenchmarkState::kWaitResources;
  } else {
    state_ = BenchmarkState::kLoadMap;
  }
  warmUpTimer_ = 0.0f;
  running_ = false;
}

void BenchmarkManagerActor::TickResults(float x) {
  const double step = static_cast<double>(x) / 30.0;
  if (fadingIn_) {
    alpha_ = static_cast<float>(static_cast<double>(alpha_) + step);
    if (alpha_ >= 1.0f) {
      alpha_ = 1.0f;
      fadingIn_ = false;
    }
    return;
  }
  if (fadingOut_) {
    alpha_ = static_cast<float>(static_cast<double>(alpha_) - step);
    if (alpha_ > 0.0f) return;
    if (loop_) {
      // Each round's figures are reported before they are zeroed.
      ReportResults();
      mapFrames_.assign(kMapCount, 0);
      mapLoadMs_.assign(kMapCount, 0);
      mapReads_.assign(kMapCount, {});
      mapLoadWallMs_.assign(kMapCount, 0);
      mapLoadFrames_.assign(kMapCount, 0);
      resultsShown_ = false;
      loadTime_ = 0.0f;
      score_ = 0.0f;
      samples_.clear();
      mapIndex_ = 0;
      started_ = false;
      state_ = BenchmarkState::kWaitResources;
      Send(kRestart, 0);
    } else {
      state_ = BenchmarkState::kEnding;
      stopWait_ = 0.0f;
    }
    fadingOut_ = false;
    alpha_ = 0.0f;
    return;
  }
  if (abort_) {
    loop_ = false;
    fadingOut_ = true;
    Send(kFadeOut, kMusicFadeValue);
  } else if (keyPressed_ || clicked_) {
    fadingOut_ = true;
    Send(kFadeOut, kMusicFadeValue);
  } else if (loop_ || !services_.inputDevices) {
    resultsTimer_ += x;
    if (resultsTimer_ >= (loop_ ? kLoopResultTime : kResultTimeWithoutInput)) {
      fadingOut_ = true;
      Send(kFadeOut, kMusicFadeValue);
      resultsTimer_ = 0.0f;
    }
  }
}

void BenchmarkManagerActor::TickEnding(float x) {
  if (cutManager_ != nullptr && cutManager_->IsPlaying()) {
    // A cut manager that does not stop would keep the program from ending.
    stopWait_ += x;
    if (stopWait_ <= kStopWaitLimit) return;
    Report("Benchmark: the cut scene did not stop; ending all the same.\n");
  }
  ReportResults();
  Send(kFinished, 0);
  state_ = BenchmarkState::kDone;
}

}  // namespace Application::Scene::Actor
