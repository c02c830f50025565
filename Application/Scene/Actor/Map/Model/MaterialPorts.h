#pragma once

// What the layout material manager reaches: the materials of a map model
// drawable, the material clips and time lines of a layout, and the layout
// world's table of parameter names that clips colour.

#include <cstdint>
#include <string>

namespace Application::Scene::Actor::Map::Model {

class TalmereMaterialManager;

// The materials of one drawable's renderer object, by position.
class IMaterialDrawable {
 public:
  virtual ~IMaterialDrawable() = default;
  virtual std::uint32_t GetMaterialCount() const = 0;
  // Position of the parameter in the material's shader table, -1 when absent.
  virtual std::int32_t FindMaterialParameter(std::uint32_t material, const char* name) const = 0;
  virtual void SetMaterialParameter(std::uint32_t material, const char* name, float value) = 0;
  // The four floats of the named parameter of a material, written in place
  // by the material clips; null when the material lacks it (or the drawable
  // keeps no values it could hand out).
  virtual float* FindMaterialVector(std::uint32_t material, const char* name) {
    (void)material;
    (void)name;
    return nullptr;
  }
};

struct MaterialColour {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

// A clip of a layout time line as the manager reads it.
class IMaterialClip {
 public:
  virtual ~IMaterialClip() = default;
  virtual const char* GetClassName() const = 0;
  // The point-light clip's mode, the material clip's run mode.
  virtual std::int32_t GetRunMode() const = 0;
  virtual std::int32_t GetTarget() const = 0;
  virtual std::int32_t GetGroup() const = 0;
  virtual const char* GetGroupName() const = 0;
  virtual const char* GetParameterName() const = 0;
  virtual MaterialColour GetColour() const = 0;
  virtual void SetFrame(std::int32_t frame) = 0;
};

// A time-line instance: its clips and its scheduler manipulator.
class IMaterialTimeline {
 public:
  virtual ~IMaterialTimeline() = default;
  virtual std::uint32_t GetInstanceType() const = 0;
  virtual std::uint32_t GetClipCount() const = 0;
  virtual IMaterialClip* GetClip(std::uint32_t index) = 0;
  virtual float GetLengthInFrames() const = 0;
  virtual void SetLoop(bool loop) = 0;
  virtual void SetPlaySpeed(float speed) = 0;
  virtual void Play(std::int32_t from, std::int32_t to) = 0;
};

// The layout world's side: parameter names with a use counter per target,
// the managers of its layouts and the weather's clock and sky layout.
class IMaterialWorld {
 public:
  virtual ~IMaterialWorld() = default;
  virtual std::uint32_t GetParameterNameCount() const = 0;
  // In name order.
  virtual const std::string& GetParameterName(std::uint32_t index) const = 0;
  // Counts the name for the target and tells every layout's manager.
  virtual void RegisterMaterialClip(const char* parameterName, std::int32_t target) = 0;
  virtual void UnregisterMaterialClip(const char* parameterName, std::int32_t target) = 0;
  virtual std::uint32_t GetMaterialManagerCount() const = 0;
  virtual TalmereMaterialManager* GetMaterialManager(std::uint32_t index) = 0;
  // The manager of the weather's sky layout, null without one.
  virtual TalmereMaterialManager* GetSkyMaterialManager() = 0;
  // 0 to 1.
  virtual float GetTimeOfDayFraction() const = 0;
};

}  // namespace Application::Scene::Actor::Map::Model
