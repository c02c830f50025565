#pragma once

// The scene-thread half of the benchmark run, where the benchmark is
// measured. It plays the four benchmark maps in turn through the cut manager,
// adds up the time spent loading each, samples every frame of the cut scenes
// after a warm-up of three seconds, keeps the score and runs the result
// screen with its fade in, loop timer and fade out. It talks to the
// main-thread element only through the events of BenchmarkManagerCommand.
//
// Times are frame units of 1/30 second. The drawing side (result-screen
// textures and fonts, the overlays drawn every frame) is in
// BenchmarkResultScreen.cpp.
//
// Waits on data that may never come are bounded here: the result-screen
// resources, a cut manager that keeps refusing a map, a map whose cut scene
// never enters its first block, and a cut manager that does not stop. Each
// gives up after its limit with one message and ends the run (or, for the
// result-screen resources, goes on without them). Escape ends every one of
// them at once.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Application/Misc/BenchmarkCommand.h"
#include "Application/Misc/SystemInfo.h"
#include "Application/Scene/Actor/ActorEventSink.h"
#include "Application/Scene/Actor/BenchmarkFontSource.h"
#include "Application/Scene/Actor/CutManagerInterface.h"
#include "Application/Scene/Actor/UlkaActor.h"
#include "Component/source/Draw/VertexBatch.h"
#include "src/Common/FrameTicks.h"
#include "yorb/File/ReadLog.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Draw {
class TextureManager;
}

namespace Application::Scene::Actor {

using Yorb::Misc::Utf8String;

enum class BenchmarkState : std::int32_t {
  kWaitResources = 0,
  kLoadMap = 1,
  kLoading = 2,
  kRunning = 3,
  kResults = 4,
  kEnding = 5,
  kDone = 6,
};

// What the actor is created with: the scene's services it uses. Null
// services are skipped (no textures, no fonts, no events).
struct BenchmarkActorServices {
  CutManagerInterface* cutManager = nullptr;
  ActorEventSink* events = nullptr;
  Component::Draw::TextureManager* textures = nullptr;
  BenchmarkFontSource* fonts = nullptr;
  // Filled on the main thread before the scene thread starts; read here.
  Misc::SystemInfoList* systemInfo = nullptr;
  // The language (0-3) that picks the logo.
  std::int32_t language = 1;
  // The root the texture paths are relative to (for the existence tests).
  Utf8String dataRoot;
  // The back buffer's size; the engine's current display when not set.
  std::function<std::uint32_t()> displayWidth;
  std::function<std::uint32_t()> displayHeight;
  // A text of the program's string table; the embedded table when not set.
  std::function<Utf8String(std::int32_t id)> stringTableText;
  // Where the messages of the bounded waits go; the debugger output and the
  // standard error when not set.
  std::function<void(const char* message)> report;
  // Where the run's figures go when it ends ("key=value" lines: score,
  // loading time, maps played, frames counted per map); appended to the file
  // named by CORVANE_STATE_REPORT when not set.
  std::function<void(const std::string& lines)> results;
  // Whether a key or a click can reach the actor. Without input devices the
  // result screen, which waits for one, leaves by itself after
  // kResultTimeWithoutInput, so an unattended run ends.
  bool inputDevices = false;
};

class BenchmarkManagerActor : public UlkaActor, public Misc::BenchmarkManagerCommand {
 public:
  static constexpr std::int32_t kMapCount = 4;
  static constexpr const char* kMapNames[kMapCount] = {"man0l000", "man0l010", "man0l020", "man0l030"};
  static constexpr std::size_t kSampleReserve = 10000;
  // The engine actor kind the actor hands its base.
  static constexpr std::uint32_t kEngineKind = 0xC0000006;

  // Frame units (30 a second).
  static constexpr float kUnitsPerSecond =
      static_cast<float>(YORB::Ulka::Engine::Common::kMotionFramesPerSecond);
  static constexpr float kWarmUp = 90.0f;
  static constexpr float kPostRunPause = 90.0f;
  static constexpr float kLoopResultTime = 900.0f;
  static constexpr float kResultTimeWithoutInput = 300.0f;  // 10 s
  // The added limits on waits for data that may never come.
  static constexpr float kResourceWaitLimit = 600.0f;  // 20 s for fonts and result textures
  static constexpr float kCutRequestLimit = 900.0f;    // 30 s of refused requests for one map
  static constexpr float kLoadingLimit = 18000.0f;     // 10 minutes of loading one map
  static constexpr float kStopWaitLimit = 300.0f;      // 10 s for the cut manager to stop

