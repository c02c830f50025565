#pragma once

#include <cstdint>
#include <vector>

#include "src/Dw/Animation/JointBindingTable.h"
#include "src/Dw/Animation/MotionControlLayer.h"

namespace YORB::Ulka::Engine::Dw::Animation {

class AnimationResourceNode;

// Drives the joints of one skeleton from the motion layers it owns.
class AnimationController {
 public:
  AnimationController(const std::vector<SceneGraph::IAttributeAccessor*>& joints, std::uint16_t jointLimit);
  virtual ~AnimationController();
  AnimationController(const AnimationController&) = delete;
  AnimationController& operator=(const AnimationController&) = delete;

  MotionControlLayer* AddLayer();
  void RemoveLayer(MotionControlLayer* layer);
  // The first motion set on a layer stays; layers of other controllers are
  // left alone.
  void SetMotion(MotionControlLayer* layer, AnimationResourceNode* node);
  void Apply(const MotionLayerStack& stack);

  bool IsBlending() const { return blending_; }
  int GetIndexSpan() const { return indexSpan_; }
  JointBindingTable& Bindings() { return table_; }
  const std::vector<MotionControlLayer*>& Layers() const { return layers_; }

 private:
  void BlendLayer(MotionControlLayer* layer);
  void ApplyLayerDirect(MotionControlLayer* layer);

  JointBindingTable table_;
  std::vector<MotionControlLayer*> layers_;
  bool blending_ = false;
  int indexSpan_ = 2;
};

}  // namespace YORB::Ulka::Engine::Dw::Animation
