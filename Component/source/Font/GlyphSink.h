#pragma once

#include <cstdint>

#include "Component/source/Draw/VertexBatch.h"

namespace Component::Font {

// One glyph quad as a font hands it to the 2D batcher.
struct GlyphQuad {
  Draw::Rect dest{};
  Draw::Rect source{};  // texels
  Draw::Colour colour{};
  Draw::Colour channelMask{};
  const Draw::TextureObject* texture = nullptr;
  const Draw::TextureObject* edgeTexture = nullptr;
  std::uint32_t flags = 0;
  float shear = 0.0f;
  // The outline colour of edged glyphs (flag bit 1).
  float edgeColour[3] = {1.0f, 1.0f, 1.0f};
  // Camera-facing quads: the glyph's origin in the scene; dest is then the
  // local rectangle around it.
  bool inScene = false;
  float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

// Receives the quads of drawn text; the default sends them to the 2D
// primitive batcher, tests record them.
class GlyphSink {
 public:
  virtual ~GlyphSink() = default;
  virtual void DrawGlyph(const GlyphQuad& quad) = 0;
  // An icon in the textured-rectangle state, white.
  virtual void DrawIcon(const Draw::Rect& dest, const Draw::TextureObject* texture) = 0;
};

GlyphSink& BatcherGlyphSink();

}  // namespace Component::Font
