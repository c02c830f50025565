#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "src/Math/Matrix.h"
#include "src/Vfx/Common/Camera/BaseCamera.h"
#include "src/Vfx/Vek/Debug/CategoryObject.h"
#include "src/Vfx/Vek/Debug/DebugDraw.h"
#include "src/Vfx/Vek/Debug/DebugPageList.h"
#include "src/Vfx/Vek/Debug/DebugScene.h"
#include "src/Vfx/Vek/Debug/TextCursor.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {

namespace Player {
class VeffbinPlayer;
}

// Peak-hold timing entry: the peak stays 30 samples after the last higher
// value, then drops to 0 and is taken again by the next value.
struct TimingEntry {
  static constexpr std::int32_t kHold = 30;
  std::uint64_t value = 0;
  std::uint64_t peak = 0;
  std::int32_t countdown = kHold;
  void Sample(std::uint64_t next);
};
struct TimingGroup {
  static constexpr int kEntries = 9;
  static constexpr int kTotal = 6;
  static constexpr int kDraw = 7;
  static constexpr int kGpu = 8;
  std::array<TimingEntry, kEntries> entries{};
  void ResetCountdowns();
  // Entries 0-5 and 7 from the slots, entry 6 their sum (current and peak
  // summed separately).
  void SampleSlots(const std::array<std::uint64_t, 6>& slots, std::uint64_t draw, std::uint64_t gpu);
};

// What the frame statistics hand the overlay each frame.
struct FrameTimings {
  std::array<std::uint64_t, 6> frameSlots{};
  std::uint64_t frameDraw = 0, frameGpu = 0;
  std::array<std::uint64_t, 6> effectSlots{};
  std::uint64_t effectDraw = 0, effectGpu = 0;
  std::uint64_t unitDraw = 0, unitGpu = 0;
  std::uint64_t controlDraw = 0, controlGpu = 0;
};

// The developer overlay of the effects engine, driven from the debug pad
// record: pages of text, effect, unit and control selection, hiding and
// solo, and a sphere camera orbiting the scene.
class StateManager final : public IDebugEffectListener {
 public:
  static constexpr std::int32_t kPageCount = 12;
  static constexpr std::int32_t kHiddenPage = 11;
  static constexpr std::int32_t kWarningPage = 10;
  static constexpr std::uint8_t kEffectDrawOff = 0x01;
  static constexpr std::uint8_t kFrameworkReady = 0x02;
  static constexpr std::uint8_t kControlHighlightOnly = 0x04;
  static constexpr float kMinRadius = 1.0f;
  static constexpr float kElevationLimit = 89.9f;
  static constexpr std::uint8_t kMaxRestraint = 4;
  // Memory category of the camera, text cursor and page list.
  static constexpr std::int32_t kMemoryCategory = 56;
  enum Slot { kEffect = 0, kUnit = 1, kControl = 2, kGroup = 3 };

  StateManager(IPadRecord* pad, IDebugRenderCamera* renderCamera, const ILogLines* log, ITextOutput* text);
  ~StateManager() override;
  StateManager(const StateManager&) = delete;
  StateManager& operator=(const StateManager&) = delete;

  void SetContext(IDebugContext* context) { context_ = context; }
  void SetPlayer(Player::VeffbinPlayer* player) { player_ = player; }
  // The manager's frame-statistics switch, set and cleared with the overlay
  // (and cleared when the overlay goes).
  void SetStatisticsSwitch(std::function<void(bool)> statisticsSwitch) {
    statisticsSwitch_ = std::move(statisticsSwitch);
  }
  // Where the selection goes as the frame statistics' watched effect, unit
  // and control: told whenever one of the three changes (null: none), and
  // told nulls when the overlay goes.
  using WatchSink = std::function<void(IDebugEffect*, IDebugUnit*, IDebugControl*)>;
  void SetWatchSink(WatchSink sink) { watchSink_ = std::move(sink); }
  bool IsEnabled() const { return enabled_ != 0; }
  void Enable();
  void Disable();
  bool IsEffectDrawEnabled() const { return (flags_ & kEffectDrawOff) == 0; }
  void SetFrameworkReady(bool ready);
  // Restricts the unit highlight to the selected control.
  void SetControlHighlightOnly(bool only);
  bool IsUnitHighlighted(const IDebugUnit* unit, const IDebugControl* control) const;
  const Math::Matrix* GetDebugView() const { return camera_ ? camera_->GetView() : nullptr; }
  const Math::Matrix* GetDebugProjection() const { return camera_ ? camera_->GetProjection() : nullptr; }

  void Update();
  void SampleStatistics(const FrameTimings& timings);
  void Draw2D();
  // The selected effect's box in the blinking colour; while square is held,
  // a marker at the camera target.
  void Draw3D(IDebugRenderCore& core);
  static Math::Vector HighlightColour(std::int32_t frameCounter);
  void Solo(IDebugEffect* effect);
  void PlayAll();

