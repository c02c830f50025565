#include "src/Vfx/Vek/Debug/StateManager.h"

#include <algorithm>
#include <cstdio>

#include "src/Vfx/Common/Memory/MemoryMap.h"
#include "src/Vfx/Vek/Debug/Dumps.h"
#include "src/Vfx/Vek/Debug/VeffbinPlayer.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {
namespace {

constexpr std::int32_t kSlowFrames = 16;
constexpr std::int32_t kFastFrames = 80;
constexpr float kAcceleration = 0.125f;
constexpr float kMaxExtraSpeed = 8.0f;
constexpr float kTargetScale = 10.0f;
constexpr std::int32_t kMenuX = 32, kMenuY = 656;
constexpr std::int32_t kStatsX = 48, kFrameStatsY = 672, kEffectStatsY = 688;

constexpr char kMenu[] =
    "vfx StateManager(L1 + u,d,l,r), toggle camera(cross*2), eye(cross + u,d,L1,R1), "
    "regard(square + u,d,l,r,L1,R1), distance(cross + l,r), change effect(cross + L2,R2), allstop(sel + "
    "start)";
constexpr char kMenuCamera[] =
    "vfx StateManager(L1 + u,d,l,r),                       , eye(cross + u,d,L1,R1), "
    "regard(square + u,d,l,r,L1,R1), distance(cross + l,r), change effect(cross + L2,R2), allstop(sel + "
    "start)";
constexpr char kMenuCameraOverlay[] = "                                toggle camera(cross*2)";

}  // namespace

void TimingEntry::Sample(std::uint64_t next) {
  value = next;
  if (next > peak) {
    peak = next;
    countdown = kHold;
  } else if (--countdown < 0) {
    peak = 0;
    countdown = kHold;
  }
}

void TimingGroup::ResetCountdowns() {
  for (TimingEntry& entry : entries) entry.countdown = TimingEntry::kHold;
}

void TimingGroup::SampleSlots(const std::array<std::uint64_t, 6>& slots, std::uint64_t draw,
                              std::uint64_t gpu) {
  for (std::size_t i = 0; i < slots.size(); ++i) entries[i].Sample(slots[i]);
  entries[kDraw].Sample(draw);
  entries[kGpu].Sample(gpu);
  TimingEntry& total = entries[kTotal];
  total.value = entries[kDraw].value;
  total.peak = entries[kDraw].peak;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    total.value += entries[i].value;
    total.peak += entries[i].peak;
  }
}

StateManager::StateManager(IPadRecord* pad, IDebugRenderCamera* renderCamera, const ILogLines* log,
                           ITextOutput* text)
    : pad_(pad), renderCamera_(renderCamera), text_(text) {
  // A member whose block cannot be had stays null.
  camera_.reset(new (kMemoryCategory) Common::Camera::SphereCamera());
  textCursor_ = MakeInCategory<TextCursor>(kMemoryCategory, text);
  pageList_ = MakeInCategory<DebugPageList>(kMemoryCategory, log);
  if (pageList_) pageList_->SetKind(kMaxRestraint);
  for (TimingEntry& entry : timings_[0].entries) entry.countdown = 0;
}

StateManager::~StateManager() {
  if (statisticsSwitch_) statisticsSwitch_(false);
  if (watchSink_ && (handedEffect_ != nullptr || handedUnit_ != nullptr || handedControl_ != nullptr))
    watchSink_(nullptr, nullptr, nullptr);
  for (IDebugEffect* effect : listened_) effect->RemoveListener(this);
}

void StateManager::Enable() {
  enabled_ = 1;
  if (statisticsSwitch_) statisticsSwitch_(true);
}

void StateManager::Disable() {
  enabled_ = 0;
  if (statisticsSwitch_) statisticsSwitch_(false);
}

void StateManager::SetFrameworkReady(bool ready) {
  flags_ = ready ? static_cast<std::uint8_t>(flags_ | kFrameworkReady)
                 : static_cast<std::uint8_t>(flags_ & ~kFrameworkReady);
}

