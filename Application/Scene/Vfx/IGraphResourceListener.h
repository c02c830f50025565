#pragma once

// A graph's face towards its embedded effect actor: the graph effect reports
// its value here and the controls of the effects bound to the graph read it.

#include "src/Vfx/VekControl/Controls/ValueReport.h"

namespace Application::Scene::Vfx {

// The value a graph effect computed: where it is, who reported it, and its
// kind (1 to 4: three floats, 5: one 32-bit value). The record the effects'
// value-report control hands its actor, so both sides read one type.
using GraphValue = YORB::Ulka::Engine::Vfx::VekControl::Controls::GraphValue;

class IGraphResourceListener {
 public:
  virtual ~IGraphResourceListener() = default;
  virtual void OnGraphValue(const GraphValue& value) = 0;
  // The graph's current value (null before the first report).
  virtual const void* GetGraphValue() const = 0;
};

}  // namespace Application::Scene::Vfx
