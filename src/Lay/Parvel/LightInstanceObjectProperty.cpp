#include "src/Lay/Parvel/LightInstanceObjectProperty.h"

namespace YORB::Ulka::Engine::Lay::Parvel {

LightInstanceObjectProperty::LightInstanceObjectProperty() : node_(new Dw::Renderer::LightNode()) {}

LightInstanceObjectProperty::~LightInstanceObjectProperty() = default;

}  // namespace YORB::Ulka::Engine::Lay::Parvel
