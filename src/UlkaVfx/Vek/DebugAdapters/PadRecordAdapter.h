#pragma once

#include <cstdint>

#include "src/Fw/Services/PadRepeatRecord.h"
#include "src/Vfx/Vek/Debug/DebugScene.h"

namespace YORB::Ulka::Engine::UlkaVfx::Vek::DebugAdapters {

// The framework's debug pad record (record 7 of the pad-repeat block) as the
// overlay reads it.
class PadRecordAdapter final : public Vfx::Vek::Debug::IPadRecord {
 public:
  explicit PadRecordAdapter(Fw::Framework::Vek::PadRepeatRecord& record) : record_(record) {}
  bool IsHeld(int button) const override { return record_.IsHeld(button); }
  bool IsPressed(int button) const override { return record_.IsPressed(button); }
  bool IsRepeated(int button) const override { return record_.IsRepeated(button); }
  std::uint8_t GetPressCount(int button) const override { return record_.GetPressCount(button); }
  void ResetPressCount(int button) override { record_.ResetPressCount(button); }
  std::uint8_t GetHeldFrames(int button) const override { return record_.GetHeldFrames(button); }

 private:
  Fw::Framework::Vek::PadRepeatRecord& record_;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::DebugAdapters
