#pragma once

// The display manager of the layout system: the layout world's two draw
// passes, the drawables it makes for layout objects, its drawable factories,
// display utilities and render frames. The engine's display adapter brings
// the full one; until then the null display manager answers every request
// with null, 0 or false.

#include <cstdint>

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {
class ILayoutWorld;
class ILayoutDrawable;
}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout

namespace YORB::Ulka::Engine::Lay::Parvel::Display {

class ILayoutDisplayUtils {
 public:
  virtual ~ILayoutDisplayUtils() = default;
};

// Makes the drawables of one kind of layout object.
class ILayoutDrawableFactory {
 public:
  virtual ~ILayoutDrawableFactory() = default;
  virtual std::uint32_t GetKind() const = 0;
  virtual Layout::ILayoutDrawable* CreateDrawable() = 0;
};

// One pass of the layout world's drawing; frames run in ascending priority.
class ILayoutRenderFrame {
 public:
  virtual ~ILayoutRenderFrame() = default;
  virtual std::int32_t GetPriority() const = 0;
  virtual void BeginDraw() = 0;
  virtual void Draw() = 0;
  virtual void BeginPostDraw() = 0;
  virtual void PostDraw() = 0;
};

// Draws instance objects directly; the engine's only renderer does nothing.
class ILayoutInstanceObjectRenderer {
 public:
  virtual ~ILayoutInstanceObjectRenderer() = default;
};

// Factories and frames handed over (answer true) belong to the display manager.
class ILayoutDisplayManager {
 public:
  virtual ~ILayoutDisplayManager() = default;
  virtual Layout::ILayoutDrawable* CreateDrawable(std::uint32_t kind) = 0;
  virtual bool RegisterDrawableFactory(ILayoutDrawableFactory* factory) = 0;
  virtual void ClearDrawableFactories() = 0;
  virtual ILayoutDisplayUtils* GetDisplayUtils() = 0;
  virtual ILayoutInstanceObjectRenderer* GetInstanceObjectRenderer() = 0;
  virtual bool AddRenderFrame(ILayoutRenderFrame* frame) = 0;
  virtual bool RemoveRenderFrame(ILayoutRenderFrame* frame) = 0;
  virtual void ClearRenderFrames() = 0;
  virtual std::uint32_t GetRenderFrameCount() const = 0;
  virtual ILayoutRenderFrame* GetRenderFrame(std::uint32_t index) = 0;
  virtual void Draw(Layout::ILayoutWorld* world) = 0;
  virtual void PostDraw(Layout::ILayoutWorld* world) = 0;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Display
