#pragma once

#include <cstddef>
#include <cstdint>
#include <set>

#include "src/Cut/Plugins/Curves/CurveSource.h"
#include "src/Cut/Scheduler/RegisterClips.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Lay/Parvel/LayoutManager.h"
#include "src/Lay/Parvel/LayoutSystem.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Lay::CutClips {

struct FOGPARAM_CLIP_DATA {
  std::uint8_t bytes[68];
};

// Animates the first fog entry of every draw environment of the layout under
// set-up when the clip was built (its draw-environment objects) whose fog
// source name equals the record's name. Without such a layout it selects
// nothing.
class FogParamClip : public Cut::Scheduler::CheckedClip<FOGPARAM_CLIP_DATA> {
 public:
  static constexpr const char* kName = "FogParamClip";
  static constexpr std::size_t kResourceOffset = 20;
  static constexpr std::size_t kEndOffset = 24;
  static constexpr std::size_t kDirectionOffset = 32;
  static constexpr std::size_t kSourceOffset = 36;
  static constexpr std::size_t kSourceSize = 32;
  static constexpr std::size_t kFogValues = 12;

  FogParamClip(const std::uint8_t* data, const Cut::Scheduler::ClipType* type)
      : CheckedClip(data, type), layout_(Lay::Parvel::LayoutSystem::GetSetupLayoutManager()) {}
  ~FogParamClip() override;

  void OnEnter(const Cut::Scheduler::ClipParameter& parameter) override;
  void OnIdle(const Cut::Scheduler::ClipParameter& parameter) override;
  void OnFinish(const Cut::Scheduler::ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;

  std::size_t GetEnvironmentCount() const { return environments_.size(); }
  bool HasCurves() const { return curves_.IsOpen(); }
  // The entry's eighth value, which this clip does not animate.
  void SetFourthFogValue(float value) { fog_[7] = value; }
  // The fog block of the last frame (kFogValues floats).
  const float* GetFogValues() const { return fog_; }

 private:
  using DrawEnv = Dw::Renderer::DrawEnv;
  Lay::Parvel::LayoutManager* layout_;
  Cut::Plugins::CurveSource curves_;
  std::set<DrawEnv*, std::less<DrawEnv*>, Memory::EngineAllocator<DrawEnv*>> environments_;
  float fog_[kFogValues] = {};
};

}  // namespace YORB::Ulka::Engine::Lay::CutClips
