#include "Application/Scene/Actor/Map/Weather/LayoutSchedulerClips.h"

#include <cstring>

#include "Application/Scene/Cut/Clip/Layout/LayoutClipClasses.h"
#include "Application/Scene/Cut/Clip/TalmereClipClasses.h"
#include "src/Cut/Scheduler/FrameworkKinds.h"
#include "src/Lay/CutScheduler/LaySchedulerManager.h"
#include "src/Lay/Parvel/LayoutApi.h"
#include "src/Lay/Parvel/LayoutSystem.h"

namespace Application::Scene::Actor::Map::Weather {

namespace LayCut = YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler;

namespace {

#define WEATHER_LAYOUT_CLIP_NAME(Name) #Name
constexpr const char* kLayoutClipNames[] = {TALMERE_LAYOUT_CLIP_CLASSES(WEATHER_LAYOUT_CLIP_NAME)};
#undef WEATHER_LAYOUT_CLIP_NAME

constexpr const char* kReplacingNames[] = {"LayVFXClip", "LaySEClip", "LaySEFadeOutClip",
                                           "LayTalmereEnvSoundClip"};

bool Replaces(const char* name) {
  for (const char* replacing : kReplacingNames)
    if (std::strcmp(name, replacing) == 0) return true;
  return false;
}

}  // namespace

std::size_t RegisterLayoutSchedulerClips(LayCut::LaySchedulerManager& manager) {
  YORB::Ulka::Engine::Cut::Scheduler::ClipFactory* registry = manager.GetClipFactory();
  if (registry == nullptr) return 0;
  auto& catalog = Application::Scene::Cut::Clip::GetTalmereClipClasses();
  std::size_t put = 0;
  for (const char* name : kLayoutClipNames) {
    const auto creator = catalog.ToCutCreator(catalog.FindClipCreator(name));
    if (creator == nullptr) continue;
    if (Replaces(name) && registry->Find(name) != creator) registry->Unregist(name);
    if (registry->Regist(name, creator)) ++put;
  }
  return put;
}

std::size_t RegisterLayoutSchedulerClips() {
  auto* system = YORB::Ulka::Engine::Lay::Parvel::API::GetLayoutSystem();
  auto* manager =
      system != nullptr ? dynamic_cast<LayCut::LaySchedulerManager*>(system->GetSchedulerManager()) : nullptr;
  return manager != nullptr ? RegisterLayoutSchedulerClips(*manager) : 0;
}

}  // namespace Application::Scene::Actor::Map::Weather
