#include "Application/Scene/Cut/Clip/Layout/LayoutClipSupport.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Application/Scene/Cut/Clip/Base/CutSceneLinks.h"
#include "src/Common/FrameTicks.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Dw/Renderer/Lighting/LightEnv.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"
#include "src/Lay/CutScheduler/LaySchedulerActors.h"
#include "src/Lay/Parvel/LayoutApi.h"

namespace Application::Scene::Cut::Clip {

namespace LayoutApi = YORB::Ulka::Engine::Lay::Parvel::Layout;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

namespace Plugins = YORB::Ulka::Engine::Cut::Plugins;
namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;
namespace LayActors = YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler::Actor;

SetupLayout* CurrentSetupLayout() {
  return YORB::Ulka::Engine::Lay::Parvel::API::GetSetupLayoutManager();
}

bool LayoutCurves::Bind(const Sch::ClipParameter& parameter, std::int32_t index) {
  source_.Close();
  if (parameter.scheduler == nullptr || index < 0) return false;
  return source_.OpenLocal(parameter.scheduler, index);
}

float LayoutCurves::FrameOf(std::int32_t localTicks, std::int32_t ticksPerFrame) {
  if (ticksPerFrame <= 0) return 0.0f;
  return static_cast<float>(static_cast<double>(static_cast<float>(localTicks)) /
                            static_cast<double>(static_cast<float>(ticksPerFrame)));
}

const Plugins::CurveList* LayoutCurves::Group(const char* name) const {
  return source_.IsOpen() ? source_.FindTrack(name) : nullptr;
}

bool LayoutCurves::Sample(const Plugins::CurveList* group, const char* channel, float t, float& out) {
  return group != nullptr && Plugins::CurveSource::Sample(group, channel, t, &out);
}

bool LayoutCurves::Product(const Plugins::CurveList* group, const char* a, const char* b, float t,
                           float& out) {
  float first = 0.0f;
  float second = 0.0f;
  if (!Sample(group, a, t, first) || !Sample(group, b, t, second)) return false;
  out = first * second;
  return true;
}

ILayoutClipScene* LayoutSceneOf(const Sch::ClipParameter& parameter) {
  return dynamic_cast<ILayoutClipScene*>(CutSceneWorldOf(parameter.scheduler));
}

ILayoutClipMap* LayoutMapOf(const Sch::ClipParameter& parameter) {
  ICutSceneWorld* world = CutSceneWorldOf(parameter.scheduler);
  return world != nullptr ? dynamic_cast<ILayoutClipMap*>(world->GetMapLayoutActor()) : nullptr;
}

IWeatherClipServices* WeatherServicesOf(const Sch::ClipParameter& parameter) {
  ICutSceneWorld* world = CutSceneWorldOf(parameter.scheduler);
  Interfaces::IMapLayoutActor* map = world != nullptr ? world->GetMapLayoutActor() : nullptr;
  return map != nullptr ? dynamic_cast<IWeatherClipServices*>(map->GetWeatherManager()) : nullptr;
}

LayoutManagerApi* FindMapLayout(const Sch::ClipParameter& parameter, const LayoutManagerApi* layout) {
  ILayoutClipMap* map = LayoutMapOf(parameter);
  if (map == nullptr || layout == nullptr) return nullptr;
  for (std::int32_t i = 0; i < map->GetLayoutManagerCount(); ++i) {
    if (map->GetLayoutManager(i) == layout) return map->GetLayoutManager(i);
  }
  return nullptr;
}

LayoutInstance* LayoutObjectOf(Sch::IScheduleActor* actor) {
  auto* layoutActor = dynamic_cast<LayActors::LaySchedulerActorBase*>(actor);
  return layoutActor != nullptr ? layoutActor->GetLayoutObject() : nullptr;
}

bool IsLayoutSystemActor(Sch::IScheduleActor* actor) {
  return dynamic_cast<LayActors::LaySchedulerSystemActor*>(actor) != nullptr;
}

std::int32_t BaseTypeOf(LayoutInstance* instance) {
  const LayoutApi::ILayoutBaseObject* base = instance != nullptr ? instance->GetBaseObject() : nullptr;
  return base != nullptr ? static_cast<std::int32_t>(base->GetType()) : -1;
}

FoundInstance FindSkyInstance(LayoutManagerApi* layout, const char* name, bool withLight) {
  if (layout == nullptr || name == nullptr) return {};
  const std::int32_t kinds[] = {LayoutKind::kBGChip, LayoutKind::kBGParts, LayoutKind::kVfx,
                                LayoutKind::kLight};
  const int count = withLight ? 4 : 3;
  for (int i = 0; i < count; ++i) {
    if (LayoutInstance* found = layout->FindInstanceObjectOfKindByName(kinds[i], name))
      return {found, kinds[i]};
  }
  return {};
}

float WrapAngle(double radians) {
  const double shifted =
      radians >= 0.0 ? (radians + kSinglePi) / kSingleTwoPi : (radians - kSinglePi) / kSingleTwoPi;
  // The turn count is a 32-bit integer; an angle from data whose count does
  // not fit (or that is not a number) is reduced by the same rule in double
  // precision instead of an undefined conversion.
  constexpr double kLargestTurns = 2147483647.0;
  if (!(std::fabs(shifted) <= kLargestTurns)) {
    if (!std::isfinite(radians)) return static_cast<float>(radians);
    return static_cast<float>(radians - std::trunc(shifted) * kSingleTwoPi);
  }
  const auto turns = static_cast<std::int32_t>(shifted);
  return static_cast<float>(radians - static_cast<double>(turns) * kSingleTwoPi);
}

float DegreesToRadians(double degrees) {
  return static_cast<float>(degrees * kSinglePi / 180.0);
}

bool LookRotation(const Vector4& from, const Vector4& to, const Vector4& up, Matrix4& out) {
  Vector4 forward{0.0f, 0.0f, -1.0f, 1.0f};
  if (from.x != to.x || from.y != to.y || from.z != to.z) {
    const Vector4 delta{to.x - from.x, to.y - from.y, to.z - from.z, 0.0f};
    delta.Normalize3(forward);
  }
  if (up.x == forward.x && up.y == forward.y && up.z == forward.z) return false;
  Vector4 right;
  Vector4 cross;
  up.Cross(cross, forward);
  // An up vector along the forward direction (either sense) gives no right axis.
  if (cross.x == 0.0f && cross.y == 0.0f && cross.z == 0.0f) return false;
  cross.Normalize3(right);
  Vector4 upward;
  forward.Cross(cross, right);
  cross.Normalize3(upward);
  out.SetRows(Vector4{-right.x, -right.y, -right.z, 0.0f}, Vector4{upward.x, upward.y, upward.z, 0.0f},
              Vector4{-forward.x, -forward.y, -forward.z, 0.0f}, Vector4{0.0f, 0.0f, 0.0f, 1.0f});
  return true;
}

namespace {
// frames x perSecond / 30 as 32-bit arithmetic gives it: the product wraps
// (as the 32-bit program's did) instead of overflowing, then divides
// truncating toward zero.
std::int32_t ScaleFrames(std::int32_t frames, std::int32_t perSecond) {
  constexpr auto kFramesPerSecond =
      static_cast<std::int32_t>(YORB::Ulka::Engine::Common::kRecordFramesPerSecond);
  const auto product = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(static_cast<std::int64_t>(frames) * static_cast<std::int64_t>(perSecond)));
  return product / kFramesPerSecond;
}
}  // namespace

