#pragma once

// The application's clip classes by class name, in both creator forms (the
// cut scheduler's and the framework's). The scheduler manager's registration
// plan (Scheduler/TalmereClipKinds.inc) names every application kind and the
// class that serves it; a class becomes registered once it is listed here.

#include "src/Cut/Scheduler/FrameworkKinds.h"

namespace Application::Scene::Cut::Clip {

// Process-wide and constant (a table of the built classes).
YORB::Ulka::Engine::Cut::Scheduler::CutClassCatalog& GetTalmereClipClasses();

}  // namespace Application::Scene::Cut::Clip
