#pragma once

// What the skin renderer uses of the UI toolkit: the skin resource reader,
// the style table that fills a renderer's entry table, the skin data's
// texture names and the resolver of reference elements. The element tree is
// the toolkit's; SkinElement is the form the renderer reads it in.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Application::Scene::Actor::Window::Renderer {

// A loaded skin resource: each SkinToolkit derives its own and hands it
// out by pointer; the renderers only hand it back.
class SkinData {
 public:
  SkinData() = default;
  SkinData(const SkinData&) = delete;
  SkinData& operator=(const SkinData&) = delete;
  virtual ~SkinData() = default;
};

// What one skin renderer keeps of the animation skins it draws (the
// toolkit's): each renderer plays every animation skin from its own first
// draw of it. The toolkit fills the slot.
class SkinPlayback {
 public:
  SkinPlayback() = default;
  SkinPlayback(const SkinPlayback&) = delete;
  SkinPlayback& operator=(const SkinPlayback&) = delete;
  virtual ~SkinPlayback() = default;
};

enum class SkinElementKind : std::uint32_t {
  Image = 0,
  Group = 1,
  Reference = 2,
  FittedPicture = 3,
  Gradient = 4
};

struct SkinImagePart {
  // 1 tiles, 2 keeps the part's own size (single images), otherwise stretches.
  std::uint32_t mode = 0;
  float x0 = 0.0f, x1 = 0.0f, y0 = 0.0f, y1 = 0.0f;
};

struct SkinImage {
  std::uint32_t rows = 0, columns = 0;
  bool pixelExact = false;
  std::vector<SkinImagePart> parts;
  std::uint32_t textureIndex = 0;
};

struct SkinElement {
  SkinElementKind kind = SkinElementKind::Image;
  // How far the skin reaches outside the window rectangle (skin units).
  float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
  // The element's own box is (x + a, y + b, w - c, h - d).
  float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
  std::vector<const SkinElement*> children;
  SkinImage image;
  // Fitted pictures.
  std::uint32_t textureIndex = 0;
  // Gradients: A in the top byte, then R, G, B; corners top-left,
  // top-right, bottom-left, bottom-right.
  std::array<std::uint32_t, 4> gradientColours{};
  std::int32_t gradientMode = 0;
};

// A style entry. The element is a real pointer member (never a 32-bit word
// at a fixed offset), so the entry's layout follows the pointer's size.
struct SkinEntry {
  const SkinElement* element = nullptr;
  std::int16_t frameOffsetX = 0, frameOffsetY = 0;
  std::int16_t contentOffsetX = 0, contentOffsetY = 0;
  // Bytes R, G, B, A in this order (R lowest); 0 leaves the font colour alone.
  std::uint32_t textColour = 0;
  std::uint32_t edgeColour = 0;
};

inline constexpr std::size_t kSkinStates = 7;
inline constexpr std::size_t kSkinRows = 2;

// Two rows of seven states, a default entry and the skin's origin.
struct SkinEntryTable {
  std::array<SkinEntry, kSkinRows * kSkinStates> entries{};
  SkinEntry fallback{};
  float originX = 0.0f, originY = 0.0f;
  // Whether the style table filled the table.
  bool filled = false;
};

class SkinToolkit {
 public:
  virtual ~SkinToolkit() = default;
  // The skin resource reader: loads (or shares) the named resource; null
  // when it is not available. UnloadSkin takes the name it was loaded with.
  virtual const SkinData* LoadSkin(std::string_view name) = 0;
  virtual void UnloadSkin(std::string_view name) = 0;
  // The style table: fills the entry table for the style; false when no
  // style matches (the table is left as it was).
  virtual bool FindStyle(const SkinData& data, std::string_view styleName, std::string_view styleKey,
                         std::string_view variant, SkinEntryTable& table) = 0;
  virtual std::span<const std::string> TextureNames(const SkinData& data) = 0;
  // The element a reference element stands for, or null: for an animation
  // skin the skin it shows now in `playback`'s renderer, with the scroll
  // offset of its image in `offset` ((0, 0) while none runs).
  virtual const SkinElement* Resolve(const SkinData& data, const SkinElement& reference,
                                     std::unique_ptr<SkinPlayback>& playback, float offset[2]) = 0;
};

}  // namespace Application::Scene::Actor::Window::Renderer
