#pragma once

#include <cstdint>

#include "src/Common/FrameTask.h"
#include "src/Common/FrameTicks.h"
#include "src/Fw/Base/FrameworkModules.h"
#include "src/Fw/Services/PadRepeatRecord.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Fw::Framework::Vek {

// The framework's effects manager: the effects engine's manager together
// with the task records that put each phase of the engine's frame at its fixed
// place in the framework's frame. The ten tasks are linked from construction
// on when there is an engine; without one they would call nothing every
// frame, so they stay unlinked. Four spare records stay empty and unlinked.
// While it exists it is the process-wide effects manager.
class VekManager : public ::YORB::Ulka::Engine::Memory::Object {
 public:
  static constexpr int kTaskCount = 10;
  static constexpr int kSpareTaskCount = 4;
  // Set in the state word while the framework draws.
  static constexpr std::uint32_t kDrawingBit = 0x10;

  // Takes the engine (null: the tasks are bound but not linked).
  explicit VekManager(IEffectsEngine* engine);
  ~VekManager() override;
  VekManager(const VekManager&) = delete;
  VekManager& operator=(const VekManager&) = delete;

  static VekManager* Instance();

  IEffectsEngine* GetEngine() const { return engine_; }
  void SetStateBits(std::uint32_t bits);
  void ClearStateBits(std::uint32_t bits);
  // The block of pad-repeat records the effects overlay reads; the last is
  // the debug record. Null outside 0-7.
  static constexpr int kPadRecordCount = 8;
  static constexpr int kDebugPadRecord = 7;
  PadRepeatRecord* GetPadRepeatRecord(int index);
  // Once a frame on the scene thread: L1 held while R3 is pressed a second
  // time within the double-press window switches the engine's debug
  // overlay (and starts the count again). True when it switched.
  bool ToggleDebugStateByPad();

  const Common::FrameTask& Task(int index) const { return tasks_[index]; }
  const Common::FrameTask& SpareTask(int index) const { return spare_[index]; }

 private:
  void Draw3DDebug();
  void Draw2DDebug();
  void BeginUpdate();
  void UpdateRoot(Common::FrameTicks elapsedTicks);
  void UpdateGraphHigh();
  void UpdateVekHigh();
  void UpdateGraphLow();
  void UpdateVekLow();
  void ConstructDrawData();
  void Settle();

  IEffectsEngine* engine_;
  PadRepeatRecord padRecords_[kPadRecordCount];
  Common::FrameTask tasks_[kTaskCount];
  Common::FrameTask spare_[kSpareTaskCount];
};

// The effects renderer's processing modes by name: "off" 0, "ultimate" 1,
// "hyper" 2, "spu1" 3, "debug" 4; -1 for another name.
std::int32_t FindProcessingMode(const char* name);

}  // namespace YORB::Ulka::Engine::Fw::Framework::Vek
