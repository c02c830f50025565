#pragma once

#include "src/Dw/Animation/DwAnimationMemoryObject.h"

namespace YORB::Ulka::Engine::Dw::Animation {

// The process-wide animation manager: made once by the framework's draw
// set-up, it records itself as the instance while it lives.
class AnimationManager : public DwAnimationMemoryObject {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Dw.Animation";

  AnimationManager();
  virtual ~AnimationManager();
  AnimationManager(const AnimationManager&) = delete;
  AnimationManager& operator=(const AnimationManager&) = delete;

  static AnimationManager* GetInstance();
};

}  // namespace YORB::Ulka::Engine::Dw::Animation
