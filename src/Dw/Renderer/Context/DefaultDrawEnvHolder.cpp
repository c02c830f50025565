#include "src/Dw/Renderer/Context/DefaultDrawEnvHolder.h"

#include "src/Dw/Renderer/Context/DrawEnv.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

bool DefaultDrawEnvHolder::Create() {
  if (env_ != nullptr) return true;
  env_ = new (DrawEnv::kCategory) DrawEnv(true);
  if (env_ == nullptr) return false;
  env_->SetName(kName);
  return true;
}

void DefaultDrawEnvHolder::Destroy() {
  delete env_;
  env_ = nullptr;
}

LightEnv* DefaultDrawEnvHolder::GetLightEnv() const {
  return env_ != nullptr ? env_->GetLightEnv() : nullptr;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
