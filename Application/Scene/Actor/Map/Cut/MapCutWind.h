#pragma once

// The layouts' wind carried to the characters' chains (capes and hair). A
// wind-parameter clip switches which wind object of a layout takes a draw
// environment's wind items; the wind object holding such items is the wind
// blowing now, and its record's wind value is the strength the chains' wind
// forces get while it blows, in hundredths of their own (100: unchanged).
// Where no wind object holds any, the chains keep their own strength (1).
// Each frame the world sets every chain wind force of its chain physics to
// that strength, so the gust a cut keys reaches the capes.

#include <cstddef>
#include <cstdint>

namespace Application::Scene::Cut::Clip {
class ILayoutClipMap;
}
namespace YORB::Ulka::Engine::Dramo::Controller {
class WorldPhysics;
}

namespace Application::Scene::Actor::Map::Cut {

inline constexpr std::uint32_t kWindValuePerStrength = 100;
// The chains' own wind strength (what a wind force starts with).
inline constexpr float kChainsOwnWindStrength = 1.0f;

// The strength of the wind the layouts of the map (as the layout clips
// reach them) blow now: the largest of the wind objects whose instance
// holds fed items; kChainsOwnWindStrength without any (or without a map).
float LayoutWindStrength(Application::Scene::Cut::Clip::ILayoutClipMap* map);

// Sets the strength of every wind force of every chain instance of
// `physics`; the number of forces set.
std::size_t SetChainWindStrength(YORB::Ulka::Engine::Dramo::Controller::WorldPhysics& physics,
                                 float strength);

// The strength of the first chain wind force of `physics` (what the chains
// get); false when there is none.
bool ChainWindStrength(const YORB::Ulka::Engine::Dramo::Controller::WorldPhysics& physics, float& strength);

}  // namespace Application::Scene::Actor::Map::Cut
