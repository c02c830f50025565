#include "Application/Scene/Actor/Map/Environment/EnvMapBlend.h"

#include <algorithm>

namespace Application::Scene::Actor::Map::Environment {

std::size_t BlendEnvironmentMaps(const EnvMapOutputs& outputs, const EnvMapSources& newer,
                                 const EnvMapSources& older, float x, FourWayTextureBlend blend) {
  if (blend == nullptr) return 0;
  std::size_t rendered = 0;
  auto out = outputs.begin();
  auto a = newer.begin();
  auto b = older.begin();
  for (; out != outputs.end() && a != newer.end() && b != older.end(); ++out, ++a, ++b) {
    const std::vector<BaseTexture*>& targets = out->second;
    const EnvMapSource& n = a->second;
    const EnvMapSource& o = b->second;
    // The sources are expected to be as long as the output array; a shorter
    // one bounds the walk instead of being read past its end.
    const std::size_t count =
        std::min({targets.size(), n.first.size(), n.second.size(), o.first.size(), o.second.size()});
    for (std::size_t i = 0; i < count; ++i) {
      blend(targets[i], n.second[i], n.first[i], o.second[i], o.first[i], x, n.weight, o.weight);
      ++rendered;
    }
  }
  return rendered;
}

std::size_t EnvMapOutputCount(std::size_t textures, std::size_t descriptors) {
  return std::min(textures, descriptors);
}

}  // namespace Application::Scene::Actor::Map::Environment
