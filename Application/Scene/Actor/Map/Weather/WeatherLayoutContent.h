#pragma once

// What a weather or sky layout reads of the layout library's layout it was
// set up as: the draw environments and screen environments of a weather,
// the sun of a sky. Free of the map layout so that the readers can be run
// on any layout image.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Application/Scene/Actor/Map/Environment/WeatherLayoutRecords.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {
class LayoutManager;
class ILayoutInstanceObject;
}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout

namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler {
class ILaySchedulerManipulator;
}

namespace Application::Scene::Actor::Map::Weather {

using EngineLayout = YORB::Ulka::Engine::Lay::Parvel::Layout::LayoutManager;
using EngineInstance = YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject;

inline constexpr char kSunObjectName[] = "sky0_sun";
inline constexpr std::int32_t kBgChipKind = 1;
inline constexpr std::int32_t kBgPartsKind = 2;
inline constexpr std::int32_t kTimeLineKind = 7;
inline constexpr std::int32_t kScreenEnvKind = 13;

// The records rebuilt from the layout's draw environments, then its
// screen-environment base objects (kind 13) by name. Null: empty records.
void CollectWeatherRecords(const EngineLayout* layout, Environment::WeatherLayoutRecords& records);
// The layout's screen-environment base object of that name; null when none.
Environment::ScreenEnvObject* FindScreenEnvironmentIn(const EngineLayout* layout, const char* name);
// The last instance object of the BGParts object "sky0_sun"; null when none.
EngineInstance* FindSunInstance(const EngineLayout* layout);
// The BG instance's model (its drawable's own, else its share group's)
// takes `value` as its extra alpha; false without a BG property, drawable
// or model.
bool ApplyExAlphaToInstance(EngineInstance* instance, const YORB::Ulka::Engine::Math::Vector& value);
// Every instance of the layout's BGChip and BGParts base objects named
// `name` takes `value` as its model's extra alpha; answers how many did.
std::size_t ApplyExAlphaIn(const EngineLayout* layout, const char* name,
                           const YORB::Ulka::Engine::Math::Vector& value);
// The schedules of the layout's time-line objects (kind 7), one per
// instance whose property has one, in base-object and instance order.
std::vector<YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler::ILaySchedulerManipulator*>
FindTimelineManipulators(const EngineLayout* layout);
// The sun's placement in the world (w 1); (0, 0, 0, 0) without a sun.
YORB::Ulka::Engine::Math::Vector SunPositionOf(const EngineLayout* layout, const EngineInstance* sun);

}  // namespace Application::Scene::Actor::Map::Weather