std::int32_t FramesToMilliseconds(std::int32_t frames) {
  constexpr auto kMillisecondsPerSecond =
      static_cast<std::int32_t>(YORB::Ulka::Engine::Common::kMillisecondsPerSecond);
  return ScaleFrames(frames, kMillisecondsPerSecond);
}

std::int32_t FramesToTicks(std::int32_t frames) {
  constexpr auto kTicksPerSecond = static_cast<std::int32_t>(YORB::Ulka::Engine::Common::kTicksPerSecond);
  return ScaleFrames(frames, kTicksPerSecond);
}

void ReplaceDrawEnvLight(Renderer::DrawEnv& environment, Renderer::LightNode* light) {
  if (light == nullptr) return;
  const char* name = light->GetName();
  const auto same = [name](Renderer::LightNode* other) {
    const char* otherName = other != nullptr ? other->GetName() : nullptr;
    return otherName != nullptr && name != nullptr && std::strcmp(otherName, name) == 0;
  };
  std::vector<Renderer::LightNode*> collected;
  Renderer::LightEnv* lights = environment.GetLightEnv();
  for (int slot = 0; slot < Renderer::LightEnv::kSlotCount; ++slot) {
    collected.clear();
    for (std::uint32_t i = 0; i < lights->GetLightCount(slot); ++i) {
      Renderer::LightNode* entry = lights->GetLight(slot, i);
      collected.push_back(same(entry) ? light : entry);
    }
    lights->ClearSlot(slot);
    for (Renderer::LightNode* entry : collected) lights->AddLight(slot, entry);
  }
  Renderer::LightSet* set = environment.GetLightSet();
  if (set == nullptr) return;
  collected.clear();
  for (std::uint32_t i = 0; i < set->GetLightCount(); ++i) {
    Renderer::LightNode* entry = set->GetLight(i);
    collected.push_back(same(entry) ? light : entry);
  }
  set->ClearLights();
  for (Renderer::LightNode* entry : collected) set->AddLight(entry, false);
}

void RecordText(const std::uint8_t* record, std::size_t offset, std::size_t size, char* out) {
  const char* text = reinterpret_cast<const char*>(record + offset);
  const std::size_t length = strnlen(text, size);
  std::memcpy(out, text, length);
  out[length] = '\0';
}

}  // namespace Application::Scene::Cut::Clip
