#pragma once

// A model node that answers every question neutrally: no joints (identity
// matrices), never empty, no draw environment; it only keeps its visibility.
// Doubles derive from it and override what their test looks at.

#include <cstdint>

#include "src/Fw/Base/RendererSeam.h"

namespace YORB::Ulka::Engine::Fw::SceneObject::FwTestSupport {

class NeutralModelNode : public YORB::Ulka::Engine::Fw::SceneObject::IModelNode {
 public:
  explicit NeutralModelNode(bool visible = true) : visible_(visible) {}
  void SetWorldMatrix(const Math::Matrix&) override {}
  void SetVisible(bool visible) override { visible_ = visible; }
  bool IsVisible() const override { return visible_; }
  bool IsEmpty() const override { return false; }
  void SetEmpty() override {}
  std::int32_t GetJointCount() const override { return 0; }
  std::int32_t FindJoint(const char*, bool) const override { return -1; }
  void GetJointWorldMatrix(Math::Matrix& out, std::int32_t) const override { out.SetIdentity(); }
  void GetJointBindMatrix(Math::Matrix& out, std::int32_t) const override { out.SetIdentity(); }
  void GetJointMatrix(Math::Matrix& out, std::int32_t) const override { out.SetIdentity(); }
  void SetJointMatrix(std::int32_t, const Math::Matrix&, bool) override {}
  void SetDrawEnvWord(std::uintptr_t) override {}
  std::uintptr_t GetDrawEnvWord() const override { return 0; }
  void SetDrawMask(std::uint32_t) override {}
  void SetOwnerActor(YORB::Ulka::Engine::Fw::SceneObject::Actor*) override {}
  void SetParentNode(YORB::Ulka::Engine::Fw::SceneObject::IModelNode*) override {}

 private:
  bool visible_;
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject::FwTestSupport
