#pragma once

// The display manager of the layout library before the engine installs its
// own: both draw passes do nothing, every request answers null, 0 or false;
// the display utilities are one process-wide object whose operations do
// nothing.

#include <cstdint>

#include "src/Lay/Interfaces/ILayoutDisplayManager.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Display {

class NullDisplayManager : public LayoutMemoryObject, public ILayoutDisplayManager {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Disp";
  class DummyDisplayUtils : public ILayoutDisplayUtils {};

  void Draw(Layout::ILayoutWorld*) override {}
  void PostDraw(Layout::ILayoutWorld*) override {}
  Layout::ILayoutDrawable* CreateDrawable(std::uint32_t) override { return nullptr; }
  bool RegisterDrawableFactory(ILayoutDrawableFactory*) override { return false; }
  void ClearDrawableFactories() override {}
  ILayoutDisplayUtils* GetDisplayUtils() override;
  ILayoutInstanceObjectRenderer* GetInstanceObjectRenderer() override { return nullptr; }
  bool AddRenderFrame(ILayoutRenderFrame*) override { return false; }
  bool RemoveRenderFrame(ILayoutRenderFrame*) override { return false; }
  void ClearRenderFrames() override {}
  std::uint32_t GetRenderFrameCount() const override { return 0; }
  ILayoutRenderFrame* GetRenderFrame(std::uint32_t) override { return nullptr; }
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Display
