#pragma once

// The choice of the one or two local lights a map model or effect instance
// is lit by: the lights it names come first, then the nearest registered
// lights that pass the query's filter.

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Actor::Map::Environment {

// Flag bits of a light instance.
namespace LocalLightFlag {
inline constexpr std::uint32_t kAnyBlock = 1u << 0;
inline constexpr std::uint32_t kSkip = 1u << 1;
inline constexpr std::uint32_t kOwnLayout = 1u << 2;
inline constexpr std::uint32_t kOwnBlock = 1u << 3;
}  // namespace LocalLightFlag

// A registered light instance: its light, flags and the layout and block
// its owner instance belongs to (compared by identity only).
struct LocalLight {
  YORB::Ulka::Engine::Dw::Renderer::LightNode* light = nullptr;
  YORB::Ulka::Engine::Math::Vector position{};
  std::uint32_t flags = 0;
  const void* layout = nullptr;
  const void* block = nullptr;
};

struct LocalLightQuery {
  YORB::Ulka::Engine::Dw::Renderer::LightSet* target = nullptr;
  YORB::Ulka::Engine::Math::Vector position{};
  // 0 or 3: own-layout lights of the query's layout; 1 or 4: any-block
  // lights, block-bound ones only in the query's block; 2: lights of the
  // query's layout.
  std::int32_t filterMode = 0;
  const void* layout = nullptr;
  const void* block = nullptr;
  std::int32_t maximum = 2;
  std::vector<YORB::Ulka::Engine::Dw::Renderer::LightNode*> named;
};

bool PassesFilter(const LocalLight& light, const LocalLightQuery& query);

// The registered lights in a k-d tree over x, y and z for the nearest-light
// search: a query descends to its own cell first and leaves out every
// subtree that lies farther than the second-best distance. Lights with a
// coordinate that is not a number are kept aside and always tried. Rebuilt
// whenever the registrations change.
class LocalLightIndex {
 public:
  // Up to four lights of a leaf, coordinate by coordinate, so that a leaf
  // is measured four lights at a time (lanes from `count` on are unused).
  static constexpr std::uint32_t kGroupLanes = 4;
  struct alignas(16) Group {
    float x[kGroupLanes];
    float y[kGroupLanes];
    float z[kGroupLanes];
    float w[kGroupLanes];
    std::uint32_t light[kGroupLanes];
    std::uint32_t count;
  };
  // Groups [begin, end) below it; a leaf has no children (-1). Along the
  // split axis every light of the low child lies at or below `lowMost`,
  // every light of the high child at or above `highLeast`.
  struct Node {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    std::int32_t axis = 0;
    float lowMost = 0.0f;
    float highLeast = 0.0f;
    std::int32_t low = -1;
    std::int32_t high = -1;
  };
  static constexpr std::uint32_t kLeafSize = 16;

  void Rebuild(const std::vector<LocalLight>& lights);
  const std::vector<Group>& Groups() const { return groups_; }
  const std::vector<Node>& Nodes() const { return nodes_; }
  const std::vector<std::uint32_t>& Unordered() const { return unordered_; }

 private:
  struct Entry {
    float p[4];
    std::uint32_t light;
  };
  std::int32_t Build(std::vector<Entry>& entries, std::uint32_t begin, std::uint32_t end);

  std::vector<Group> groups_;
  std::vector<Node> nodes_;
  std::vector<std::uint32_t> unordered_;
};

// The lights added to the target, at most two; the target may be null
// (then only the choice is answered). Lights at equal distances are taken
// in registration order. With an index (built from `lights`) the search
// leaves out the lights too far away; the choice is the same.
std::vector<YORB::Ulka::Engine::Dw::Renderer::LightNode*> SelectLocalLights(
    const LocalLightQuery& query, const std::vector<LocalLight>& lights,
    const LocalLightIndex* index = nullptr);
// The same choice written to `out`; answers how many were chosen (0 to 2).
using LocalLightChoice = std::array<YORB::Ulka::Engine::Dw::Renderer::LightNode*, 2>;
std::size_t ChooseLocalLights(const LocalLightQuery& query, const std::vector<LocalLight>& lights,
                              const LocalLightIndex* index, LocalLightChoice& out);

}  // namespace Application::Scene::Actor::Map::Environment
