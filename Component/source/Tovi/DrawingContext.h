#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "Component/source/Tovi/Transform.h"
#include "Component/source/Tovi/ValueTypes.h"

namespace Tovi {

namespace Media {
class FormattedText;
class ImageSource;
}  // namespace Media

// The host's drawing of one visual: the toolkit makes one per visual
// through the host interface, hangs it under its parent's, pushes the
// visual's properties to it as they change and lets the element record its
// drawing into it. The toolkit only relies on the calls being accepted, in
// the order it makes them.
class DrawingContext {
 public:
  virtual ~DrawingContext() = default;

  // After an element recorded its drawing.
  virtual void Close() = 0;
  virtual void SetVisibility(bool visible) = 0;
  virtual void SetTransform(const Media::Matrix& matrix) = 0;
  virtual void SetOffset(const Point& offset) = 0;
  virtual void SetOpacity(float opacity, float red, float green, float blue) = 0;
  virtual void SetClip(const RectTemplate<float>& clip) = 0;
  virtual void SetBounds(const RectTemplate<float>& bounds) = 0;
  virtual void SetDrawOrder(float order) = 0;

  // The two layout scale factors the desktop hands the root context; a
  // host reads them when it draws. Both 1 until set.
  using LayoutScale = std::array<float, 2>;
  virtual void SetLayoutScale(float first, float second) { layoutScale_ = {first, second}; }
  const LayoutScale& GetLayoutScale() const { return layoutScale_; }

  // A framework element's skin: which style draws it and in which state.
  // Hosts that draw no skins (and plain visuals) ignore them.
  virtual void SetSkinStatus(std::int32_t status) { static_cast<void>(status); }
  virtual void SetImagePartsIndex(std::int32_t index) { static_cast<void>(index); }
  virtual void SetStyleControlName(std::string_view name) { static_cast<void>(name); }
  virtual void SetStyleFile(std::string_view file) { static_cast<void>(file); }
  virtual void SetStyle(std::string_view style) { static_cast<void>(style); }
  virtual void SetSkinDirect(std::string_view text) { static_cast<void>(text); }
  virtual void SetSkinVisible(bool visible) { static_cast<void>(visible); }
  // The context of the element's logical parent when that is not its visual
  // parent (null: none), so the host can follow styles along the markup.
  virtual void SetLogicalParent(DrawingContext* parent) { static_cast<void>(parent); }

  // A control's colours, each as alpha, red, green, blue: the background
  // drawn behind it, and the text colour with its edge colour.
  using ColorComponents = std::array<float, 4>;
  virtual void SetBackground(float alpha, float red, float green, float blue) {
    static_cast<void>(alpha);
    static_cast<void>(red);
    static_cast<void>(green);
    static_cast<void>(blue);
  }
  virtual void SetForeground(const ColorComponents& foreground, const ColorComponents& edge) {
    static_cast<void>(foreground);
    static_cast<void>(edge);
  }

  // What brushes draw, in one colour (alpha, red, green, blue, as the brush
  // holds it): a line from `from` to `to`, `thickness` wide, and a filled
  // rectangle. Hosts that draw no shapes ignore them.
  virtual void DrawLine(const Point& from, const Point& to, float thickness, const ColorComponents& color) {
    static_cast<void>(from);
    static_cast<void>(to);
    static_cast<void>(thickness);
    static_cast<void>(color);
  }
  virtual void DrawRectangle(const ColorComponents& color, const RectTemplate<float>& rect) {
    static_cast<void>(color);
    static_cast<void>(rect);
  }

  // One run of text with its top left at `position`, wrapped in `extent`
  // (width, height), in the text colour with its edge colour. Hosts that
  // draw no text ignore it.
  virtual void DrawText(const Media::FormattedText& run, const Point& position, const Size& extent,
                        const ColorComponents& color, const ColorComponents& edge) {
    static_cast<void>(run);
    static_cast<void>(position);
    static_cast<void>(extent);
    static_cast<void>(color);
    static_cast<void>(edge);
  }

  // Drawing groups and colour stacks: a colour pushed tints what follows
  // until popped, a parameter block is handed to the host unchanged (its
  // bytes mean what the host makes of them) and a group ends what the
  // calls since the last group drew. Hosts without them ignore them.
  virtual void PushColor(const ColorComponents& color) { static_cast<void>(color); }
  virtual void PopColor() {}
  virtual void SetParameterBlock(const void* bytes, std::size_t count) {
    static_cast<void>(bytes);
    static_cast<void>(count);
  }
  virtual void EndGroup() {}

  // Textures named by integer ids, which the host loads and keeps while
  // they are held: the toolkit asks the desktop's context to hold an id an
  // image source starts naming and to let go of one it stops naming. An
  // image draws its source's texture into `destination` from `source` (in
  // the texture's pixels), or through a mask texture tinted by `color`.
  virtual void AcquireTexture(std::int32_t textureId) { static_cast<void>(textureId); }
  virtual void ReleaseTexture(std::int32_t textureId) { static_cast<void>(textureId); }
  virtual void DrawImage(const Media::ImageSource& image, const RectTemplate<float>& destination,
                         const RectTemplate<float>& source, bool flag) {
    static_cast<void>(image);
    static_cast<void>(destination);
    static_cast<void>(source);
    static_cast<void>(flag);
  }
  virtual void DrawImageWithMask(const Media::ImageSource& image, const RectTemplate<float>& destination,
                                 const RectTemplate<float>& source, bool flag, const Media::ImageSource& mask,
                                 const RectTemplate<float>& maskRect, const ColorComponents& color) {
    static_cast<void>(image);
    static_cast<void>(destination);
    static_cast<void>(source);
    static_cast<void>(flag);
    static_cast<void>(mask);
    static_cast<void>(maskRect);
    static_cast<void>(color);
  }

  // The icons an icon control shows: up to five integers whose meaning is
  // the host's.
  virtual void SetIconData(std::span<const std::int32_t> icons) { static_cast<void>(icons); }

  // The element's sparkle animation: a file name starts it (the empty name
  // stops it), then the sequence, play state and blend choose what runs.
  virtual void SetSparkleSource(std::string_view file) { static_cast<void>(file); }
  virtual void SetSparkleSequence(std::string_view sequence) { static_cast<void>(sequence); }
  virtual void SetSparklePlay(bool play) { static_cast<void>(play); }
  virtual void SetSparkleBlend(std::int32_t blend) { static_cast<void>(blend); }

 private:
  LayoutScale layoutScale_{1.0F, 1.0F};
};

}  // namespace Tovi
