#pragma once

// What the layout clips reach of the parts of the scene that are built
// elsewhere: the layout instance properties of effects, sounds, time lines
// and backgrounds, the effect handle and its effect, the unit's instance
// table, and the map's weather, environment-sound and sky services. Each
// interface holds only the operations the clips call; the classes that own
// those services implement them beside their own interfaces and are found by
// a run-time type test from what the clip already holds (an instance
// property, the scene world, the map layout actor, the weather manager, a
// base object). Whatever is not found makes the clip skip that step.

#include <cstddef>
#include <cstdint>

#include "Application/Scene/Interfaces/IExAlphaReceiver.h"
#include "src/Lay/CutScheduler/LaySchedulerClipBase.h"
#include "src/Lay/Interfaces/ILayoutBaseObject.h"
#include "src/Lay/Interfaces/ILayoutInstanceObject.h"
#include "src/Lay/Interfaces/ILayoutInstanceObjectProperty.h"
#include "src/Lay/Interfaces/ILayoutManager.h"
#include "src/Lay/Library/LayoutSetupInstanceTable.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Cut::Clip {

using LayoutInstance = YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject;
using LayoutManagerApi = YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager;
using Vector4 = YORB::Ulka::Engine::Math::Vector;
using Matrix4 = YORB::Ulka::Engine::Math::Matrix;

// Layout object kinds the clips test.
namespace LayoutKind {
inline constexpr std::int32_t kBGChip = 1;
inline constexpr std::int32_t kBGParts = 2;
inline constexpr std::int32_t kLight = 4;
inline constexpr std::int32_t kSE = 6;
inline constexpr std::int32_t kScreenEnv = 13;
inline constexpr std::int32_t kVfx = 15;
}  // namespace LayoutKind

// The effect an effect handle drives.
class ILayoutEffect {
 public:
  virtual ~ILayoutEffect() = default;
  // Fades the effect out over `ticks` engine ticks.
  virtual void StartFadeOut(std::int32_t ticks) = 0;
  virtual void SetRootMode(std::int32_t mode) = 0;
  virtual void SetLoopEnd(bool on) = 0;
};

// A layout effect instance's handle on one effect.
class ILayEffectManipulator {
 public:
  virtual ~ILayEffectManipulator() = default;
  // (Re)starts the effect at `startTicks` (-1: its default start).
  virtual void Start(std::int32_t startTicks) = 0;
  virtual void SetEffectSwitch(bool on) = 0;
  // True once the effect has told the handle that it ended.
  virtual bool IsFinished() const = 0;
  // Releases the effect and forgets it.
  virtual void Stop() = 0;
  virtual ILayoutEffect* GetEffect() = 0;
  // The effect's transform (row order, translation in the fourth row) and
  // the vector handed to it.
  virtual void SetTransform(const Matrix4& matrix) = 0;
  virtual void SetVector(const Vector4& value) = 0;
};

// The effect instance property (kind 15).
class IVfxInstanceObjectProperty {
 public:
  virtual ~IVfxInstanceObjectProperty() = default;
  // The instance's own effect handle; null when it has none.
  virtual ILayEffectManipulator* GetEffect() = 0;
  // A further effect of the instance started at `startTicks`; null on failure.
  virtual ILayEffectManipulator* CreateEffect(std::int32_t startTicks) = 0;
  // Finds and hands over the draw environment the instance should use.
  virtual void RefreshDrawEnv(bool force) = 0;
};

// The sound instance property (kind 6).
class ISEInstanceObjectProperty {
 public:
  virtual ~ISEInstanceObjectProperty() = default;
  virtual void Play(std::int32_t fadeInMilliseconds) = 0;
  virtual void Stop(std::int32_t fadeOutMilliseconds) = 0;
};

// A time line's schedule as other time lines steer it.
class ILaySchedulerManipulator {
 public:
  // States of the schedule.
  static constexpr std::int32_t kReady = 1;
  static constexpr std::int32_t kPlaying = 2;
  static constexpr std::int32_t kPaused = 3;
  static constexpr std::int32_t kStopped = 4;

  virtual ~ILaySchedulerManipulator() = default;
  // Starts the block; the next-block value is cleared to -1 after the start
  // and set when `nextBlock` is positive.
  virtual void StartBlock(std::int32_t block, std::int32_t nextBlock) = 0;
  virtual void SetNextBlock(std::int32_t value) = 0;
  virtual void ClearNextBlock() = 0;
  virtual void SetLoop(bool on) = 0;
  virtual std::int32_t GetState() const = 0;
};

// The time-line instance property.
class ITimeLineInstanceObjectProperty {
 public:
  virtual ~ITimeLineInstanceObjectProperty() = default;
  // Null when the time line has no schedule.
  virtual ILaySchedulerManipulator* GetScheduleManipulator() = 0;
};

// A material of a background model, as the material clips write it.
class IClipMaterialInstance {
 public:
  virtual ~IClipMaterialInstance() = default;
  // The four floats of the named parameter; null when the material lacks it.
  virtual float* FindParameter(const char* name) = 0;
  // One component parameter ("NameR"); false when the material lacks it.
  virtual bool SetParameterComponent(const char* name, float value) = 0;
};

// The model object of a background instance's drawable.
class IClipModelObject {
 public:
  virtual ~IClipModelObject() = default;
  // Colour A takes the vector's x, y and z.
  virtual void SetColorA(const Vector4& value) = 0;
  // The model instance's materials; 0 without a model instance.
  virtual std::int32_t GetMaterialCount() const = 0;
  virtual IClipMaterialInstance* GetMaterial(std::int32_t index) = 0;
  // False when the model object has no model instance (no material list).
  virtual bool HasMaterialList() const = 0;
};

