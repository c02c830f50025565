#pragma once

// What the layout clips share: the layout context they capture when they
// are built, the curve resource most of them sample, the way they reach the
// map, the weather and the sky from their schedule, the angle and rotation
// arithmetic of the sky objects, the time units of the effect and sound
// clips, and the exchange of a light in a draw environment by name.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Application/Scene/Cut/Clip/Layout/LayoutClipSeams.h"
#include "src/Cut/Plugins/Curves/CurveSource.h"
#include "src/Cut/Scheduler/Clip.h"
#include "src/Cut/Scheduler/ScheduleActor.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Lay/Parvel/LayoutManager.h"

namespace Application::Scene::Cut::Clip {

// The layout under set-up as the layout system's interface.
using SetupLayout = LayoutManagerApi;

// The layout context ------------------------------------------------------------

// The layout whose set-up from a layout resource is running; null at other
// times. Clips of a layout's schedules are built during that set-up.
SetupLayout* CurrentSetupLayout();
// The instance table of the unit whose content is being built; null at
// other times (the layout system's unit-tree instance sets it around its
// unit's build).
using YORB::Ulka::Engine::Lay::Parvel::Layout::CurrentSetupInstanceTable;
using YORB::Ulka::Engine::Lay::Parvel::Layout::SetupInstanceTableScope;

// The curve resource ---------------------------------------------------------------

// The animation curves of a layout clip: a resource of the cut named by a
// 32-bit index in the record, sampled at the clip's local time in cut
// frames. A group or channel the resource lacks is reported as absent, and
// the clip leaves the value it would have written alone.
class LayoutCurves {
 public:
  static constexpr std::size_t kResourceOffset = 20;

  // Opens the resource of record index `index`; false when it names none.
  bool Bind(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter, std::int32_t index);
  void Close() { source_.Close(); }
  bool IsBound() const { return source_.IsOpen(); }

  // The clip's local time in cut frames: computed in double precision and
  // rounded to float.
  static float FrameOf(std::int32_t localTicks, std::int32_t ticksPerFrame);

  // The group of that name; null when absent.
  const YORB::Ulka::Engine::Cut::Plugins::CurveList* Group(const char* name) const;
  // The channel's value at t; false (out untouched) when group or channel is absent.
  static bool Sample(const YORB::Ulka::Engine::Cut::Plugins::CurveList* group, const char* channel, float t,
                     float& out);
  // The product of two channels; false when either is absent.
  static bool Product(const YORB::Ulka::Engine::Cut::Plugins::CurveList* group, const char* a, const char* b,
                      float t, float& out);

 private:
  YORB::Ulka::Engine::Cut::Plugins::CurveSource source_;
};

// The scene ------------------------------------------------------------------------

ILayoutClipScene* LayoutSceneOf(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter);
ILayoutClipMap* LayoutMapOf(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter);
IWeatherClipServices* WeatherServicesOf(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter);
// `layout` when it is one of the map layout actor's layout managers; null
// when it is not, or when the map is missing.
LayoutManagerApi* FindMapLayout(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter,
                                const LayoutManagerApi* layout);

// The layout instance object a layout schedule's actor stands for; null for
// other actors and for the system actor.
LayoutInstance* LayoutObjectOf(YORB::Ulka::Engine::Cut::Scheduler::IScheduleActor* actor);
// True for the layout scheduler's system actor (kind "LaySystemActor").
bool IsLayoutSystemActor(YORB::Ulka::Engine::Cut::Scheduler::IScheduleActor* actor);
// The base object's type of an instance; -1 without one.
std::int32_t BaseTypeOf(LayoutInstance* instance);
// The instance's property as interface I when the property's type is
// `kind`; null otherwise.
template <class I>
I* PropertyAs(LayoutInstance* instance, std::int32_t kind);
// The property of any type as interface I.
template <class I>
I* PropertyAs(LayoutInstance* instance);

// Instance look-up by name: kinds 1, 2 and 15, then 4 when `withLight`.
struct FoundInstance {
  LayoutInstance* instance = nullptr;
  std::int32_t kind = -1;
};
FoundInstance FindSkyInstance(LayoutManagerApi* layout, const char* name, bool withLight);

// Angles and rotations --------------------------------------------------------------

// The single-precision pi carried in double precision, and twice it.
inline constexpr double kSinglePi = 3.1415927410125732;
inline constexpr double kSingleTwoPi = 6.2831854820251465;
// Into [-pi, pi) for a non-negative angle, (-pi, pi] for a negative one.
float WrapAngle(double radians);
float DegreesToRadians(double degrees);
// The rotation that turns an object at f toward t about up vector u (rows
// -R, U, -F); false when u equals the forward direction (no rotation).
bool LookRotation(const Vector4& from, const Vector4& to, const Vector4& up, Matrix4& out);

// Time units ------------------------------------------------------------------------

// Frames at 30 a second, in 32-bit integer arithmetic truncating toward zero.
std::int32_t FramesToMilliseconds(std::int32_t frames);
std::int32_t FramesToTicks(std::int32_t frames);

// Draw environments ----------------------------------------------------------------

// Puts `light` in place of every light of the same name in the draw
// environment's six light-environment slots and in its light set; the
// number and order of lights never change.
void ReplaceDrawEnvLight(YORB::Ulka::Engine::Dw::Renderer::DrawEnv& environment,
                         YORB::Ulka::Engine::Dw::Renderer::LightNode* light);

// Records ----------------------------------------------------------------------------

// A little-endian field of a record read by copy.
template <class T>
T RecordField(const std::uint8_t* record, std::size_t offset);
// A fixed-size text field of a record, up to its terminator or `size`
// bytes, copied into `out` (size + 1 bytes) with a terminator.
void RecordText(const std::uint8_t* record, std::size_t offset, std::size_t size, char* out);

// A layout twin: the layout registry's class of a clip, which adds only
// its class name (the weather layout recognises clips by it).
#define TALMERE_LAYOUT_TWIN(Name, Base)                                                      \
  class Name : public Base {                                                                 \
   public:                                                                                   \
    static constexpr const char* kName = #Name;                                              \
    Name(const std::uint8_t* data, const YORB::Ulka::Engine::Cut::Scheduler::ClipType* type) \
        : Base(data, type) {}                                                                \
    ~Name() override = default;                                                              \
    Name(const Name&) = delete;                                                              \
    Name& operator=(const Name&) = delete;                                                   \
  }

// Implementations of the templates.
template <class T>
T RecordField(const std::uint8_t* record, std::size_t offset) {
  T value{};
  std::memcpy(&value, record + offset, sizeof(T));
  return value;
}

template <class I>
I* PropertyAs(LayoutInstance* instance, std::int32_t kind) {
  if (instance == nullptr) return nullptr;
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObjectProperty* property =
      instance->GetInstanceProperty();
  if (property == nullptr || static_cast<std::int32_t>(property->GetType()) != kind) return nullptr;
  return dynamic_cast<I*>(property);
}

template <class I>
I* PropertyAs(LayoutInstance* instance) {
  if (instance == nullptr) return nullptr;
  return dynamic_cast<I*>(instance->GetInstanceProperty());
}

}  // namespace Application::Scene::Cut::Clip
