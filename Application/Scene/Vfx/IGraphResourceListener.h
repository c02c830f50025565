#pragma once

// A graph's face towards its embedded effect actor: the graph effect reports
// its value here and the controls of the effects bound to the graph read it.

#include <cstdint>

namespace YORB::Ulka::Engine::Common::ISceneObject {
class IEffect;
}

namespace Application::Scene::Vfx {

// The value a graph effect computed: where it is, who reported it, and its
// kind (1 to 4: three floats, 5: one 32-bit value).
struct GraphValue {
  const void* source = nullptr;
  YORB::Ulka::Engine::Common::ISceneObject::IEffect* effect = nullptr;
  std::int32_t kind = 0;
};

class IGraphResourceListener {
 public:
  virtual ~IGraphResourceListener() = default;
  virtual void OnGraphValue(const GraphValue& value) = 0;
  // The graph's current value (null before the first report).
  virtual const void* GetGraphValue() const = 0;
};

}  // namespace Application::Scene::Vfx
