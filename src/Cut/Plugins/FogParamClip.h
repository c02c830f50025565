#pragma once

#include <cstddef>
#include <cstdint>
#include <set>

#include "src/Cut/Plugins/CurveSource.h"
#include "src/Cut/Scheduler/RegisterClips.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

struct FOGPARAM_CLIP_DATA {
  std::uint8_t bytes[68];
};

// A draw environment's fog as the fog parameter clip writes it.
class IFogEnvironment {
 public:
  static constexpr std::size_t kFogValues = 12;
  virtual ~IFogEnvironment() = default;
  // The fog source name that selects the environment (null for none).
  virtual const char* GetFogSource() const = 0;
  virtual void SetFogCount(std::int32_t count) = 0;
  // The first fog entry.
  virtual float* GetFogs() = 0;
};

// The draw environments of the current layout's environment objects. The
// layout system sets the current one while a layout is active.
class IFogEnvironmentSource {
 public:
  virtual ~IFogEnvironmentSource() = default;
  virtual std::size_t GetEnvironmentCount() const = 0;
  virtual IFogEnvironment* GetEnvironment(std::size_t index) const = 0;

  static IFogEnvironmentSource* GetCurrent();
  static void SetCurrent(IFogEnvironmentSource* source);
};

// Animates the first fog entry of every draw environment of the current
// layout whose fog source name equals the record's name.
class FogParamClip : public Scheduler::CheckedClip<FOGPARAM_CLIP_DATA> {
 public:
  static constexpr const char* kName = "FogParamClip";
  static constexpr std::size_t kResourceOffset = 20;
  static constexpr std::size_t kEndOffset = 24;
  static constexpr std::size_t kDirectionOffset = 32;
  static constexpr std::size_t kSourceOffset = 36;
  static constexpr std::size_t kSourceSize = 32;

  FogParamClip(const std::uint8_t* data, const Scheduler::ClipType* type)
      : CheckedClip(data, type), layout_(IFogEnvironmentSource::GetCurrent()) {}
  ~FogParamClip() override;

  void OnEnter(const Scheduler::ClipParameter& parameter) override;
  void OnIdle(const Scheduler::ClipParameter& parameter) override;
  void OnFinish(const Scheduler::ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;

  std::size_t GetEnvironmentCount() const { return environments_.size(); }
  bool HasCurves() const { return curves_.IsOpen(); }
  // The entry's eighth value, which this clip does not animate.
  void SetFourthFogValue(float value) { fog_[7] = value; }

 private:
  IFogEnvironmentSource* layout_;
  CurveSource curves_;
  std::set<IFogEnvironment*, std::less<IFogEnvironment*>, Memory::EngineAllocator<IFogEnvironment*>>
      environments_;
  float fog_[IFogEnvironment::kFogValues] = {};
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