void StateManager::SetControlHighlightOnly(bool only) {
  flags_ = only ? static_cast<std::uint8_t>(flags_ | kControlHighlightOnly)
                : static_cast<std::uint8_t>(flags_ & ~kControlHighlightOnly);
}

bool StateManager::IsUnitHighlighted(const IDebugUnit* unit, const IDebugControl* control) const {
  if (unit == nullptr || unit != selectedUnit_) return false;
  return (flags_ & kControlHighlightOnly) == 0 || control == selectedControl_;
}

float StateManager::StepSpeed(float base, std::int32_t heldFrames) {
  if (heldFrames < kSlowFrames) return base;
  if (heldFrames <= kFastFrames) return base + static_cast<float>(heldFrames - kSlowFrames) * kAcceleration;
  return base + kMaxExtraSpeed;
}

float StateManager::Speed(float base, int button) const {
  return StepSpeed(base, pad_->GetHeldFrames(button));
}

void StateManager::Update() {
  if (enabled_ == 0 || context_ == nullptr || pad_ == nullptr) return;
  ++frameCounter_;
  HandleInput();
  RefreshSelection();
  HandleCameraToggle();
}

void StateManager::MoveCamera(bool byTarget) {
  if (cameraActive_ == 0 || !camera_) return;
  if (byTarget) {
    Math::Vector target = *camera_->GetTarget();
    const auto step = [&](int button) { return kTargetScale * Speed(targetStep_, button); };
    if (pad_->IsHeld(Button::kRight)) target.x += step(Button::kRight);
    if (pad_->IsHeld(Button::kLeft)) target.x -= step(Button::kLeft);
    if (pad_->IsHeld(Button::kUp)) target.y += step(Button::kUp);
    if (pad_->IsHeld(Button::kDown)) target.y -= step(Button::kDown);
    if (pad_->IsHeld(Button::kR1)) target.z += step(Button::kR1);
    if (pad_->IsHeld(Button::kL1)) target.z -= step(Button::kL1);
    camera_->SetTarget(target);
  } else {
    float radius = camera_->GetRadius();
    float elevation = camera_->GetElevation();
    float azimuth = camera_->GetAzimuth();
    if (pad_->IsHeld(Button::kRight)) radius += Speed(distanceStep_, Button::kRight);
    if (pad_->IsHeld(Button::kLeft))
      radius = std::max(kMinRadius, radius - Speed(distanceStep_, Button::kLeft));
    if (pad_->IsHeld(Button::kUp)) elevation += Speed(angleStep_, Button::kUp);
    if (pad_->IsHeld(Button::kDown)) elevation -= Speed(angleStep_, Button::kDown);
    elevation = std::clamp(elevation, -kElevationLimit, kElevationLimit);
    if (pad_->IsHeld(Button::kR1)) azimuth += Speed(angleStep_, Button::kR1);
    if (pad_->IsHeld(Button::kL1)) azimuth -= Speed(angleStep_, Button::kL1);
    camera_->SetRadius(radius);
    camera_->SetElevation(elevation);
    camera_->SetAzimuth(azimuth);
  }
  camera_->Update();
  ApplyCamera();
}

