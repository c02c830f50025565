#include "Application/Scene/Actor/Map/Weather/MapLayoutWeatherBase.h"

#include "Application/Scene/Actor/Map/Environment/WeatherManager.h"
#include "Application/Scene/Actor/Map/LayoutSystem/LibraryLayoutContent.h"
#include "Application/Scene/Actor/Map/Weather/LayoutWeatherTimeline.h"
#include "Application/Scene/Actor/Map/Weather/WeatherLayoutContent.h"

namespace Application::Scene::Actor::Map::Weather {

MapLayoutWeatherBase::MapLayoutWeatherBase(const Layout::LayoutServices& services, std::int32_t layoutId,
                                           Environment::WeatherManager& weather,
                                           Environment::WeatherLayoutRecords* records)
    : TalmereLayoutManager(services, layoutId), weather_(weather), states_(*this, records) {}

MapLayoutWeatherBase::~MapLayoutWeatherBase() = default;

void MapLayoutWeatherBase::UpdateWeather() {
  StepLoadState();
  // A layout that failed or was refused never becomes ready: its states
  // stay waiting.
  if (GetLoadResult().failed || GetLoadState() == kRefused) return;
  states_.Update();
}

EngineLayout* MapLayoutWeatherBase::GetEngineLayout() const {
  const auto* content = dynamic_cast<const LayoutSystem::LibraryLayoutContent*>(&Content());
  return content != nullptr ? content->GetLayout() : nullptr;
}

Environment::LayoutManagerApi* MapLayoutWeatherBase::GetLayoutManager() {
  return GetEngineLayout();
}

std::vector<Environment::IWeatherTimeline*> MapLayoutWeatherBase::FindTimelines() {
  timelines_.clear();
  std::vector<Environment::IWeatherTimeline*> out;
  for (TimelineManipulator* manipulator : FindTimelineManipulators(GetEngineLayout())) {
    timelines_.push_back(std::make_unique<LayoutWeatherTimeline>(*manipulator));
    out.push_back(timelines_.back().get());
  }
  return out;
}

float MapLayoutWeatherBase::GetTimeOfDayFraction() const {
  return weather_.GetTimeOfDayFraction();
}

}  // namespace Application::Scene::Actor::Map::Weather
