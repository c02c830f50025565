#pragma once

// The application's clip registration plan (TalmereClipKinds.inc) as data,
// and its registration into the kind registries: each line names the
// registry, whether the name is inserted or takes an engine name over, the
// registered name and the class that serves it. Creators come from class
// catalogs by class name, so a line whose class is not built yet registers
// nothing.

#include <cstddef>
#include <cstdint>
#include <span>

#include "src/Cut/Scheduler/ClipContainer.h"
#include "src/Cut/Scheduler/FrameworkKinds.h"
#include "src/Fw/Services/SchedulerManager.h"

namespace Application::Scene::Cut::Scheduler {

// The three registries the application fills.
enum class ClipRegistry : std::uint8_t {
  kCutScene,  // the cut scene player's
  kSchedule,  // the motion-curve schedules'
  kLayout,    // the layout scheduler's
};

enum class ClipRegistration : std::uint8_t {
  kInsert,   // inserted under its class name; an existing name keeps its entry
  kReplace,  // the name is erased first, then the class inserted under it
  kEngine,   // the engine's own class of that name, inserted
};

struct ClipKindEntry {
  ClipRegistry registry;
  ClipRegistration registration;
  const char* name;       // the name the data uses
  const char* className;  // the class the application's catalog knows it by
};

// Every line of the plan, in registration order.
std::span<const ClipKindEntry> GetTalmereClipKinds();
// The number of lines of one registry.
std::size_t CountTalmereClipKinds(ClipRegistry registry);

// What a registration did.
struct RegistrationCount {
  std::size_t registered = 0;  // names now served by the plan's class
  std::size_t missing = 0;     // lines whose class no catalog had (nothing changed)
};

// Registers the plan's lines of one registry into a framework registry.
// Application classes come from `application` by their class name, engine
// classes from `engine` by their engine class name; either may be null.
RegistrationCount RegisterTalmereClipKinds(
    ClipRegistry registry, YORB::Ulka::Engine::Fw::Framework::Scheduler::ClipKindRegistry& kinds,
    YORB::Ulka::Engine::Cut::Scheduler::CutClassCatalog* application,
    YORB::Ulka::Engine::Fw::Framework::Scheduler::ICutClassCatalog* engine);

// The same for the cut scene player's own factory, with the scheduler's
// creators (the cut-scene lines only; engine lines do not occur there).
RegistrationCount RegisterTalmereClipKinds(YORB::Ulka::Engine::Cut::Scheduler::ClipFactory& factory,
                                           YORB::Ulka::Engine::Cut::Scheduler::CutClassCatalog* application);

}  // namespace Application::Scene::Cut::Scheduler
