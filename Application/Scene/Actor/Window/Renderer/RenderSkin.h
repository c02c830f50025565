#pragma once

// The texture-based skin frame of a window: an element of a toolkit skin
// resource chosen by style key, style name and variant, and per state by
// two skin values (row and state). The toolkit parts it uses (skin resource
// reader, style table, reference resolver) are reached through SkinToolkit.
//
// Layout computes the skin's transform and shifts the window's content by
// the entry's content offset (the shift stays on the matrix stack for the
// window's children); Render sets the entry's font colours and draws the
// element: nine-slice, three-slice and single images, groups, references,
// height-fitted pictures and gradients.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Window/Renderer/NameRegistry.h"
#include "Application/Scene/Actor/Window/Renderer/RenderBase.h"
#include "Application/Scene/Actor/Window/Renderer/SkinToolkit.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Scene::Actor::Window::Renderer {

class RenderSkin final : public RenderBase {
 public:
  explicit RenderSkin(const RenderEnvironment& environment);
  ~RenderSkin() override;

  void GetExtent(Rect& rect) override;
  void Layout(const RenderParameter& parameter) override;
  void Render(const RenderParameter& parameter) override;

  // Rows other than 0 and 1 read as 0; states of 7 and above and negative
  // states read as state 0 (the table has two rows of seven).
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
  // Unloads the current skin data, then loads the named resource (null: none).
  void LoadSkin(NameRegistry::Name resource);
  void SetFrameVisible(bool visible) { frameVisible_ = visible; }
  // When dirty: the style table fills the entries and the held textures
  // follow the skin data's texture names.
  void Refresh();

  std::int32_t GetRow() const { return row_; }
  std::int32_t GetState() const { return state_; }
  NameRegistry::Name GetStyleKey() const { return styleKey_; }
  NameRegistry::Name GetVariant() const { return variant_; }
  NameRegistry::Name GetResource() const { return resource_; }
  const std::string& GetStyleName() const { return styleName_; }
  bool IsDirty() const { return dirty_; }
  bool IsFrameVisible() const { return frameVisible_; }
  const std::vector<Yorb::Misc::Utf8String>& GetTextureNames() const { return textureNames_; }
  const Matrix4& GetCachedMatrix() const { return matrix_; }

 private:
  struct Box {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    SColor colour = Command::Window::kWhite;
    SColor tint = Command::Window::kWhite;
  };

  const SkinEntry* CurrentEntry() const;
  const Command::Window::TextureObject* HeldTexture(std::uint32_t index) const;
  bool AllTexturesLoaded() const;
  // Logs the held texture as drawn over `dest` (in the skin's transform).
  void LogDrawn(std::uint32_t textureIndex, const Rect& dest, float alpha) const;
  void DrawElement(const SkinElement& element, float x, float y, float width, float height, float* offset,
                   const RenderParameter& parameter, std::uint32_t depth);
  void DrawImage(const SkinImage& image, float x, float y, float width, float height, float* offset,
                 const RenderParameter& parameter);
  void ReleaseTextures();

  Matrix4 matrix_;
  Box box_;
  const SkinData* data_ = nullptr;
  // This renderer's playback of the animation skins it draws.
  std::unique_ptr<SkinPlayback> playback_;
  // The name the skin data was loaded with (the interned name may change).
  std::string loadedName_;
  SkinEntryTable table_;
  std::vector<Yorb::Misc::Utf8String> textureNames_;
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