  // Result-screen layout and fonts.
  static constexpr std::int32_t kFontCount = 5;
  static constexpr std::int32_t kFontSizes[kFontCount] = {20, 13, 25, 15, 15};
  static constexpr std::int32_t kFontScore = 0;
  static constexpr std::int32_t kFontNotice = 1;
  static constexpr std::int32_t kFontResultScore = 2;
  static constexpr std::int32_t kFontWebAddress = 3;
  static constexpr std::int32_t kFontSystemInfo = 4;
  static constexpr std::int32_t kGraphSamples = 501;
  static constexpr float kGraphLeft = 15.0f;
  static constexpr float kGraphRight = 515.0f;
  static constexpr float kGraphHeight = 150.0f;
  static constexpr float kGraphBaseFromBottom = 179.0f;
  static constexpr std::int32_t kTextNotice = 125;
  static constexpr std::int32_t kTextScore = 126;
  static constexpr std::int32_t kTextLoadTime = 131;
  static constexpr std::int32_t kTextMilliseconds = 133;
  static constexpr const char kWebAddress[] = "www.corvane-benchmark.example";
  static constexpr const char* kLogoPaths[4] = {"\\data\\x0\\5e", "\\data\\\\x0\\5e", "\\data\\\\x0\\14",
                                                "\\data\\\\x0\\32"};
  static constexpr const char kBackgroundPathNarrow[] = "\\data\\\\x0\\3a";
  static constexpr const char kBackgroundPathWide[] = "\\data\\\\x0\\73";
  static constexpr std::uint32_t kWideDisplay = 1920;
  static constexpr const char kBadgePath[] = "\\data\\\\x0\\f1";

  static constexpr Component::Draw::Colour kWhite{1.0f, 1.0f, 1.0f, 1.0f};
  static constexpr Component::Draw::Colour kGraphLine{0.0f, 0.5f, 1.0f, 1.0f};
  static constexpr Component::Draw::Colour kGraphFrame{0.3568f, 0.3568f, 0.3568f, 1.0f};
  static constexpr float kScoreRed = 0.3764706f;
  static constexpr float kScoreGreen = 0.8862745f;
  static constexpr float kScoreBlue = 0.9607843f;

  static constexpr const char* kActorName = "BenchmarkManagerActor";
  static constexpr float kResultMusicVolume = 1.0f;

  // Container and world: where the actor lives (none for a bare actor).
  BenchmarkManagerActor(std::uint32_t id, const BenchmarkActorServices& services,
                        TalmereActorContainer* container = nullptr, TalmereWorld* world = nullptr);
  ~BenchmarkManagerActor() override;
  BenchmarkManagerActor(const BenchmarkManagerActor&) = delete;
  BenchmarkManagerActor& operator=(const BenchmarkManagerActor&) = delete;

  // After construction: prepares the result-screen textures and fonts.
  void OnCreate() override;
  // Once per scene frame with the frame delta in frame units.
  void Update(YORB::Ulka::Engine::Common::FrameTicks elapsed) override {
    BenchmarkTick(FrameUnitsOf(elapsed));
  }
  void BenchmarkTick(float x);
  // An event from the element.
  void OnReceiveEvent(std::int32_t code, const void* payload, std::uint32_t size) override;
  // The draw pass, once per frame.
  void OnDraw() override;

  // Drawing pieces (public for tests).
  void DrawBenchmarkFrame();
  void DrawRunningOverlay();
  void DrawFrameGraph();
  void DrawResultScreen();
  bool AreResourcesReady();
  void DrawBenchmarkText(const Utf8String& text, float x, float y, const Component::Draw::Colour& colour,
                         std::int32_t font);
  std::int32_t MeasureBenchmarkText(const Misc::SystemInfoEntry& entry, std::int32_t font);
  float GraphBaseY() const;
  std::uint32_t DisplayWidth() const;
  std::uint32_t DisplayHeight() const;
  // The loading time in whole milliseconds.
  std::int32_t LoadTimeMilliseconds() const;
  static std::int32_t UnitsToMilliseconds(float units);
  // The score a counted tick of x frame units adds.
  static float ScoreOfTick(float x);

