#pragma once

// The draw manager's default draw environment (named "default", owning its
// wind power sets) and the process-wide light-set suppression counter that
// cut-scene light clips hold while they run: while it is not 0, light sets
// give drawables no light and only light environments do.

#include <cstdint>

namespace YORB::Ulka::Engine::Dw::Renderer {

class DrawEnv;
class LightEnv;

class DefaultDrawEnvHolder {
 public:
  static constexpr const char* kName = "default";

  DefaultDrawEnvHolder() = default;
  ~DefaultDrawEnvHolder() { Destroy(); }
  DefaultDrawEnvHolder(const DefaultDrawEnvHolder&) = delete;
  DefaultDrawEnvHolder& operator=(const DefaultDrawEnvHolder&) = delete;

  // Makes the environment (a second call keeps the first); false when the
  // allocation fails.
  bool Create();
  void Destroy();
  DrawEnv* Get() const { return env_; }
  // The default environment's light environment; null before Create.
  LightEnv* GetLightEnv() const;

 private:
  DrawEnv* env_ = nullptr;
};

// +1 while a cut-scene light exists, -1 when it goes (never below 0).
void RaiseLightSetSuppression();
void LowerLightSetSuppression();
std::int32_t GetLightSetSuppressionCounter();
void SetLightSetSuppressionCounter(std::int32_t value);

// The environment light sets switched off (false: the suppression counter
// rises) or back on (true: it falls, never below 0). The cut-scene light
// clip switches them off when it adds its light and on when it removes it.
void SwitchEnvironmentLightSet(bool on);

// The four counters a cut-scene light holds while it exists: the
// suppression counters of light-environment slots 2, 4 and 5 and the
// light-set suppression counter.
void AddCutLight();
void RemoveCutLight();

}  // namespace YORB::Ulka::Engine::Dw::Renderer