void StateManager::HandleInput() {
  const bool square = pad_->IsHeld(Button::kSquare);
  const bool cross = pad_->IsHeld(Button::kCross);
  if (square) MoveCamera(true);
  if (cross) MoveCamera(false);
  if (!square && !cross && pad_->IsHeld(Button::kL1)) {
    if (pad_->IsRepeated(Button::kDown)) page_ = page_ + 1 >= kPageCount ? 0 : page_ + 1;
    if (pad_->IsRepeated(Button::kUp)) page_ = page_ - 1 < 0 ? kPageCount - 1 : page_ - 1;
    if (pad_->IsRepeated(Button::kRight)) SelectNext(page_);
    if (pad_->IsRepeated(Button::kLeft)) SelectPrevious(page_);
  }
  if (page_ != kWarningPage) {
    const bool previous = pad_->IsRepeated(Button::kL2);
    const bool next = pad_->IsRepeated(Button::kR2);
    if (previous || next) {
      count_[kEffect] = context_->CountEffects();
      StepIndex(kEffect, next);
      wantedEffect_ = context_->EffectAt(wantedIndex_[kEffect]);
    }
  }
  if (pad_->IsHeld(Button::kSelect) && pad_->IsPressed(Button::kStart)) Solo(selectedEffect_);
  if (pad_->IsHeld(Button::kStart) && pad_->IsPressed(Button::kSelect)) PlayAll();
  switch (page_) {
    case 1:
      if (pad_->IsRepeated(Button::kTriangle) && selectedEffect_ != nullptr) {
        const bool visible = !selectedEffect_->IsLifeVisible();
        if (square) {
          for (std::int32_t i = 0; i < context_->CountEffects(); ++i) {
            IDebugEffect* effect = context_->EffectAt(i);
            if (effect != nullptr && effect->HasInstanceTree()) effect->SetLifeVisible(visible);
          }
        } else {
          selectedEffect_->SetLifeVisible(visible);
        }
      }
      break;
    case 2:
      if (pad_->IsRepeated(Button::kTriangle) && selectedUnit_ != nullptr && selectedEffect_ != nullptr) {
        const bool enabled = !selectedUnit_->IsDrawableEnabled();
        if (square) {
          for (std::int32_t i = 0; i < selectedEffect_->CountUnits(); ++i) {
            if (IDebugUnit* unit = selectedEffect_->UnitAt(i)) unit->SetDrawableEnabled(enabled);
          }
        } else {
          selectedUnit_->SetDrawableEnabled(enabled);
        }
      }
      break;
    case 8:
      if (pad_->IsPressed(Button::kStart) && player_ != nullptr) player_->PlayFromStart();
      break;
    case kWarningPage:
      if (pad_->IsHeld(Button::kL2)) {
        if (pad_->IsRepeated(Button::kRight)) {
          if (restraint_ >= kMaxRestraint) return;
          ++restraint_;
          if (pageList_) pageList_->SetKind(restraint_);
        }
        if (pad_->IsRepeated(Button::kLeft)) {
          if (restraint_ == 0) return;
          --restraint_;
          if (pageList_) pageList_->SetKind(restraint_);
        }
      } else if (pad_->IsPressed(Button::kSelect) && pageList_) {
        pageList_->PrintAll();
      }
      break;
    default:
      break;
  }
}

void StateManager::StepIndex(Slot slot, bool next) {
  const std::int32_t count = count_[slot];
  std::int32_t index = shownIndex_[slot];
  if (count <= 0) {
    index = 0;
  } else if (next) {
    index = index + 1 >= count ? 0 : index + 1;
  } else {
    index = index - 1 < 0 ? count - 1 : index - 1;
  }
  wantedIndex_[slot] = index;
}

void StateManager::SelectNext(std::int32_t page) {
  switch (page) {
    case 1:
      count_[kEffect] = context_->CountEffects();
      StepIndex(kEffect, true);
      wantedEffect_ = context_->EffectAt(wantedIndex_[kEffect]);
      break;
    case 2:
    case 9:
      StepIndex(kUnit, true);
      wantedUnit_ = selectedEffect_ != nullptr ? selectedEffect_->UnitAt(wantedIndex_[kUnit]) : nullptr;
      break;
    case 3:
      StepIndex(kControl, true);
      wantedControl_ = selectedUnit_ != nullptr ? selectedUnit_->ControlAt(wantedIndex_[kControl]) : nullptr;
      break;
    case 4:
      StepIndex(kGroup, true);
      break;
    case kWarningPage:
      if (pageList_) pageList_->NextPage();
      break;
    default:
      break;
  }
}

