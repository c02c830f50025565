#include "src/Vfx/Vek/Core/EffectResourceManager.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Resource {

Manager::~Manager() = default;

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Resource
