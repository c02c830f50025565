#pragma once

// The per-instance part of a light object: the renderer light node it owns
// and that node's parameter record, which cut light clips drive.

#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Lay/Parvel/LightParameterRecord.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel {

class LightInstanceObjectProperty : public LayoutMemoryObject {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Layout.InstObj";
  LightInstanceObjectProperty();
  ~LightInstanceObjectProperty() override;
  LightInstanceObjectProperty(const LightInstanceObjectProperty&) = delete;
  LightInstanceObjectProperty& operator=(const LightInstanceObjectProperty&) = delete;

  // Null when the node could not be made.
  Dw::Renderer::LightNode* GetLightNode() const { return node_.Get(); }
  LightParameterRecord* GetParameterRecord() { return &parameters_; }

 private:
  Dw::SceneGraph::Held<Dw::Renderer::LightNode> node_;
  LightParameterRecord parameters_;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel
