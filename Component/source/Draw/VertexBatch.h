#pragma once

// The six vertex batches under the 2D primitive batcher: one per vertex
// format, each a staging array in main memory, a dynamic vertex buffer used
// as a ring and a vertex declaration. A batch collects the vertices of one
// render type while its texture keys stay the same and draws them in one
// call: uploads go after the previous batch's vertices with a no-overwrite
// lock and restart at the buffer's start with a discarding lock when the
// buffer is used up. Only the batcher core calls these; scene thread only.

#include <cstdint>
#include <vector>

#include "src/Dw/Device/Texture.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class VertexBuffer;
class VertexDeclaration;
struct VertexElement;
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface

namespace Component::Draw {

using TextureObject = YORB::Ulka::Engine::Dw::RenderInterface::BaseTexture;

inline constexpr std::uint32_t kBatchVertices = 6144;
// A batch never holds more than this: one slot short of the buffer.
inline constexpr std::uint32_t kBatchCapacity = kBatchVertices - 1;

// {x, y, width, height}; destinations in pixels, sources in texels.
struct Rect {
  float x, y, width, height;
};

// {r, g, b, a}, 0..1.
struct Colour {
  float r, g, b, a;
};
// The name other modules give the same four floats.
using SColor = Colour;

// Bytes R, G, B, A, each the low 8 bits of component x 255 truncated; no
// clamping. A component that is not finite, or whose product lies outside
// the 32-bit range (a whole multiple of 256 there), gives 0.
std::uint32_t PackVertexColour(const Colour& colour);

struct LineVertex {
  float x, y, z;
  float r, g, b, a;
};
struct SpriteVertex {
  float x, y;
  std::uint32_t colour;
  float u, v;
};
struct AnchoredSpriteVertex {
  float x, y, z;
  std::uint32_t colour;
  float u, v;
  float offsetX, offsetY;
};
struct MaskedSpriteVertex {
  float x, y;
  std::uint32_t colour;
  float u, v;
  float maskU, maskV;
};
struct GlyphVertex {
  float x, y;
  std::uint32_t textColour, edgeColour, channelMask;
  float u, v;
};
struct AnchoredGlyphVertex {
  float x, y, z;
  std::uint32_t textColour, edgeColour, channelMask;
  float u, v;
  float offsetX, offsetY, offsetZ;
};
static_assert(sizeof(LineVertex) == 28 && sizeof(SpriteVertex) == 20 && sizeof(AnchoredSpriteVertex) == 32 &&
              sizeof(MaskedSpriteVertex) == 28 && sizeof(GlyphVertex) == 28 &&
              sizeof(AnchoredGlyphVertex) == 44);

class VertexBatch {
 public:
  using VertexBuffer = YORB::Ulka::Engine::Dw::RenderInterface::VertexBuffer;
  using VertexDeclaration = YORB::Ulka::Engine::Dw::RenderInterface::VertexDeclaration;
  using VertexElement = YORB::Ulka::Engine::Dw::RenderInterface::VertexElement;

  VertexBatch(std::uint32_t stride, int keyCount, const VertexElement* elements, bool lines);
  virtual ~VertexBatch();
  VertexBatch(const VertexBatch&) = delete;
  VertexBatch& operator=(const VertexBatch&) = delete;

  // Staging array, declaration and buffer; true even when the device refused one.
  bool Create();
  void Destroy();
  // Pending count 0 and no keys; the ring position stays.
  void Reset();
  // Draws the pending vertices; the pending count is left for the caller.
  void Flush();
  // Copies count built vertices (contiguous) after flushing when they do not
  // fit or a key differs; answers the staging position just past them.
  void* Append(const void* vertices, std::uint32_t count, const TextureObject* const* keys);

  std::uint32_t GetStride() const { return stride_; }
  std::uint32_t GetRingPosition() const { return ring_; }
  std::uint32_t GetPendingCount() const { return pending_; }
  const TextureObject* GetKey(int i) const { return i >= 0 && i < keyCount_ ? keys_[i] : nullptr; }
  VertexBuffer* GetBuffer() const { return buffer_; }
  VertexDeclaration* GetDeclaration() const { return declaration_; }
  const std::uint8_t* GetStaging() const { return staging_.empty() ? nullptr : staging_.data(); }

 protected:
  const std::uint32_t stride_;
  const int keyCount_;
  const VertexElement* elements_;
  const bool lines_;
  std::vector<std::uint8_t> staging_;
  VertexBuffer* buffer_ = nullptr;
  VertexDeclaration* declaration_ = nullptr;
  std::uint32_t ring_ = 0;
  std::uint32_t pending_ = 0;
  const TextureObject* keys_[2] = {};
};

class LineBatch : public VertexBatch {
 public:
  LineBatch();
  // Each point is {x, y, r, g, b, a}.
  void AddLine(const float* p0, const float* p1);
  // count at most kBatchCapacity.
  void AddVertices(const LineVertex* vertices, std::uint32_t count);
};

class SpriteBatch : public VertexBatch {
 public:
  SpriteBatch();
  void AddImage(const Rect& dest, const Colour& colour, const TextureObject* texture);
  void AddImageRect(const Rect& dest, const Rect& source, const Colour& colour, const TextureObject* texture);
  // colours: packed top-left, top-right, bottom-left, bottom-right.
  void AddGradient(const Rect& dest, const std::uint32_t* colours, int diagonal);
  // offset already wrapped into [0, source size); a null texture adds nothing.
  void AddScrolledImage(const Rect& dest, const Rect& source, const Colour& colour,
                        const TextureObject* texture, const float* offset);
};

class AnchoredSpriteBatch : public VertexBatch {
 public:
  AnchoredSpriteBatch();
  void AddImage(const float* anchor, const Rect& dest, const Colour& colour, const TextureObject* texture);
  void AddImageRect(const float* anchor, const Rect& dest, const Rect& source, const Colour& colour,
                    const TextureObject* texture);
  void AddGradient(const float* anchor, const Rect& dest, const std::uint32_t* colours, int diagonal);
  void AddScrolledImage(const float* anchor, const Rect& dest, const Rect& source, const Colour& colour,
                        const TextureObject* texture, const float* offset);
};

class MaskedSpriteBatch : public VertexBatch {
 public:
  MaskedSpriteBatch();
  void AddMaskedImage(const Rect& dest, const Rect& imageSource, const Rect& maskSource, const Colour& colour,
                      const TextureObject* image, const TextureObject* mask);
};

class GlyphBatch : public VertexBatch {
 public:
  GlyphBatch();
  void AddGlyph(const Rect& dest, const Rect& source, const Colour& textColour, const Colour& edgeColour,
                const Colour& channelMask, const TextureObject* page, const TextureObject* edgePage,
                float shear);
};

class AnchoredGlyphBatch : public VertexBatch {
 public:
  AnchoredGlyphBatch();
  void AddGlyph(const float* anchor, const Rect& dest, const Rect& source, const Colour& textColour,
                const Colour& edgeColour, const Colour& channelMask, const TextureObject* page,
                const TextureObject* edgePage, float shear);
};

}  // namespace Component::Draw
