#pragma once

// The instance property of a light object (kind 4): the renderer light node
// it owns and that node's parameter record, which cut light clips drive.

#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Lay/Library/ILayoutInstanceObjectProperty.h"
#include "src/Lay/Parvel/LightParameterRecord.h"

namespace YORB::Ulka::Engine::Lay::Parvel {

class LightInstanceObjectProperty final : public Layout::LayoutInstanceObjectPropertyBase {
 public:
  static constexpr std::uint32_t kType = 4;

  LightInstanceObjectProperty();
  ~LightInstanceObjectProperty() override;
  LightInstanceObjectProperty(const LightInstanceObjectProperty&) = delete;
  LightInstanceObjectProperty& operator=(const LightInstanceObjectProperty&) = delete;

  std::uint32_t GetType() const override { return kType; }
  // Null when the node could not be made.
  Dw::Renderer::LightNode* GetLightNode() const { return node_.Get(); }
  LightParameterRecord* GetParameterRecord() { return &parameters_; }

 private:
  Dw::SceneGraph::Held<Dw::Renderer::LightNode> node_;
  LightParameterRecord parameters_;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel
