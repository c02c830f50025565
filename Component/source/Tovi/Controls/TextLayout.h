#pragma once

#include <cstdint>

#include "Component/source/Tovi/Controls/ControlValues.h"
#include "Component/source/Tovi/Media/Color.h"
#include "Component/source/Tovi/ValueTypes.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {
class DrawingContext;
}  // namespace Tovi

namespace Tovi::Controls {

// The font a control lays its text out with.
struct TextFont {
  FontFamily family;
  std::int32_t fontType = 0;
  std::int32_t fontSize = 0;
  std::uint8_t style = 0;
  std::uint8_t weight = 0;
};

// How a thread lays out and draws one line of text; the text renderer of
// the host implements it. Without one, text measures as nothing and is not
// drawn.
class TextLayout {
 public:
  virtual ~TextLayout() = default;

  // The laid-out size of the text without a width limit.
  virtual Size Measure(const Yorb::Misc::Utf8String& text, const TextFont& font) = 0;
  // Draws the text at `origin` within `maxSize`; `sizeArgument` is the
  // font size the renderer uses (a factor when the text is squeezed).
  virtual void Draw(DrawingContext& context, const Yorb::Misc::Utf8String& text, const TextFont& font,
                    float sizeArgument, const Point& origin, const Size& maxSize,
                    const Media::Color& foreground, const Media::Color& edge) = 0;
};

// The calling thread's text layout (null when none is installed).
TextLayout* GetThreadTextLayout();
// Installs (or with null removes) the calling thread's text layout; the
// caller keeps it alive while installed.
void SetThreadTextLayout(TextLayout* layout);

}  // namespace Tovi::Controls
