#pragma once

// What the renderer keeps for a scene beside its draw environments: the sky
// dome's settings, written by the weather layouts' sky clips and read when
// the dome is drawn. All values are 32-bit floats; a vector is four floats.

#include <cstddef>

namespace YORB::Ulka::Engine::Dw::Renderer {

struct SkySettings {
  // Ambient and diffuse colour, three gradient keys, two main-light keys
  // and two sub-light keys, each with its position: 240 bytes.
  static constexpr std::size_t kExtendedFloats = 60;
  // The "Vertical" and "Light" records (base transform and eight keys, 192
  // bytes each) and the root value: 388 bytes.
  static constexpr std::size_t kBasicFloats = 97;

  float extended[kExtendedFloats] = {};
  float basic[kBasicFloats] = {};
};
static_assert(sizeof(SkySettings::extended) == 240 && sizeof(SkySettings::basic) == 388);

struct RendererLayerSet {
  SkySettings sky;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
