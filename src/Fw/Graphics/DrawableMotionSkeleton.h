#pragma once

// The skeleton a model object's motion controller drives, over the joints
// of a renderer drawable's skeleton: the animation controller writes the
// joints, and the model object's matrix update turns them into the skinning
// matrices each frame a controller runs. The root motion a controller hands
// back is kept for whoever asks; the node itself is placed by its world
// matrix alone.

#include <cstdint>
#include <vector>

#include "src/Fw/SceneObject/MotionController.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class DrawableObject;
}

namespace YORB::Ulka::Engine::Fw::SceneObject {

class DrawableMotionSkeleton final : public IMotionSkeleton {
 public:
  // The drawable must outlive this object.
  explicit DrawableMotionSkeleton(const Dw::Renderer::DrawableObject& drawable) : drawable_(drawable) {}

  // The skeleton's joints in index order; none without a skeleton.
  std::vector<Dw::SceneGraph::IAttributeAccessor*> GetJoints() override;
  std::uint16_t GetJointCount() const override;
  void RequestUpdate() override { ++updateRequests_; }
  void SetRootDriven(bool driven) override { rootDriven_ = driven; }
  void SetRootTransform(const Math::Vector& translation, const Math::Vector& rotation) override {
    rootTranslation_ = translation;
    rootRotation_ = rotation;
  }

  std::uint32_t GetUpdateRequests() const { return updateRequests_; }
  bool IsRootDriven() const { return rootDriven_; }
  const Math::Vector& GetRootTranslation() const { return rootTranslation_; }
  const Math::Vector& GetRootRotation() const { return rootRotation_; }

 private:
  const Dw::Renderer::DrawableObject& drawable_;
  std::uint32_t updateRequests_ = 0;
  bool rootDriven_ = false;
  Math::Vector rootTranslation_{0.0f, 0.0f, 0.0f, 0.0f};
  Math::Vector rootRotation_{0.0f, 0.0f, 0.0f, 1.0f};
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
