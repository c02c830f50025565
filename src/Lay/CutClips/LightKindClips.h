#pragma once

// The engine light clip under four class names, so that the layout system
// and the application tell light kinds apart by the clip's class. Each is the
// light clip unchanged; none is in the engine's registry of cut clips (the
// layout scheduler registers its own variants of them).

#include "src/Lay/CutClips/LightClip.h"

namespace YORB::Ulka::Engine::Lay::CutClips {

class SpotLightClip : public LightClip {
 public:
  static constexpr const char* kName = "SpotLightClip";
  using LightClip::LightClip;
};

class PointLightClip : public LightClip {
 public:
  static constexpr const char* kName = "PointLightClip";
  using LightClip::LightClip;
};

class DirectionalLightClip : public LightClip {
 public:
  static constexpr const char* kName = "DirectionalLightClip";
  using LightClip::LightClip;
};

class AmbientLightClip : public LightClip {
 public:
  static constexpr const char* kName = "AmbientLightClip";
  using LightClip::LightClip;
};

}  // namespace YORB::Ulka::Engine::Lay::CutClips