// The background instance property (kinds 1 and 2): its drawable's model
// object (the second choice allowed).
class IBGInstanceObjectProperty {
 public:
  virtual ~IBGInstanceObjectProperty() = default;
  // False when the property has no drawable.
  virtual bool HasDrawable() const = 0;
  // Null when the drawable has no model object.
  virtual IClipModelObject* GetModelObject() = 0;
};

// The layout world's name table: a text added once, answered by the
// address of its stored copy (found from a layout's world by a type test).
class ILayoutNameTable {
 public:
  virtual ~ILayoutNameTable() = default;
  virtual const char* Intern(const char* text) = 0;
};

// The instance table of the unit whose content is being built (the layout system's).
using ILayoutUnitInstanceTable = YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutUnitInstanceTable;

// The ScreenEnv base object's glare settings (kind 13).
class IScreenEnvGlare {
 public:
  // The two settings after the five further ones (in the object's order of
  // glare settings).
  static constexpr std::int32_t kFourteenth = 13;
  static constexpr std::int32_t kFifteenth = 14;

  virtual ~IScreenEnvGlare() = default;
  virtual bool HasGlare() const = 0;
  virtual void SetGlareType(std::uint8_t type) = 0;
  virtual void SetGlareThreshold(float value) = 0;
  virtual void SetGlareBrightness(float value) = 0;
  virtual void SetGlareSaturation(float value) = 0;
  virtual void SetGlareLatitudeMinimum(float value) = 0;
  virtual void SetGlareLatitudeMaximum(float value) = 0;
  // Setting `index` in the object's order (0 enabled ... 14).
  virtual void SetGlareSetting(std::int32_t index, float value) = 0;
};

// One fog block, in the engine fog clip's order: colour (r, g, b, a),
// near, far, parameter, a carried value, direction (x, y, z, w): 48 bytes.
struct FogBiasBlock {
  static constexpr std::size_t kValues = 12;
  float values[kValues] = {};
};
static_assert(sizeof(FogBiasBlock) == 48);

// A weather layout of the map as its clips reach it.
class IWeatherLayoutClipTarget {
 public:
  virtual ~IWeatherLayoutClipTarget() = default;
  // The layout the weather layout stands for.
  virtual LayoutManagerApi* GetLayoutManager() = 0;
  // Finds the draw-environment fog entry of that name, marks its values
  // changed and copies the two blocks in.
  virtual void SetFogBias(const char* fogName, const FogBiasBlock& chara, const FogBiasBlock& vfx) = 0;
  virtual bool IsLightLocked() const = 0;
  // Re-synchronises the layout's light clip of that name.
  virtual void SyncLightClip(const char* name) = 0;
};

// The environment sound manager of the map.
class IEnvironmentSoundClipTarget {
 public:
  virtual ~IEnvironmentSoundClipTarget() = default;
  virtual const char* GetAreaName() const = 0;
  virtual std::uint8_t GetAreaId() const = 0;
  virtual const char* GetSecondName() const = 0;
  // Marks the sound's entry on when wanted (a false report is ignored).
  virtual void ReportSound(LayoutInstance* sound, bool wanted) = 0;
};

// The map layout actor's side that the layout clips use (found from the
// scene's map layout actor by a type test).
class ILayoutClipMap {
 public:
  virtual ~ILayoutClipMap() = default;
  // The layout managers of both lists, in order.
  virtual std::int32_t GetLayoutManagerCount() const = 0;
  virtual LayoutManagerApi* GetLayoutManager(std::int32_t index) = 0;
  // The weather layouts of both lists, in order.
  virtual std::int32_t GetWeatherLayoutCount() const = 0;
  virtual IWeatherLayoutClipTarget* GetWeatherLayout(std::int32_t index) = 0;
  // Null without one.
  virtual IEnvironmentSoundClipTarget* GetEnvironmentSoundManager() = 0;
};

// The weather manager's side that the sun, moon and sound clips read (found
// from the map's weather manager by a type test).
class IWeatherClipServices {
 public:
  virtual ~IWeatherClipServices() = default;
  // Sky vector 0 (map command 103) or 1 (command 105).
  virtual Vector4 GetSkyVector(std::int32_t index) const = 0;
  // Map command 107.
  virtual float GetSpeed() const = 0;
  // Seconds of the weather clock.
  virtual std::int64_t GetClockSeconds() const = 0;
  // Negative: none.
  virtual std::int32_t GetDayOverride() const = 0;
  // The reference weather layout's layout; null when none.
  virtual LayoutManagerApi* GetReferenceLayout() = 0;
  // With two weathers in a blend, the second once the factor has reached
  // 0.5, else the first; null when none is active.
  virtual LayoutManagerApi* GetCurrentWeatherLayout() = 0;
};

// A model object that takes an extra alpha vector (found from a cut actor's
// scene object by a type test): the scene's actors answer it.
using IExAlphaReceiver = Interfaces::IExAlphaReceiver;

// The renderer layer set's sky settings.
inline constexpr std::size_t kExtendedSkyFloats = 60;  // 240 bytes
inline constexpr std::size_t kBasicSkyFloats = 97;     // 388 bytes
struct SkySets {
  float* extended = nullptr;  // kExtendedSkyFloats
  float* basic = nullptr;     // kBasicSkyFloats
};

// The scene world's side that the layout clips use (found from the scene
// world by a type test).
class ILayoutClipScene {
 public:
  virtual ~ILayoutClipScene() = default;
  // The renderer layer set's two sky sets; either may be null.
  virtual SkySets GetSkySets() = 0;
  // False without a camera actor.
  virtual bool GetCameraPosition(Vector4& out) const = 0;
};

}  // namespace Application::Scene::Cut::Clip
