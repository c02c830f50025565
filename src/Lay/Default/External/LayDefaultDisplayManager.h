#pragma once

// The engine's display manager: drawable factories by kind, the instance-object
// renderer and the render frames the layout world's two draw passes run, in
// ascending priority. Factories and frames handed over belong to it.

#include <cstdint>

#include "src/Lay/Interfaces/ILayoutDisplayManager.h"
#include "src/Lay/Interfaces/TDynamicArray.h"
#include "src/Lay/Library/LaySTLAllocator.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Dw {

class LayDefaultDisplayManager : public Parvel::LayoutMemoryObject,
                                 public Parvel::Display::ILayoutDisplayManager {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay";

  // Holds the null renderer and one null frame of priority 0.
  LayDefaultDisplayManager();
  ~LayDefaultDisplayManager() override;
  LayDefaultDisplayManager(const LayDefaultDisplayManager&) = delete;
  LayDefaultDisplayManager& operator=(const LayDefaultDisplayManager&) = delete;

  // Null when no factory makes `kind`.
  Parvel::Layout::ILayoutDrawable* CreateDrawable(std::uint32_t kind) override;
  // Replaces (and destroys) a different factory of the same kind; false for null.
  bool RegisterDrawableFactory(Parvel::Display::ILayoutDrawableFactory* factory) override;
  void ClearDrawableFactories() override;
  Parvel::Display::ILayoutDisplayUtils* GetDisplayUtils() override;
  Parvel::Display::ILayoutInstanceObjectRenderer* GetInstanceObjectRenderer() override { return renderer_; }
  // Goes ahead of every frame of the same or a higher priority; false for null.
  bool AddRenderFrame(Parvel::Display::ILayoutRenderFrame* frame) override;
  // Destroys the frame; the others keep their order. False when it is not held.
  bool RemoveRenderFrame(Parvel::Display::ILayoutRenderFrame* frame) override;
  void ClearRenderFrames() override;
  std::uint32_t GetRenderFrameCount() const override { return frames_.GetCount(); }
  // Null outside the count.
  Parvel::Display::ILayoutRenderFrame* GetRenderFrame(std::uint32_t index) override {
    return frames_.GetAt(index);
  }
  // BeginDraw on every frame, then Draw on every frame.
  void Draw(Parvel::Layout::ILayoutWorld* world) override;
  // BeginPostDraw on every frame, then PostDraw on every frame.
  void PostDraw(Parvel::Layout::ILayoutWorld* world) override;

  std::uint32_t GetDrawableFactoryCount() const { return static_cast<std::uint32_t>(factories_.size()); }

 private:
  Parvel::Display::ILayoutInstanceObjectRenderer* renderer_ = nullptr;
  Parvel::Common::TDynamicPointerArray<Parvel::Display::ILayoutRenderFrame> frames_;
  Parvel::Common::LayMap<std::uint32_t, Parvel::Display::ILayoutDrawableFactory*> factories_;
};

// The renderer of the default set: does nothing.
class NullLayoutInstanceObjectRenderer : public Parvel::LayoutMemoryObject,
                                         public Parvel::Display::ILayoutInstanceObjectRenderer {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay";
};

// A frame whose passes do nothing.
class NullLayoutRenderFrame : public Parvel::LayoutMemoryObject, public Parvel::Display::ILayoutRenderFrame {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay";
  std::int32_t GetPriority() const override { return 0; }
  void BeginDraw() override {}
  void Draw() override {}
  void BeginPostDraw() override {}
  void PostDraw() override {}
};

// Display utilities whose operations do nothing (one process-wide object).
class LayDefaultLayoutDisplayUtils : public Parvel::Display::ILayoutDisplayUtils {
 public:
  static LayDefaultLayoutDisplayUtils& Instance();
};

// Allocates the engine's display manager (null when the allocation fails).
Parvel::Display::ILayoutDisplayManager* CreateLayDefaultDisplayManager();

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Dw
