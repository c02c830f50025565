#pragma once

// The draw manager's default draw environment (named "default", owning its
// wind power sets): the environment of drawables that name none.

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

}  // namespace YORB::Ulka::Engine::Dw::Renderer
