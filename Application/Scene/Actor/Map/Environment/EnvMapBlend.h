#pragma once

// The environment-map part of the weather blend: every output texture is
// rendered from four sources (the new weather's second and first texture,
// the old weather's second and first) with the progress and the two
// clips' own blend weights. The output table and the two weathers' clips
// are walked together in name order.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class BaseTexture;
}

namespace Application::Scene::Actor::Map::Environment {

using BaseTexture = YORB::Ulka::Engine::Dw::RenderInterface::BaseTexture;

// An environment-map clip as the blend reads it.
struct EnvMapSource {
  std::vector<BaseTexture*> first;
  std::vector<BaseTexture*> second;
  float weight = 0.0f;
};

using EnvMapOutputs = std::map<std::string, std::vector<BaseTexture*>>;
using EnvMapSources = std::map<std::string, EnvMapSource>;

// destination := w1 (a w2 + b (1 - w2)) + (1 - w1) (c w3 + d (1 - w3)).
using FourWayTextureBlend = void (*)(BaseTexture* destination, BaseTexture* a, BaseTexture* b, BaseTexture* c,
                                     BaseTexture* d, float w1, float w2, float w3);

// Walks the three tables together and stops at the end of the shortest.
// An array is skipped when it or any source list is empty; within an array
// only the indices every source list holds are rendered. Answers the
// number of textures rendered.
std::size_t BlendEnvironmentMaps(const EnvMapOutputs& outputs, const EnvMapSources& newer,
                                 const EnvMapSources& older, float x, FourWayTextureBlend blend);

// How many output textures a clip gives: one per texture of its first list
// that also has a name in its descriptor list.
std::size_t EnvMapOutputCount(std::size_t textures, std::size_t descriptors);

}  // namespace Application::Scene::Actor::Map::Environment
