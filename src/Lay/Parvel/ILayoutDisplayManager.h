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

class ILayoutDisplayManager {
 public:
  virtual ~ILayoutDisplayManager() = default;
  virtual void Draw(Layout::ILayoutWorld* world) = 0;
  virtual void PostDraw(Layout::ILayoutWorld* world) = 0;
  virtual Layout::ILayoutDrawable* CreateDrawable(std::uint32_t type) = 0;
  virtual bool RegisterDrawableFactory(void* factory) = 0;
  virtual void ClearDrawableFactories() = 0;
  virtual ILayoutDisplayUtils* GetDisplayUtils() = 0;
  virtual void* GetValue() = 0;
  virtual bool AddRenderFrame(void* frame) = 0;
  virtual bool RemoveRenderFrame(void* frame) = 0;
  virtual void ClearRenderFrames() = 0;
  virtual std::uint32_t GetRenderFrameCount() const = 0;
  virtual void* GetRenderFrame(std::uint32_t index) = 0;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Display
