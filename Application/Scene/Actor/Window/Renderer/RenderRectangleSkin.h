#pragma once

// The toolkit's default look drawn procedurally: a bevelled rectangle whose
// colours come from a built-in table of styles, picked by the window's style
// key, and from five states.

#include <cstdint>
#include <string_view>

#include "Application/Scene/Actor/Window/Renderer/NameRegistry.h"
#include "Application/Scene/Actor/Window/Renderer/RenderBase.h"

namespace Application::Scene::Actor::Window::Renderer {

struct RectangleSkinStyle {
  enum class Routine : std::uint8_t { kNone, kBevel, kCheckMark, kToggle };
  SColor colourA;
  SColor colourB;
  std::string_view name;
  const SColor* tableA;  // five colours, by state
  const SColor* tableB;
  Routine routine;
};

inline constexpr std::size_t kRectangleSkinStyleCount = 66;
// The built-in table; entry 0 (empty name) draws nothing.
const RectangleSkinStyle& RectangleSkinStyleAt(std::size_t index);

class RenderRectangleSkin final : public RenderBase {
 public:
  static constexpr std::int32_t kStateCount = 5;

  explicit RenderRectangleSkin(const RenderEnvironment& environment);
  void Render(const RenderParameter& parameter) override;

  // 0 or 1; anything else becomes 0.
  void SetRow(std::uint32_t row);
  // 0 to 4; 6 becomes 3, anything else 0.
  void SetState(std::int32_t state);
  // The first entry named so; none for null or an unknown key.
  void SetStyleKey(NameRegistry::Name key);
  void SetFrameVisible(bool visible) { frameVisible_ = visible; }

  std::int32_t GetRow() const { return row_; }
  std::int32_t GetState() const { return state_; }
  const RectangleSkinStyle* GetStyle() const { return style_; }

 private:
  void Bevel(const RectangleSkinStyle& style, const Rect& rect, const SColor& colour) const;

  std::int32_t row_ = 0;
  std::int32_t state_ = 0;
  const RectangleSkinStyle* style_;
  bool frameVisible_ = true;
};

}  // namespace Application::Scene::Actor::Window::Renderer
