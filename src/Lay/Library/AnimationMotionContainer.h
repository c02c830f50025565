#pragma once

// The motion container of a model over the scene graph's animation side: one
// motion layer of the model's animation controller per motion resource, found
// by {animation type code, name cut to 16 characters}. Indices stay valid
// until their motion is removed; a removed index is not reused.

#include <array>
#include <cstdint>
#include <vector>

#include "src/Lay/Library/MotionUtils.h"

namespace YORB::Ulka::Engine::Dw::Animation {
class AnimationController;
class MotionControlLayer;
}  // namespace YORB::Ulka::Engine::Dw::Animation

namespace YORB::Ulka::Engine::Lay::Parvel::Display::MotionUtils {

class AnimationMotionContainer : public IMotionContainer {
 public:
  // The controller must outlive the container.
  explicit AnimationMotionContainer(Dw::Animation::AnimationController& controller)
      : controller_(controller) {}
  ~AnimationMotionContainer() override;
  AnimationMotionContainer(const AnimationMotionContainer&) = delete;
  AnimationMotionContainer& operator=(const AnimationMotionContainer&) = delete;

  std::int32_t FindMotion(std::uint32_t typeCode, const char* name16) const override;
  // Only animation resources become motions; the layer plays from the start.
  std::int32_t AddMotion(ResourceNode* resource) override;
  // Any non-zero value loops.
  void SetLoop(std::int32_t index, std::uint32_t value) override;
  // Non-zero sets the layer's option flag.
  void SetSecondSetting(std::int32_t index, std::uint8_t value) override;
  void SetPosition(std::int32_t index, float frames) override;
  void SetSpeed(std::int32_t index, float speed) override;
  // Active and not at its end.
  bool IsPlaying(std::int32_t index) const override;
  void Stop(std::int32_t index) override;
  void RemoveMotion(std::int32_t index) override;

  Dw::Animation::MotionControlLayer* GetLayer(std::int32_t index) const;

 private:
  struct Motion {
    std::array<char, 17> name{};
    Dw::Animation::MotionControlLayer* layer = nullptr;
  };
  Dw::Animation::AnimationController& controller_;
  std::vector<Motion> motions_;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Display::MotionUtils