void StateManager::SelectPrevious(std::int32_t page) {
  switch (page) {
    case 1:
      count_[kEffect] = context_->CountEffects();
      StepIndex(kEffect, false);
      wantedEffect_ = context_->EffectAt(wantedIndex_[kEffect]);
      break;
    case 2:
    case 9:
      StepIndex(kUnit, false);
      wantedUnit_ = selectedEffect_ != nullptr ? selectedEffect_->UnitAt(wantedIndex_[kUnit]) : nullptr;
      break;
    case 3:
      StepIndex(kControl, false);
      wantedControl_ = selectedUnit_ != nullptr ? selectedUnit_->ControlAt(wantedIndex_[kControl]) : nullptr;
      break;
    case 4:
      StepIndex(kGroup, false);
      break;
    case kWarningPage:
      if (pageList_) pageList_->PreviousPage();
      break;
    default:
      break;
  }
}

namespace {

// The wanted item when the list holds it, else the item at the wanted index
// clamped to the list; the shown and wanted indices follow.
template <class T, class At>
T* Choose(T* wanted, std::int32_t count, std::int32_t& shown, std::int32_t& wantedIndex, At at) {
  for (std::int32_t i = 0; wanted != nullptr && i < count; ++i) {
    if (at(i) == wanted) {
      shown = wantedIndex = i;
      return wanted;
    }
  }
  shown = std::max(0, std::min(wantedIndex, count - 1));
  return count > 0 ? at(shown) : nullptr;
}

}  // namespace

void StateManager::RefreshSelection() {
  if (context_ == nullptr) return;
  count_[kEffect] = context_->CountEffects();
  selectedEffect_ = Choose(wantedEffect_, count_[kEffect], shownIndex_[kEffect], wantedIndex_[kEffect],
                           [this](std::int32_t i) { return context_->EffectAt(i); });
  if (selectedEffect_ != watchedEffect_) {
    watchedEffect_ = selectedEffect_;
    if (selectedEffect_ != nullptr &&
        std::find(listened_.begin(), listened_.end(), selectedEffect_) == listened_.end()) {
      selectedEffect_->AddListener(this);
      listened_.push_back(selectedEffect_);
    }
    effectSizeMax_ = 0;
    timings_[1].ResetCountdowns();
  }
  if (selectedEffect_ != nullptr) {
    effectSize_ = selectedEffect_->MemorySize();
    effectSizeMax_ = std::max(effectSizeMax_, effectSize_);
  }
  IDebugEffect* effect = selectedEffect_;
  count_[kUnit] = effect != nullptr ? effect->CountUnits() : 0;
  selectedUnit_ = Choose(wantedUnit_, count_[kUnit], shownIndex_[kUnit], wantedIndex_[kUnit],
                         [effect](std::int32_t i) { return effect->UnitAt(i); });
  if (selectedUnit_ != lastUnit_) {
    lastUnit_ = selectedUnit_;
    timings_[2].ResetCountdowns();
  }
  IDebugUnit* unit = selectedUnit_;
  count_[kControl] = unit != nullptr ? unit->CountControls() : 0;
  const std::int32_t wantedAt = unit != nullptr ? unit->IndexOfControl(wantedControl_) : -1;
  if (wantedAt >= 0) {
    shownIndex_[kControl] = wantedIndex_[kControl] = wantedAt;
    selectedControl_ = wantedControl_;
  } else {
    shownIndex_[kControl] = std::max(0, std::min(wantedIndex_[kControl], count_[kControl] - 1));
    selectedControl_ = count_[kControl] > 0 ? unit->ControlAt(shownIndex_[kControl]) : nullptr;
  }
  if (selectedControl_ != lastControl_) {
    lastControl_ = selectedControl_;
    timings_[3].ResetCountdowns();
  }
  count_[kGroup] = context_->CountGroups();
  shownIndex_[kGroup] = std::max(0, std::min(wantedIndex_[kGroup], count_[kGroup] - 1));
  selectedGroup_ = count_[kGroup] > 0 ? context_->GroupAt(shownIndex_[kGroup]) : nullptr;
  if (pageList_) pageList_->Refresh();
  HandWatched();
}

