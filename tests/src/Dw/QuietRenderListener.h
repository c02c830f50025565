#pragma once

// A render-interface listener that hears every notice and does nothing with
// it: tests derive from it and override only the notices they look at.

#include "src/Dw/Device/RenderInterfaceListener.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

class QuietRenderListener : public RenderInterfaceListener {
 public:
  void OnInitialized() override {}
  void OnFinalizing() override {}
  void OnBeforePresent() override {}
  void OnLayerAdded(int) override {}
  void OnLayerRemoved(int) override {}
  void OnLayerBegin(int) override {}
  void OnLayerEnd(int) override {}
  void OnDraw(int) override {}
  void OnInstanceDrawn(int) override {}
  void OnTextureChanged() override {}
  void OnRenderStateChanged(int) override {}
};

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
