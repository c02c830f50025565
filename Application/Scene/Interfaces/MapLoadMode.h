#pragma once

// How the map loads its layouts, as the map actor, its layouts, blocks and
// models and the cut's background control all see it.

#include <cstdint>

namespace Application::Scene::Interfaces {

// Region: the region table decides around the focus; direct: what a map
// command names; cut: for a cut, with the cut's disable lists in force and
// the mode before the cut kept to return to. A map command run for a cut
// passes kCut; with any other mode the command chooses region or direct.
enum class MapLoadMode : std::int32_t { kRegion = 0, kDirect = 1, kCut = 2 };

}  // namespace Application::Scene::Interfaces