void StateManager::HandWatched() {
  if (selectedEffect_ == handedEffect_ && selectedUnit_ == handedUnit_ && selectedControl_ == handedControl_)
    return;
  handedEffect_ = selectedEffect_;
  handedUnit_ = selectedUnit_;
  handedControl_ = selectedControl_;
  if (watchSink_) watchSink_(handedEffect_, handedUnit_, handedControl_);
}

void StateManager::HandleCameraToggle() {
  if (pad_->IsHeld(Button::kCross)) {
    if (cameraActive_ != 0 && (pad_->IsRepeated(Button::kL2) || pad_->IsRepeated(Button::kR2)) &&
        selectedEffect_ != nullptr && camera_) {
      Math::Vector target = selectedEffect_->GetWorldPosition();
      target.w = 1.0f;
      camera_->SetTarget(target);
      camera_->Update();
      ApplyCamera();
    }
    if (pad_->GetPressCount(Button::kCross) >= 2) {
      if (cameraActive_ != 0) {
        cameraActive_ = 0;
        if (renderCamera_ != nullptr) {
          renderCamera_->SetView(savedView_);
          renderCamera_->SetProjection(savedProjection_);
        }
      } else {
        cameraActive_ = 1;
        if (renderCamera_ != nullptr) {
          savedView_ = renderCamera_->GetView();
          savedProjection_ = renderCamera_->GetProjection();
        }
      }
      pad_->ResetPressCount(Button::kCross);
    }
  }
  if (cameraActive_ != 0) ApplyCamera();
}

void StateManager::ApplyCamera() {
  if (renderCamera_ == nullptr || !camera_) return;
  camera_->Update();
  renderCamera_->SetView(*camera_->GetView());
  renderCamera_->SetProjection(*camera_->GetProjection());
}

void StateManager::Solo(IDebugEffect* effect) {
  if (context_ == nullptr) return;
  for (std::int32_t i = context_->CountEffects() - 1; i >= 0; --i) {
    IDebugEffect* other = context_->EffectAt(i);
    if (other != nullptr && other->HasInstanceTree()) {
      other->Pause();
      other->SetLifeVisible(false);
    }
  }
  if (effect != nullptr) {
    effect->Play();
    effect->SetLifeVisible(true);
  }
}

void StateManager::PlayAll() {
  if (context_ == nullptr) return;
  for (std::int32_t i = context_->CountEffects() - 1; i >= 0; --i) {
    IDebugEffect* effect = context_->EffectAt(i);
    if (effect != nullptr && effect->HasInstanceTree()) {
      effect->Play();
      effect->SetLifeVisible(true);
    }
  }
}

void StateManager::OnEffectReleased(IDebugEffect* effect) {
  if (effect == nullptr) return;
  listened_.erase(std::remove(listened_.begin(), listened_.end(), effect), listened_.end());
  if (effect == wantedEffect_) wantedEffect_ = nullptr;
  if (effect == selectedEffect_) {
    selectedEffect_ = nullptr;
    watchedEffect_ = nullptr;
    selectedUnit_ = wantedUnit_ = lastUnit_ = nullptr;
    selectedControl_ = wantedControl_ = lastControl_ = nullptr;
    RefreshSelection();
    // Without a context the refresh did not run: the statistics must not
    // keep watching the effect that goes.
    HandWatched();
  }
}

void StateManager::SampleStatistics(const FrameTimings& timings) {
  timings_[0].SampleSlots(timings.frameSlots, timings.frameDraw, timings.frameGpu);
  timings_[1].SampleSlots(timings.effectSlots, timings.effectDraw, timings.effectGpu);
  timings_[2].entries[TimingGroup::kDraw].Sample(timings.unitDraw);
  timings_[2].entries[TimingGroup::kGpu].Sample(timings.unitGpu);
  timings_[3].entries[TimingGroup::kDraw].Sample(timings.controlDraw);
  timings_[3].entries[TimingGroup::kGpu].Sample(timings.controlGpu);
}

