#include "src/Fw/Services/VekManager.h"

#include <cstring>

#include "src/Common/FrameTicks.h"
#include "src/Fw/Base/FrameTaskPriority.h"

namespace YORB::Ulka::Engine::Fw::Framework::Vek {
namespace {

VekManager* g_instance = nullptr;

}  // namespace

VekManager::VekManager(IEffectsEngine* engine) : engine_(engine) {
  using P = FrameTaskPriority;
  BindFrameTask<&VekManager::Draw3DDebug>(tasks_[0], this, P::DRAW_VFX_D3_DEBUG);
  BindFrameTask<&VekManager::Draw2DDebug>(tasks_[1], this, P::DRAW_VFX_D2_DEBUG);
  BindFrameTask<&VekManager::BeginUpdate>(tasks_[2], this, P::UPDATE_VFX_BEGIN);
  BindFrameTask<&VekManager::UpdateRoot>(tasks_[3], this, P::UPDATE_VFX_VEK_ROOT);
  BindFrameTask<&VekManager::UpdateGraphHigh>(tasks_[4], this, P::UPDATE_VFX_GRAPH_HIGH);
  BindFrameTask<&VekManager::UpdateVekHigh>(tasks_[5], this, P::UPDATE_VFX_VEK_HIGH);
  BindFrameTask<&VekManager::UpdateGraphLow>(tasks_[6], this, P::UPDATE_VFX_GRAPH_LOW);
  BindFrameTask<&VekManager::UpdateVekLow>(tasks_[7], this, P::UPDATE_VFX_VEK_LOW);
  BindFrameTask<&VekManager::ConstructDrawData>(tasks_[8], this, P::UPDATE_VFX_VEK_DRAW_CONSTRUCT);
  BindFrameTask<&VekManager::Settle>(tasks_[9], this, P::INTERVAL_VFX_SETTLE);
  // Every task only reaches the engine: without one a frame skips them.
  if (engine_) {
    for (Common::FrameTask& task : tasks_) task.Link();
  }
  g_instance = this;
}

VekManager::~VekManager() {
  for (Common::FrameTask& task : tasks_) task.Unlink();
  for (Common::FrameTask& task : spare_) task.Unlink();
  if (g_instance == this) g_instance = nullptr;
  delete engine_;
}

VekManager* VekManager::Instance() {
  return g_instance;
}

void VekManager::SetStateBits(std::uint32_t bits) {
  if (engine_) engine_->StateWord() |= bits;
}

void VekManager::ClearStateBits(std::uint32_t bits) {
  if (engine_) engine_->StateWord() &= ~bits;
}

void VekManager::Draw3DDebug() {
  if (engine_) engine_->Draw3DDebug();
}
void VekManager::Draw2DDebug() {
  if (engine_) engine_->Draw2DDebug();
}
PadRepeatRecord* VekManager::GetPadRepeatRecord(int index) {
  return index >= 0 && index < kPadRecordCount ? &padRecords_[index] : nullptr;
}

bool VekManager::ToggleDebugStateByPad() {
  PadRepeatRecord& pad = padRecords_[kDebugPadRecord];
  if (!pad.IsHeld(PadRepeatRecord::kButtonL1) || pad.GetPressCount(PadRepeatRecord::kButtonR3) < 2)
    return false;
  pad.ResetPressCount(PadRepeatRecord::kButtonR3);
  if (engine_ == nullptr) return false;
  if (engine_->IsDebugStateEnabled()) {
    engine_->DisableDebugState();
  } else {
    engine_->EnableDebugState();
  }
  return true;
}

void VekManager::BeginUpdate() {
  if (!engine_) return;
  engine_->BeginUpdate();
  engine_->UpdateDebugState();
}
void VekManager::UpdateRoot(Common::FrameTicks elapsedTicks) {
  if (engine_) engine_->UpdateRoot(elapsedTicks);
}
void VekManager::UpdateGraphHigh() {
  if (engine_) engine_->UpdateGraphHigh();
}
void VekManager::UpdateVekHigh() {
  if (engine_) engine_->UpdateVekHigh();
}
void VekManager::UpdateGraphLow() {
  if (engine_) engine_->UpdateGraphLow();
}
void VekManager::UpdateVekLow() {
  if (engine_) engine_->UpdateVekLow();
}
void VekManager::ConstructDrawData() {
  if (engine_) engine_->ConstructDrawData();
}
void VekManager::Settle() {
  if (engine_) engine_->Settle();
}

std::int32_t FindProcessingMode(const char* name) {
  static constexpr const char* kModes[] = {"off", "ultimate", "hyper", "spu1", "debug"};
  if (name == nullptr) return -1;
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(std::size(kModes)); ++i) {
    if (std::strcmp(kModes[i], name) == 0) return i;
  }
  return -1;
}

}  // namespace YORB::Ulka::Engine::Fw::Framework::Vek
