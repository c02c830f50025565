#include "Component/source/Font/GlyphSink.h"

#include "Component/source/Draw/PrimitiveBatcher.h"

namespace Component::Font {

namespace {

namespace PB = Draw::PrimitiveBatcher;

constexpr std::uint32_t kEdgeFlag = 2;

class BatcherSink : public GlyphSink {
 public:
  void DrawGlyph(const GlyphQuad& q) override {
    if ((q.flags & kEdgeFlag) != 0) {
      const Draw::Colour& current = PB::GetTextShadowColor();
      if (current.r != q.edgeColour[0] || current.g != q.edgeColour[1] || current.b != q.edgeColour[2]) {
        PB::SetTextShadowColor(q.edgeColour[0], q.edgeColour[1], q.edgeColour[2]);
      }
    }
    if (q.inScene) {
      // Anchored at the glyph's origin; the batcher places the local
      // rectangle facing the camera.
      const bool wasWorld = PB::IsWorldMode();
      PB::SetWorldMode(true);
      PB::SetWorldAnchor(q.origin);
      PB::DrawGlyph(q.dest, q.source, q.colour, q.channelMask, q.texture, q.edgeTexture, q.flags, q.shear);
      PB::SetWorldMode(wasWorld);
      return;
    }
    PB::DrawGlyph(q.dest, q.source, q.colour, q.channelMask, q.texture, q.edgeTexture, q.flags, q.shear);
  }
  void DrawIcon(const Draw::Rect& dest, const Draw::TextureObject* texture) override {
    PB::SelectType(PB::kSprite, false);
    const Draw::Colour white{1.0f, 1.0f, 1.0f, 1.0f};
    PB::DrawTexture(dest, white, texture);
  }
};

}  // namespace

GlyphSink& BatcherGlyphSink() {
  static BatcherSink sink;
  return sink;
}

}  // namespace Component::Font