  BenchmarkState GetState() const { return state_; }
  float GetScore() const { return score_; }
  float GetLoadTime() const { return loadTime_; }
  float GetAlpha() const { return alpha_; }
  std::int32_t GetMapIndex() const { return mapIndex_; }
  const std::vector<float>& GetSamples() const { return samples_; }
  // Frames counted (after the warm-up) in each map of the current round.
  const std::vector<std::int32_t>& GetMapFrames() const { return mapFrames_; }
  // Each map's loading time in the current round, in milliseconds: from its
  // cut scene's start to its first block (0 for a map not loaded yet).
  const std::vector<std::int32_t>& GetMapLoadMilliseconds() const { return mapLoadMs_; }
  // The "key=value" lines the run's end reports; after a shown result screen
  // they end with each text it drew ("benchmark_screen_text=", score and
  // loading time, web address, machine description lines), so a screenshot
  // can be checked against them.
  std::string ResultLines() const;
  // The files each map's load read, from its cut scene's start to its first
  // block (every file reader of the program reports to `Yorb::File::ReadLog`,
  // which records only while a map loads): per map the files in the order
  // first read with the bytes read of each, and the load's monotonic-clock
  // time beside the frame-tick figure. Empty until a map has loaded.
  const std::vector<std::vector<Yorb::File::ReadLog::Entry>>& GetMapReads() const { return mapReads_; }
  const std::vector<std::int32_t>& GetMapLoadWallMilliseconds() const { return mapLoadWallMs_; }
  // The frames (ticks) each map's load spanned.
  const std::vector<std::int32_t>& GetMapLoadFrames() const { return mapLoadFrames_; }
  // "benchmark_map_read_files=", "_read_bytes=", "_load_wall_ms=", "_load_frames=" (one value a
  // map) and one "benchmark_map_read=<map> <bytes> <path>" line a file; empty
  // while no map's load read a file.
  std::string ReadLines() const;
  std::string ScreenTextLines() const;
  // The result screen's score and loading-time lines.
  Utf8String ResultScoreText() const;
  Utf8String ResultLoadText() const;
  bool IsRunning() const { return running_; }
  bool IsLoop() const { return loop_; }
  bool IsFadingIn() const { return fadingIn_; }
  bool IsFadingOut() const { return fadingOut_; }
  // The result screen is shown in full between its fades over a background
  // that covers the display: nothing it shows changes from frame to frame.
  bool IsResultScreenStill() const;
  // On the result screen between its fades: the milliseconds until its own
  // timer starts the fade-out (0 once due, or while an input event waits for
  // the next tick: one frame unit then), kNoTimedChange when only input ends
  // it. kNoTimedChange in every other state, which does not hold still.
  static constexpr std::uint32_t kNoTimedChange = 0xFFFFFFFFu;
  std::uint32_t ResultScreenUnchangedMs() const;
  const Utf8String& GetLogoPath() const { return logoPath_; }
  const Utf8String& GetBackgroundPath() const { return backgroundPath_; }
  bool IsLogoPresent() const { return logoPresent_; }
  bool IsBackgroundPresent() const { return backgroundPresent_; }
  bool IsBadgePresent() const { return badgePresent_; }

 private:
  void TickWaitResources(float x);
  void TickLoadMap(float x);
  void TickLoading(float x);
  void TickRunning(float x);
  void TickResults(float x);
  void TickEnding(float x);
  void Send(std::int32_t code, std::int32_t payload);
  void StopCut();
  // Ends the run after a wait that gave up.
  void GiveUp(const char* message);
  void ReportResults() const;
  void StartReadRecording();
  void StopReadRecording(bool keep);
  void Report(const char* message) const;
  bool FileExists(const char* path) const;
  Utf8String Text(std::int32_t id) const;
  const Component::Draw::TextureObject* FindTexture(const Utf8String& path) const;
  void DrawTextureAt(const Component::Draw::TextureObject* texture, float x, float y,
                     const Component::Draw::Colour& colour);

  BenchmarkActorServices services_;
  std::vector<float> samples_;
  std::vector<std::int32_t> mapFrames_ = std::vector<std::int32_t>(kMapCount, 0);
  std::vector<std::int32_t> mapLoadMs_ = std::vector<std::int32_t>(kMapCount, 0);
  std::vector<std::vector<Yorb::File::ReadLog::Entry>> mapReads_ =
      std::vector<std::vector<Yorb::File::ReadLog::Entry>>(kMapCount);
  std::vector<std::int32_t> mapLoadWallMs_ = std::vector<std::int32_t>(kMapCount, 0);
  std::vector<std::int32_t> mapLoadFrames_ = std::vector<std::int32_t>(kMapCount, 0);
  std::int32_t loadFrames_ = 0;
  // The monotonic clock's reading when the current map's load began, in ns.
  std::int64_t loadStartNs_ = 0;
  bool recordingReads_ = false;
  bool resultsShown_ = false;
  float loadTime_ = 0.0f;
  float score_ = 0.0f;
  std::int32_t loaderCountSeen_ = 0;
  CutManagerInterface* cutManager_ = nullptr;
  Component::Font::FontDrawInterface* drawingFonts_[kFontCount] = {};
  Component::Font::FontInterface* measuringFonts_[kFontCount] = {};
  Utf8String logoPath_;
  Utf8String backgroundPath_;
  BenchmarkState state_ = BenchmarkState::kWaitResources;
  std::int32_t mapIndex_ = 0;
  float alpha_ = 0.0f;
  bool started_ = false;
  bool loop_ = false;
  bool running_ = false;
  bool randomPreset_ = false;
  bool fadingIn_ = false;
  bool fadingOut_ = false;
  bool logoPresent_ = false;
  bool backgroundPresent_ = false;
  bool badgePresent_ = false;
  bool abort_ = false;
  bool keyPressed_ = false;
  bool clicked_ = false;
  // Kept across ticks for the whole life of the actor.
  float warmUpTimer_ = 0.0f;
  float postRunTimer_ = 0.0f;
  float resultsTimer_ = 0.0f;
  // The bounded waits.
  float resourceWait_ = 0.0f;
  bool resourceWaitReported_ = false;
  float refusedTime_ = 0.0f;
  float mapLoadTime_ = 0.0f;
  // The whole loading time when the current map's loading began.
  std::int32_t mapLoadStartMs_ = 0;
  float stopWait_ = 0.0f;
};

}  // namespace Application::Scene::Actor
