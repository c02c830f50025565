#pragma once

// The skin renderers' toolkit over the toolkit's style and skin files: a
// skin resource is a style file (with the skin file it names), loaded into
// the drawing thread's own caches; its styles fill the renderer's entry
// tables through the toolkit's style lookup, and its skins reach the
// renderer as elements:
//
//   cell skin      -> Image (cells as parts, VisualFilter as pixel-exact)
//   merged skin    -> Group (its references as children)
//   animation skin -> Reference (Resolve answers the skin it shows now)
//   image skin     -> FittedPicture
//   gradient skin  -> Gradient (corners as A, R, G, B from the top byte)
//
// with HitMargin as the reach outside the window and SkinMargin (left, top,
// left + right, top + bottom) as the element's own box.

#include <span>
#include <string>
#include <string_view>

#include "Application/Scene/Actor/Window/Renderer/SkinToolkit.h"
#include "Component/source/Tovi/Utility/AnimationSkin.h"

namespace Application::Scene::Actor::Window::Renderer {

class ToolkitSkins final : public SkinToolkit {
 public:
  // `clock` plays the animation skins (the host's millisecond clock unless
  // a test gives its own).
  explicit ToolkitSkins(Tovi::Utility::AnimationClock clock = &Tovi::Utility::ReadAnimationClock);

  // Never null: a file that cannot be read is an empty resource (no style
  // matches), held and released like any other. Each thread has its own.
  const SkinData* LoadSkin(std::string_view name) override;
  void UnloadSkin(std::string_view name) override;
  // The style key is the part path, the style name the style, the variant
  // the value name.
  bool FindStyle(const SkinData& data, std::string_view styleName, std::string_view styleKey,
                 std::string_view variant, SkinEntryTable& table) override;
  std::span<const std::string> TextureNames(const SkinData& data) override;
  const SkinElement* Resolve(const SkinData& data, const SkinElement& reference,
                             std::unique_ptr<SkinPlayback>& playback, float offset[2]) override;

  // The program's instance.
  static ToolkitSkins& Shared();

 private:
  Tovi::Utility::AnimationClock clock_;
};

}  // namespace Application::Scene::Actor::Window::Renderer
