#pragma once

#include "src/UlkaVfx/Draw/ShaderManager.h"
#include "src/Vfx/Vek/Core/EffectResourceManager.h"

namespace YORB::Ulka::Engine::UlkaVfx::Vek::Resource {

// The engine context's shared drawing resources: the effect vertex layouts,
// the named shader parameters, the blend-state defaults, the built-in
// materials and the radial blur. The engine's context installs it in place
// of the plain one its base made, before any effect exists.
class UlkaResourceManager final : public Vfx::Vek::Resource::Manager {
 public:
  explicit UlkaResourceManager(Vfx::Vek::Context& context) : Manager(context) {}
  ~UlkaResourceManager() override;

  Draw::ShaderManager& GetShaderManager() { return shaders_; }
  const Draw::ShaderManager& GetShaderManager() const { return shaders_; }

 private:
  Draw::ShaderManager shaders_;
};

// The shader resources of a context whose resource manager is the engine's;
// null for a plain one.
Draw::ShaderManager* FindShaderManager(Vfx::Vek::Context& context);

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::Resource
