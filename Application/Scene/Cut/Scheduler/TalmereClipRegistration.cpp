#include "Application/Scene/Cut/Scheduler/TalmereClipRegistration.h"

#include <array>

namespace Application::Scene::Cut::Scheduler {

namespace CutScheduler = YORB::Ulka::Engine::Cut::Scheduler;
namespace FwScheduler = YORB::Ulka::Engine::Fw::Framework::Scheduler;

namespace {

constexpr auto kCut = ClipRegistry::kCutScene;
constexpr auto kSchedule = ClipRegistry::kSchedule;
constexpr auto kLayout = ClipRegistry::kLayout;
constexpr auto kInsert = ClipRegistration::kInsert;
constexpr auto kReplace = ClipRegistration::kReplace;
constexpr auto kEngine = ClipRegistration::kEngine;

constexpr ClipKindEntry kEntries[] = {
#define TALMERE_CUT_SCENE_CLIP(Class) {kCut, kInsert, #Class, #Class},
#define TALMERE_CUT_SCENE_REPLACEMENT(Name, Class) {kCut, kReplace, #Name, #Class},
#define TALMERE_SCHEDULE_CLIP(Class) {kSchedule, kInsert, #Class, #Class},
#define TALMERE_SCHEDULE_REPLACEMENT(Name, Class) {kSchedule, kReplace, #Name, #Class},
#define TALMERE_LAYOUT_CLIP(Class) {kLayout, kInsert, #Class, #Class},
#define TALMERE_LAYOUT_REPLACEMENT(Name, Class) {kLayout, kReplace, #Name, #Class},
#define TALMERE_LAYOUT_ENGINE_CLIP(Name) {kLayout, kEngine, #Name, #Name},
#include "Application/Scene/Cut/Scheduler/TalmereClipKinds.inc"
};

// One line into a registry of either form: the creator found (or none), then
// the erase for a replacement and the insert that never overwrites.
template <class Creator, class Erase, class Insert>
void Apply(const ClipKindEntry& entry, Creator creator, Erase erase, Insert insert,
           RegistrationCount& count) {
  if (creator == nullptr) {
    // A replaced engine name keeps the engine's class until the application's exists.
    ++count.missing;
    return;
  }
  if (entry.registration == ClipRegistration::kReplace) erase(entry.name);
  if (insert(entry.name, creator)) ++count.registered;
}

}  // namespace

std::span<const ClipKindEntry> GetTalmereClipKinds() {
  return kEntries;
}

std::size_t CountTalmereClipKinds(ClipRegistry registry) {
  std::size_t count = 0;
  for (const ClipKindEntry& entry : kEntries) {
    if (entry.registry == registry) ++count;
  }
  return count;
}

RegistrationCount RegisterTalmereClipKinds(ClipRegistry registry, FwScheduler::ClipKindRegistry& kinds,
                                           CutScheduler::CutClassCatalog* application,
                                           FwScheduler::ICutClassCatalog* engine) {
  RegistrationCount count;
  for (const ClipKindEntry& entry : kEntries) {
    if (entry.registry != registry) continue;
    FwScheduler::ClipCreator creator = nullptr;
    if (entry.registration == ClipRegistration::kEngine) {
      if (engine != nullptr)
        creator = engine->FindClipCreator(FwScheduler::CutKindTables::ClassOf(entry.name));
    } else if (application != nullptr) {
      creator = application->FindClipCreator(entry.className);
    }
    Apply(
        entry, creator, [&](const char* name) { kinds.Erase(name); },
        [&](const char* name, FwScheduler::ClipCreator made) { return kinds.Insert(name, made); }, count);
  }
  return count;
}

RegistrationCount RegisterTalmereClipKinds(CutScheduler::ClipFactory& factory,
                                           CutScheduler::CutClassCatalog* application) {
  RegistrationCount count;
  for (const ClipKindEntry& entry : kEntries) {
    if (entry.registry != ClipRegistry::kCutScene) continue;
    CutScheduler::ClipCreator creator = nullptr;
    if (application != nullptr) {
      creator = application->ToCutCreator(application->FindClipCreator(entry.className));
    }
    Apply(
        entry, creator, [&](const char* name) { factory.Unregist(name); },
        [&](const char* name, CutScheduler::ClipCreator made) { return factory.Regist(name, made); }, count);
  }
  return count;
}

}  // namespace Application::Scene::Cut::Scheduler