  void OnEffectReleased(IDebugEffect* effect) override;

  // Speed of a step for a button held `heldFrames` frames.
  static float StepSpeed(float base, std::int32_t heldFrames);

  std::int32_t page() const { return page_; }
  std::int32_t frameCounter() const { return frameCounter_; }
  std::int32_t shownIndex(Slot slot) const { return shownIndex_[slot]; }
  std::int32_t count(Slot slot) const { return count_[slot]; }
  IDebugEffect* selectedEffect() const { return selectedEffect_; }
  IDebugUnit* selectedUnit() const { return selectedUnit_; }
  IDebugControl* selectedControl() const { return selectedControl_; }
  IDebugEffect* selectedGroup() const { return selectedGroup_; }
  bool cameraActive() const { return cameraActive_ != 0; }
  const Common::Camera::SphereCamera* camera() const { return camera_.get(); }
  std::uint8_t restraint() const { return restraint_; }
  const DebugPageList* pageList() const { return pageList_.get(); }
  const TimingGroup& timing(int group) const { return timings_[static_cast<std::size_t>(group)]; }
  std::int32_t effectSizeMax() const { return effectSizeMax_; }
  IDebugEffect* wantedEffect() const { return wantedEffect_; }
  IDebugEffect* watchedEffect() const { return watchedEffect_; }
  IDebugUnit* wantedUnit() const { return wantedUnit_; }
  IDebugControl* wantedControl() const { return wantedControl_; }
  float angleStep() const { return angleStep_; }
  float targetStep() const { return targetStep_; }
  float distanceStep() const { return distanceStep_; }
  std::uint64_t framePeriod() const { return framePeriod_; }
  std::uint64_t frameAverage() const { return frameAverage_; }
  const std::vector<IDebugEffect*>& listenedEffects() const { return listened_; }

 private:
  void HandleInput();
  void RefreshSelection();
  void HandleCameraToggle();
  void ApplyCamera();
  void SelectNext(std::int32_t page);
  void SelectPrevious(std::int32_t page);
  void StepIndex(Slot slot, bool next);
  void MoveCamera(bool byTarget);
  float Speed(float base, int button) const;
  std::int32_t DrawPage();
  // Tells the watch sink the selection when it differs from what it was
  // told last.
  void HandWatched();

  std::function<void(bool)> statisticsSwitch_;
  WatchSink watchSink_;
  IDebugEffect* handedEffect_ = nullptr;
  IDebugUnit* handedUnit_ = nullptr;
  IDebugControl* handedControl_ = nullptr;
  IPadRecord* pad_;
  IDebugRenderCamera* renderCamera_;
  ITextOutput* text_;
  std::uint8_t enabled_ = 0;
  std::uint8_t flags_ = kFrameworkReady;
  std::int32_t frameCounter_ = 0;
  IDebugContext* context_ = nullptr;
  Player::VeffbinPlayer* player_ = nullptr;
  std::int32_t page_ = 0;
  std::int32_t textX_ = 32;
  std::int32_t textY_ = 352;
  std::array<std::int32_t, 4> shownIndex_{};
  std::array<std::int32_t, 4> wantedIndex_{};
  std::array<std::int32_t, 4> count_{};
  IDebugEffect* selectedEffect_ = nullptr;
  IDebugEffect* wantedEffect_ = nullptr;
  IDebugEffect* watchedEffect_ = nullptr;
  IDebugUnit* selectedUnit_ = nullptr;
  IDebugUnit* wantedUnit_ = nullptr;
  IDebugUnit* lastUnit_ = nullptr;
  IDebugControl* selectedControl_ = nullptr;
  IDebugControl* wantedControl_ = nullptr;
  IDebugControl* lastControl_ = nullptr;
  IDebugEffect* selectedGroup_ = nullptr;
  float angleStep_ = 3.0f;
  float targetStep_ = 0.05f;
  float distanceStep_ = 0.5f;
  std::unique_ptr<Common::Camera::SphereCamera> camera_;
  std::uint8_t cameraActive_ = 0;
  CategoryPtr<TextCursor> textCursor_;
  std::int32_t effectSize_ = 0;
  std::int32_t effectSizeMax_ = 0;
  std::uint64_t framePeriod_ = 16666;
  std::uint64_t frameAverage_ = 16666;
  CategoryPtr<DebugPageList> pageList_;
  std::uint8_t restraint_ = kMaxRestraint;
  Math::Matrix savedView_{};
  Math::Matrix savedProjection_{};
  std::vector<IDebugEffect*> listened_;
  std::array<TimingGroup, 4> timings_{};
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
