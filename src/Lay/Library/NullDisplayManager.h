#pragma once

// The display manager of the layout library before the engine installs its
// own: every request answers null, 0 or false; the display utilities are one
// process-wide object whose operations do nothing.

#include <cstdint>

#include "src/Lay/Library/LayoutCoreInterfaces.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel {

class ILayoutDisplayUtils {
 public:
  virtual ~ILayoutDisplayUtils() = default;
};

class ILayoutDisplayManager {
 public:
  virtual ~ILayoutDisplayManager() = default;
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

namespace Display {

class NullDisplayManager : public LayoutMemoryObject, public ILayoutDisplayManager {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Disp";
  class DummyDisplayUtils : public ILayoutDisplayUtils {};

  Layout::ILayoutDrawable* CreateDrawable(std::uint32_t) override { return nullptr; }
  bool RegisterDrawableFactory(void*) override { return false; }
  void ClearDrawableFactories() override {}
  ILayoutDisplayUtils* GetDisplayUtils() override;
  void* GetValue() override { return value_; }
  bool AddRenderFrame(void*) override { return false; }
  bool RemoveRenderFrame(void*) override { return false; }
  void ClearRenderFrames() override {}
  std::uint32_t GetRenderFrameCount() const override { return 0; }
  void* GetRenderFrame(std::uint32_t) override { return nullptr; }

 private:
  void* value_ = nullptr;
};

}  // namespace Display
}  // namespace YORB::Ulka::Engine::Lay::Parvel