namespace {

int Percent(std::uint64_t value, std::uint64_t period) {
  return period == 0 ? 0 : static_cast<int>(value * 100 / period);
}

void FormatTimings(char* out, std::size_t size, const char* head, const TimingGroup& group,
                   std::uint64_t period, std::uint64_t average) {
  const auto& e = group.entries;
  const auto v = [&](int i) { return static_cast<int>(e[static_cast<std::size_t>(i)].value); };
  const auto p = [&](int i) { return static_cast<int>(e[static_cast<std::size_t>(i)].peak); };
  const std::uint64_t gpu = e[TimingGroup::kGpu].value / 1000, gpuPeak = e[TimingGroup::kGpu].peak / 1000;
  std::snprintf(
      out, size,
      "%s total(%5d,%5d/%3d%%,%3d%%)[r(%5d,%5d),graph(%5d,%5d),calc(%5d,%5d),pdraw(%5d,%5d),end(%5d,%5d),"
      "draw(%5d,%5d)],gpu(%5d,%5d/%3d%%,%3d%%)",
      head, v(6), p(6), Percent(e[6].value, period), Percent(e[6].peak, period), v(0), p(0), v(1), p(1), v(2),
      p(2), v(3), p(3), v(4), p(4), v(7), p(7), static_cast<int>(gpu), static_cast<int>(gpuPeak),
      Percent(gpu, average), Percent(gpuPeak, average));
}

}  // namespace

void StateManager::Draw2D() {
  if (enabled_ == 0 || context_ == nullptr || page_ == kHiddenPage) return;
  if (cameraActive_ != 0) {
    DrawShadowedText(text_, kMenuX, kMenuY, kMenuCamera);
    DrawShadowedTextColoured(text_, kMenuX, kMenuY, kMenuCameraOverlay, kTextRed);
  } else {
    DrawShadowedText(text_, kMenuX, kMenuY, kMenu);
  }
  char head[64];
  char line[512];
  std::snprintf(head, sizeof head, "all per-ave(%5d,%5d)    ", static_cast<int>(framePeriod_),
                static_cast<int>(frameAverage_));
  FormatTimings(line, sizeof line, head, timings_[0], framePeriod_, frameAverage_);
  DrawShadowedText(text_, kStatsX, kFrameStatsY, line);
  if (selectedEffect_ != nullptr) {
    std::snprintf(head, sizeof head, "effect size(%7d,%7d)", effectSize_, effectSizeMax_);
    FormatTimings(line, sizeof line, head, timings_[1], framePeriod_, frameAverage_);
    DrawShadowedText(text_, kStatsX, kEffectStatsY, line);
  }
  DrawPage();
}

Math::Vector StateManager::HighlightColour(std::int32_t frameCounter) {
  constexpr std::int32_t kPeriod = 32;
  constexpr std::int32_t kFallingBit = 0x20;
  const std::int32_t b = frameCounter % kPeriod;
  const std::int32_t ramp = (frameCounter & kFallingBit) != 0 ? kPeriod - b : b;
  const float x = static_cast<float>(ramp) / static_cast<float>(kPeriod) * 0.5f;
  return Math::Vector{0.5f + x, 0.25f, 1.0f - x, 1.0f};
}

void StateManager::Draw3D(IDebugRenderCore& core) {
  if (enabled_ == 0 || context_ == nullptr) return;
  Math::Vector min{}, max{};
  if (selectedEffect_ != nullptr && selectedEffect_->GetBounds(min, max)) {
    DebugDraw::DrawBox(core, min, max, selectedEffect_->GetWorldMatrix(), HighlightColour(frameCounter_),
                       false);
  }
  if (pad_ != nullptr && pad_->IsHeld(Button::kSquare) && camera_) {
    constexpr float kMarkerRadius = 0.2f;
    DebugDraw::DrawSphereAt(core, *camera_->GetTarget(), kMarkerRadius, Math::Vector{1.0f, 0.5f, 0.0f, 1.0f},
                            false);
  }
}

