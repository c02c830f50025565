// The draw manager's light gathering: a drawable's light slots filled from
// its light set, its own light environment and its draw environment's, or
// taken from the nearest light parent that gathers lights.

#include "src/Dw/Renderer/Context/DefaultDrawEnvHolder.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Dw/Renderer/Drawables/DrawableNode.h"
#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/Dw/Renderer/Lighting/LightEnv.h"
#include "src/Dw/Renderer/Lighting/LightGathering.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"
#include "src/Math/Aabb.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {

// Light-set lights count against this light-environment slot.
constexpr int kLightSetSlot = 2;
constexpr int kLightsPerKind = LightSlots::kPerKindLimit;

void CollectInto(LightSlots& slots, const LightEnv& first, const LightEnv* second, const DrawableNode* node,
                 const Math::Vector bounds[2]) {
  LightNode* lights[LightSlots::kSlots] = {};
  std::int32_t lightSlots[LightSlots::kSlots] = {};
  Math::Vector ambient{0.0f, 0.0f, 0.0f, 0.0f};
  std::uint32_t groupBits = 0;
  const int n = first.CollectLights(second, node, bounds, lights, lightSlots, slots.slotUseCounters,
                                    kLightsPerKind - slots.perPixelCount,
                                    kLightsPerKind - slots.perVertexCount, &ambient, &groupBits);
  slots.AddAmbient(ambient);
  for (int i = 0; i < n; ++i) slots.Add(lights[i], static_cast<std::uint8_t>((groupBits >> i) & 1u));
}

}  // namespace

void DrawManager::GatherLights(const DefaultDrawEnvHolder& holder, DrawableNode* node) {
  if (node == nullptr) return;
  if ((node->GetNodeFlags() & DrawableNode::kLightsGathered) != 0) return;
  if ((node->GetCullFlags() & CullingObject::kReceivesLights) == 0) return;
  LightSlots& slots = node->GetLightSlots();
  slots.Reset();
  slots.ambient = Math::Vector{0.0f, 0.0f, 0.0f, 1.0f};
  if ((node->GetNodeFlags() & DrawableNode::kTakesLights) == 0) return;

  DrawEnv* defaultEnv = holder.Get();
  DrawEnv* env = node->GetDrawEnv() != nullptr ? node->GetDrawEnv() : defaultEnv;
  LightSet* set = node->GetLightSet();
  if (set == nullptr && env != nullptr) set = env->GetLightSet();
  if (set == nullptr && defaultEnv != nullptr) set = defaultEnv->GetLightSet();
  if (set != nullptr && GetLightSetSuppressionCounter() == 0) {
    for (std::uint32_t i = 0; i < set->GetLightCount(); ++i) {
      LightNode* light = set->GetLight(i);
      if (light == nullptr || !light->IsEnabled() || light->GetType() == LightType::NONE) continue;
      slots.Add(light, LightSlots::kPerPixel);
      if (light->GetType() != LightType::AMBIENT) ++slots.slotUseCounters[kLightSetSlot];
    }
  }

  Math::AABB world;
  Math::TransformAABB(node->GetBoundsMin(), node->GetBoundsMax(), world, node->GetMatrix());
  const Math::Vector bounds[2] = {world.min, world.max};
  if (const LightEnv* own = node->GetLightEnv(); own != nullptr) CollectInto(slots, *own, own, node, bounds);
  if (env != nullptr)
    CollectInto(slots, *env->GetLightEnv(), defaultEnv != nullptr ? defaultEnv->GetLightEnv() : nullptr, node,
                bounds);
  node->SetNodeFlags(static_cast<std::uint8_t>(node->GetNodeFlags() | DrawableNode::kLightsGathered));
}

void DrawManager::InheritLights(const DefaultDrawEnvHolder& holder, DrawableNode* node) {
  if (node == nullptr || (node->GetNodeFlags() & DrawableNode::kTakesLights) != 0) return;
  // A chain of light parents cannot be longer than the number of live nodes;
  // a cycle among nodes that take no lights ends there.
  std::size_t steps = DrawableNode::Registry().size();
  for (DrawableNode* p = node->GetLightParent(); p != nullptr && steps > 0;
       p = p->GetLightParent(), --steps) {
    if ((p->GetNodeFlags() & DrawableNode::kTakesLights) == 0) continue;
    if ((p->GetNodeFlags() & DrawableNode::kLightsGathered) == 0) GatherLights(holder, p);
    node->GetLightSlots() = p->GetLightSlots();
    return;
  }
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
