#pragma once

// The texture-based skin frame of a window: an element of a toolkit skin
// resource chosen by style key, style name and variant, and per state by
// two skin values. The toolkit parts it uses (skin resource cache, style
// table, reference resolver) are reached through SkinToolkit.
//
// Its element drawing is not built yet: the renderer keeps the values the
// window commands give it and draws nothing.

#include <cstdint>
#include <string>

#include "Application/Scene/Actor/Window/Renderer/NameRegistry.h"
#include "Application/Scene/Actor/Window/Renderer/RenderBase.h"

namespace Application::Scene::Actor::Window::Renderer {

class RenderSkin final : public RenderBase {
 public:
  explicit RenderSkin(const RenderEnvironment& environment) : RenderBase(environment) {}

  void SetRow(std::int32_t row) { row_ = row; }
  void SetState(std::int32_t state) { state_ = state; }
  void SetVariant(NameRegistry::Name variant) {
    variant_ = variant;
    dirty_ = true;
  }
  void SetStyleKey(NameRegistry::Name key) {
    styleKey_ = key;
    dirty_ = true;
  }
  void SetStyleName(std::string name) {
    styleName_ = std::move(name);
    dirty_ = true;
  }
  void LoadSkin(NameRegistry::Name resource) {
    resource_ = resource;
    dirty_ = true;
  }
  void SetFrameVisible(bool visible) { frameVisible_ = visible; }
  // Clears dirty (the entries would be refreshed here).
  void Refresh() { dirty_ = false; }

  std::int32_t GetRow() const { return row_; }
  std::int32_t GetState() const { return state_; }
  NameRegistry::Name GetStyleKey() const { return styleKey_; }
  NameRegistry::Name GetVariant() const { return variant_; }
  NameRegistry::Name GetResource() const { return resource_; }
  const std::string& GetStyleName() const { return styleName_; }
  bool IsDirty() const { return dirty_; }
  bool IsFrameVisible() const { return frameVisible_; }

 private:
  std::int32_t row_ = 0;
  std::int32_t state_ = 0;
  NameRegistry::Name variant_ = nullptr;
  NameRegistry::Name styleKey_ = nullptr;
  NameRegistry::Name resource_ = nullptr;
  std::string styleName_;
  bool dirty_ = false;
  bool frameVisible_ = true;
};

}  // namespace Application::Scene::Actor::Window::Renderer