std::int32_t StateManager::DrawPage() {
  std::int32_t y = textY_;
  char line[256];
  const auto colour = [this](std::int32_t page) { return page == page_ ? kTextYellow : kTextWhite; };
  switch (page_) {
    case 1:
    case 2:
    case 3: {
      const std::int32_t inner = textX_ + kDebugLineHeight;
      std::snprintf(line, sizeof line, "effect(%3d/%3d), draw[tri(squ)](%s)", shownIndex_[kEffect],
                    count_[kEffect],
                    selectedEffect_ != nullptr && selectedEffect_->IsLifeVisible() ? "on" : "off");
      DrawShadowedTextColoured(text_, textX_, y, line, colour(1));
      y += kDebugLineHeight;
      EffectDumpRecord effect;
      if (selectedEffect_ != nullptr && selectedEffect_->GetDumpRecord(effect))
        y = DumpEffect(text_, effect, inner, y);
      std::snprintf(line, sizeof line, "unit(%3d/%3d), draw[tri(squ)](%s)", shownIndex_[kUnit], count_[kUnit],
                    selectedUnit_ != nullptr && selectedUnit_->IsDrawableEnabled() ? "on" : "off");
      DrawShadowedTextColoured(text_, textX_, y, line, colour(2));
      y += kDebugLineHeight;
      UnitDumpRecord unit;
      if (selectedUnit_ != nullptr && selectedUnit_->GetDumpRecord(unit)) {
        y = DumpUnit(text_, timings_[2], unit, inner, y);
      }
      std::snprintf(line, sizeof line, "control(%3d/%3d)", shownIndex_[kControl], count_[kControl]);
      DrawShadowedTextColoured(text_, textX_, y, line, colour(3));
      y += kDebugLineHeight;
      ControlDumpRecord control;
      if (selectedControl_ != nullptr && selectedControl_->GetDumpRecord(control)) {
        y = DumpControl(text_, timings_[3], control, textCursor_.get(), inner, y);
      }
      break;
    }
    case 4: {
      std::snprintf(line, sizeof line, "group effect(%3d/%3d)", shownIndex_[kGroup], count_[kGroup]);
      DrawShadowedTextColoured(text_, textX_, y, line, kTextYellow);
      y += kDebugLineHeight;
      std::vector<EffectLineRecord> members;
      if (selectedGroup_ != nullptr && selectedGroup_->GetGroupMembers(members)) {
        y = DumpGroup(text_, selectedGroup_, members, textX_ + kDebugLineHeight, y);
      }
      break;
    }
    case 5:
      if (const Common::Memory::MemoryMap* map = Common::Memory::GetVfxMemoryMap()) {
        y = DumpMemory(text_, *map, textX_ + kDebugLineHeight, y);
      }
      break;
    case 6: {
      ResourceDumpRecord resources;
      if (context_->GetResourceDump(resources)) {
        y = DumpResourcePage(text_, resources, textX_ + kDebugLineHeight, y);
      }
      break;
    }
    case 7: {
      std::vector<ThreadTimingRecord> threads;
      context_->GetThreadTimings(threads);
      y = DumpThreads(text_, threads, textX_, y);
      break;
    }
    case 8:
      DrawShadowedText(text_, textX_, y, "veffbin player");
      y += kDebugLineHeight;
      if (player_ != nullptr) y = player_->DrawState(text_, textX_ + kDebugLineHeight, y);
      break;
    case kWarningPage:
      DrawShadowedText(text_, textX_, y, "warning: page(L1 + l,r), restraint(L2 + l,r), print(sel)");
      y += kDebugLineHeight;
      if (pageList_) y = pageList_->Print(text_, textX_ + kDebugLineHeight, y);
      break;
    default:
      break;
  }
  return y;
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
