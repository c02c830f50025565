#include "Component/source/Draw/VertexBatch.h"

#include <cstring>

#include "Component/source/Draw/PrimitiveBatcher.h"
#include "src/Dw/Device/DeviceBuffers.h"
#include "src/Dw/Device/VertexDeclaration.h"
#include "src/Dw/Display/ImmediateLayer.h"

namespace Component::Draw {

namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;

namespace {

using RI::VertexElement;

// Element types: 1 float, 3 normalised bytes. Semantics: 0 position, 3 colour
// 0, 8 + j texture coordinate set j.
constexpr std::uint8_t kFloat = 1, kBytes = 3;
constexpr VertexElement kEnd{255, 0, 0, 0, 0, 0};

constexpr VertexElement kLineElements[] = {{0, kFloat, 0, 0, 0, 3}, {0, kFloat, 3, 0, 12, 4}, kEnd};
constexpr VertexElement kSpriteElements[] = {
    {0, kFloat, 0, 0, 0, 2}, {0, kBytes, 3, 0, 8, 4}, {0, kFloat, 8, 0, 12, 2}, kEnd};
constexpr VertexElement kAnchoredSpriteElements[] = {{0, kFloat, 0, 0, 0, 3},
                                                     {0, kBytes, 3, 0, 12, 4},
                                                     {0, kFloat, 8, 0, 16, 2},
                                                     {0, kFloat, 9, 0, 24, 2},
                                                     kEnd};
constexpr VertexElement kMaskedSpriteElements[] = {{0, kFloat, 0, 0, 0, 2},
                                                   {0, kBytes, 3, 0, 8, 4},
                                                   {0, kFloat, 8, 0, 12, 2},
                                                   {0, kFloat, 9, 0, 20, 2},
                                                   kEnd};
constexpr VertexElement kGlyphElements[] = {{0, kFloat, 0, 0, 0, 2},   {0, kBytes, 8, 0, 8, 4},
                                            {0, kBytes, 9, 0, 12, 4},  {0, kBytes, 10, 0, 16, 4},
                                            {0, kFloat, 11, 0, 20, 2}, kEnd};
constexpr VertexElement kAnchoredGlyphElements[] = {{0, kFloat, 0, 0, 0, 3},
                                                    {0, kBytes, 8, 0, 12, 4},
                                                    {0, kBytes, 9, 0, 16, 4},
                                                    {0, kBytes, 10, 0, 20, 4},
                                                    {0, kFloat, 11, 0, 24, 2},
                                                    {0, kFloat, 12, 0, 32, 3},
                                                    kEnd};

// Engine usage of the batch buffers (dynamic, write-only) and lock flags.
constexpr std::uint32_t kDynamicUsage = 0x30000;
constexpr std::uint32_t kLockDiscard = 1, kLockNoOverwrite = 4;
constexpr int kTriangleList = 4, kLineList = 3;

// One quad in destination pixels and source coordinates.
struct Quad {
  float x0, y0, x1, y1;
  float u0, v0, u1, v1;
};

// Corner order of the six vertices: TL, TR, BL, BR, BL, TR (corners 0..3 =
// TL, TR, BL, BR).
constexpr int kQuadOrder[6] = {0, 1, 2, 3, 2, 1};
constexpr int kDiagonalOrder[6] = {0, 1, 3, 0, 3, 2};

Quad QuadOf(const Rect& dest, const Rect& source) {
  return Quad{dest.x,   dest.y,   dest.x + dest.width,     dest.y + dest.height,
              source.x, source.y, source.x + source.width, source.y + source.height};
}

void Normalise(Quad& q, const TextureObject* texture) {
  if (!texture) return;
  const float iw = 1.0f / static_cast<float>(texture->GetWidth());
  const float ih = 1.0f / static_cast<float>(texture->GetHeight());
  q.u0 *= iw;
  q.u1 *= iw;
  q.v0 *= ih;
  q.v1 *= ih;
}

// The quads of a scrolled image: the texture content moved right by ox and
// down by oy texels, wrapping inside the destination.
int ScrolledQuads(const Rect& d, const Rect& s, const float* offset, Quad* out) {
  const float ox = offset[0], oy = offset[1];
  const float xs = d.x + d.width * (ox / s.width), ys = d.y + d.height * (oy / s.height);
  const float su = s.x + s.width - ox, sv = s.y + s.height - oy;
  const float xe = d.x + d.width, ye = d.y + d.height, ue = s.x + s.width, ve = s.y + s.height;
  if (ox == 0.0f && oy == 0.0f) {
    out[0] = QuadOf(d, s);
    return 1;
  }
  if (ox == 0.0f) {
    out[0] = Quad{d.x, d.y, xe, ys, s.x, sv, ue, ve};
    out[1] = Quad{d.x, ys, xe, ye, s.x, s.y, ue, sv};
    return 2;
  }
  if (oy == 0.0f) {
    out[0] = Quad{d.x, d.y, xs, ye, su, s.y, ue, ve};
    out[1] = Quad{xs, d.y, xe, ye, s.x, s.y, su, ve};
    return 2;
  }
  out[0] = Quad{d.x, d.y, xs, ys, su, sv, ue, ve};
  out[1] = Quad{xs, d.y, xe, ys, s.x, sv, su, ve};
  out[2] = Quad{d.x, ys, xs, ye, su, s.y, ue, sv};
  out[3] = Quad{xs, ys, xe, ye, s.x, s.y, su, sv};
  return 4;
}

// Corner c (0 TL, 1 TR, 2 BL, 3 BR) of a quad: position and coordinates.
void Corner(const Quad& q, int c, float& x, float& y, float& u, float& v) {
  const bool right = c & 1, bottom = c & 2;
  x = right ? q.x1 : q.x0;
  y = bottom ? q.y1 : q.y0;
  u = right ? q.u1 : q.u0;
  v = bottom ? q.v1 : q.v0;
}

// The low byte of the truncated product. Past the 32-bit range a float is a
// whole multiple of 256, so its low byte is 0; a value that is no number has
// none either (the conversion of both is undefined, not merely wrapped).
std::uint8_t LowByte(float component) {
  constexpr float kIntRange = 2147483648.0f;  // 2^31
  const float scaled = component * 255.0f;
  if (!(scaled > -kIntRange && scaled < kIntRange)) return 0;
  return static_cast<std::uint8_t>(static_cast<std::int32_t>(scaled) & 0xFF);
}

}  // namespace

std::uint32_t PackVertexColour(const Colour& c) {
  return static_cast<std::uint32_t>(LowByte(c.r)) | (static_cast<std::uint32_t>(LowByte(c.g)) << 8) |
         (static_cast<std::uint32_t>(LowByte(c.b)) << 16) | (static_cast<std::uint32_t>(LowByte(c.a)) << 24);
}

// ---- VertexBatch ----

VertexBatch::VertexBatch(std::uint32_t stride, int keyCount, const VertexElement* elements, bool lines)
    : stride_(stride), keyCount_(keyCount), elements_(elements), lines_(lines) {}

VertexBatch::~VertexBatch() {
  Destroy();
}

bool VertexBatch::Create() {
  staging_.assign(static_cast<std::size_t>(kBatchVertices) * stride_, 0);
  delete declaration_;
  declaration_ = RI::VertexDeclaration::Create(elements_);
  delete buffer_;
  buffer_ = RI::VertexBuffer::Create(kBatchVertices * stride_, kDynamicUsage, 0, nullptr);
  ring_ = 0;
  pending_ = 0;
  keys_[0] = keys_[1] = nullptr;
  return true;
}

void VertexBatch::Destroy() {
  std::vector<std::uint8_t>().swap(staging_);
  delete declaration_;
  declaration_ = nullptr;
  delete buffer_;
  buffer_ = nullptr;
}

void VertexBatch::Reset() {
  pending_ = 0;
  keys_[0] = keys_[1] = nullptr;
}

void VertexBatch::Flush() {
  if (pending_ == 0) return;
  std::uint32_t position = ring_, flags = kLockNoOverwrite, end = ring_ + pending_;
  if (ring_ + pending_ >= kBatchVertices) {
    position = 0;
    flags = kLockDiscard;
    end = pending_;
  }
  // Without a buffer or declaration from the device there is nothing to draw
  // from: the stream is recorded as disabled and the vertices are dropped.
  if (!buffer_ || !declaration_ || staging_.empty()) {
    RI::GRC::SetStreamSource(0, nullptr, 0, 0);
    return;
  }
  if (void* target = buffer_->Lock(position * stride_, pending_ * stride_, flags)) {
    std::memcpy(target, staging_.data(), static_cast<std::size_t>(pending_) * stride_);
    buffer_->Unlock();
  }
  RI::GRC::SetStreamSource(0, buffer_, position * stride_, stride_);
  ring_ = end;
  PrimitiveBatcher::ApplyState();
  for (int i = 0; i < keyCount_; ++i) RI::GRC::SetTexture(i, const_cast<TextureObject*>(keys_[i]));
  RI::GRC::ApplyVertexStreams(declaration_);
  RI::GRC::DrawVertices(lines_ ? kLineList : kTriangleList, 0, pending_);
}

void* VertexBatch::Append(const void* vertices, std::uint32_t count, const TextureObject* const* keys) {
  bool differs = false;
  for (int i = 0; i < keyCount_; ++i) differs |= keys[i] != keys_[i];
  if (pending_ + count > kBatchCapacity || differs) {
    Flush();
    pending_ = 0;
    for (int i = 0; i < keyCount_; ++i) keys_[i] = keys[i];
  }
  if (staging_.empty() || count > kBatchCapacity) return nullptr;
  std::uint8_t* target = staging_.data() + static_cast<std::size_t>(pending_) * stride_;
  std::memcpy(target, vertices, static_cast<std::size_t>(count) * stride_);
  pending_ += count;
  return target + static_cast<std::size_t>(count) * stride_;
}

// ---- LineBatch ----

LineBatch::LineBatch() : VertexBatch(sizeof(LineVertex), 0, kLineElements, true) {}

void LineBatch::AddLine(const float* p0, const float* p1) {
  const LineVertex v[2] = {{p0[0], p0[1], 0.0f, p0[2], p0[3], p0[4], p0[5]},
                           {p1[0], p1[1], 0.0f, p1[2], p1[3], p1[4], p1[5]}};
  Append(v, 2, nullptr);
}

void LineBatch::AddVertices(const LineVertex* vertices, std::uint32_t count) {
  Append(vertices, count, nullptr);
}

// ---- SpriteBatch ----

namespace {

template <typename Build>
void AppendQuads(VertexBatch& batch, const Quad* quads, int quadCount, const int* order,
                 const TextureObject* const* keys, Build build) {
  using Vertex = decltype(build(0.0f, 0.0f, 0.0f, 0.0f, 0));
  Vertex vertices[24];
  int n = 0;
  for (int q = 0; q < quadCount; ++q)
    for (int i = 0; i < 6; ++i) {
      float x, y, u, v;
      Corner(quads[q], order[i], x, y, u, v);
      vertices[n++] = build(x, y, u, v, order[i]);
    }
  batch.Append(vertices, static_cast<std::uint32_t>(n), keys);
}

Quad WholeTexture(const Rect& dest) {
  return QuadOf(dest, Rect{0.0f, 0.0f, 1.0f, 1.0f});
}

}  // namespace

SpriteBatch::SpriteBatch() : VertexBatch(sizeof(SpriteVertex), 1, kSpriteElements, false) {}

void SpriteBatch::AddImage(const Rect& dest, const Colour& colour, const TextureObject* texture) {
  const std::uint32_t c = PackVertexColour(colour);
  const Quad q = WholeTexture(dest);
  AppendQuads(*this, &q, 1, kQuadOrder, &texture, [c](float x, float y, float u, float v, int) {
    return SpriteVertex{x, y, c, u, v};
  });
}

void SpriteBatch::AddImageRect(const Rect& dest, const Rect& source, const Colour& colour,
                               const TextureObject* texture) {
  const std::uint32_t c = PackVertexColour(colour);
  Quad q = QuadOf(dest, source);
  Normalise(q, texture);
  AppendQuads(*this, &q, 1, kQuadOrder, &texture, [c](float x, float y, float u, float v, int) {
    return SpriteVertex{x, y, c, u, v};
  });
}

void SpriteBatch::AddGradient(const Rect& dest, const std::uint32_t* colours, int diagonal) {
  const TextureObject* none = nullptr;
  const Quad q = WholeTexture(dest);
  AppendQuads(*this, &q, 1, diagonal == 0 ? kQuadOrder : kDiagonalOrder, &none,
              [colours](float x, float y, float u, float v, int corner) {
                return SpriteVertex{x, y, colours[corner], u, v};
              });
}

void SpriteBatch::AddScrolledImage(const Rect& dest, const Rect& source, const Colour& colour,
                                   const TextureObject* texture, const float* offset) {
  if (!texture) return;
  const std::uint32_t c = PackVertexColour(colour);
  Quad quads[4];
  const int n = ScrolledQuads(dest, source, offset, quads);
  for (int i = 0; i < n; ++i) Normalise(quads[i], texture);
  AppendQuads(*this, quads, n, kQuadOrder, &texture, [c](float x, float y, float u, float v, int) {
    return SpriteVertex{x, y, c, u, v};
  });
}

// ---- AnchoredSpriteBatch ----

AnchoredSpriteBatch::AnchoredSpriteBatch()
    : VertexBatch(sizeof(AnchoredSpriteVertex), 1, kAnchoredSpriteElements, false) {}

void AnchoredSpriteBatch::AddImage(const float* a, const Rect& dest, const Colour& colour,
                                   const TextureObject* texture) {
  const std::uint32_t c = PackVertexColour(colour);
  const Quad q = WholeTexture(dest);
  AppendQuads(*this, &q, 1, kQuadOrder, &texture, [a, c](float x, float y, float u, float v, int) {
    return AnchoredSpriteVertex{a[0], a[1], a[2], c, u, v, x, y};
  });
}

void AnchoredSpriteBatch::AddImageRect(const float* a, const Rect& dest, const Rect& source,
                                       const Colour& colour, const TextureObject* texture) {
  const std::uint32_t c = PackVertexColour(colour);
  Quad q = QuadOf(dest, source);
  Normalise(q, texture);
  AppendQuads(*this, &q, 1, kQuadOrder, &texture, [a, c](float x, float y, float u, float v, int) {
    return AnchoredSpriteVertex{a[0], a[1], a[2], c, u, v, x, y};
  });
}

void AnchoredSpriteBatch::AddGradient(const float* a, const Rect& dest, const std::uint32_t* colours,
                                      int diagonal) {
  const TextureObject* none = nullptr;
  const Quad q = WholeTexture(dest);
  AppendQuads(*this, &q, 1, diagonal == 0 ? kQuadOrder : kDiagonalOrder, &none,
              [a, colours](float x, float y, float u, float v, int corner) {
                return AnchoredSpriteVertex{a[0], a[1], a[2], colours[corner], u, v, x, y};
              });
}

void AnchoredSpriteBatch::AddScrolledImage(const float* a, const Rect& dest, const Rect& source,
                                           const Colour& colour, const TextureObject* texture,
                                           const float* offset) {
  if (!texture) return;
  const std::uint32_t c = PackVertexColour(colour);
  Quad quads[4];
  const int n = ScrolledQuads(dest, source, offset, quads);
  for (int i = 0; i < n; ++i) Normalise(quads[i], texture);
  AppendQuads(*this, quads, n, kQuadOrder, &texture, [a, c](float x, float y, float u, float v, int) {
    return AnchoredSpriteVertex{a[0], a[1], a[2], c, u, v, x, y};
  });
}

// ---- MaskedSpriteBatch ----

MaskedSpriteBatch::MaskedSpriteBatch()
    : VertexBatch(sizeof(MaskedSpriteVertex), 2, kMaskedSpriteElements, false) {}

void MaskedSpriteBatch::AddMaskedImage(const Rect& dest, const Rect& imageSource, const Rect& maskSource,
                                       const Colour& colour, const TextureObject* image,
                                       const TextureObject* mask) {
  const std::uint32_t c = PackVertexColour(colour);
  Quad q = QuadOf(dest, imageSource);
  Normalise(q, image);
  Quad m = QuadOf(dest, maskSource);
  Normalise(m, mask);
  const TextureObject* keys[2] = {image, mask};
  AppendQuads(*this, &q, 1, kQuadOrder, keys, [c, &m](float x, float y, float u, float v, int corner) {
    float mx, my, mu, mv;
    Corner(m, corner, mx, my, mu, mv);
    return MaskedSpriteVertex{x, y, c, u, v, mu, mv};
  });
}

// ---- Glyph batches ----

namespace {

// Italic shear: the top edge moves right, the bottom edge left.
float Sheared(float x, int corner, float shear) {
  return corner & 2 ? x - shear : x + shear;
}

}  // namespace

GlyphBatch::GlyphBatch() : VertexBatch(sizeof(GlyphVertex), 2, kGlyphElements, false) {}

void GlyphBatch::AddGlyph(const Rect& dest, const Rect& source, const Colour& textColour,
                          const Colour& edgeColour, const Colour& channelMask, const TextureObject* page,
                          const TextureObject* edgePage, float shear) {
  const std::uint32_t text = PackVertexColour(textColour);
  const std::uint32_t edge = edgePage ? PackVertexColour(edgeColour) : 0;
  const std::uint32_t mask = PackVertexColour(channelMask);
  Quad q = QuadOf(dest, source);
  Normalise(q, page);
  const TextureObject* keys[2] = {page, edgePage};
  AppendQuads(*this, &q, 1, kQuadOrder, keys, [=](float x, float y, float u, float v, int corner) {
    return GlyphVertex{Sheared(x, corner, shear), y, text, edge, mask, u, v};
  });
}

AnchoredGlyphBatch::AnchoredGlyphBatch()
    : VertexBatch(sizeof(AnchoredGlyphVertex), 2, kAnchoredGlyphElements, false) {}

void AnchoredGlyphBatch::AddGlyph(const float* a, const Rect& dest, const Rect& source,
                                  const Colour& textColour, const Colour& edgeColour,
                                  const Colour& channelMask, const TextureObject* page,
                                  const TextureObject* edgePage, float shear) {
  const std::uint32_t text = PackVertexColour(textColour);
  const std::uint32_t edge = edgePage ? PackVertexColour(edgeColour) : 0;
  const std::uint32_t mask = PackVertexColour(channelMask);
  Quad q = QuadOf(dest, source);
  Normalise(q, page);
  const TextureObject* keys[2] = {page, edgePage};
  AppendQuads(*this, &q, 1, kQuadOrder, keys, [=](float x, float y, float u, float v, int corner) {
    return AnchoredGlyphVertex{a[0], a[1], a[2], text, edge, mask, u, v, Sheared(x, corner, shear), y, 0.0f};
  });
}

}  // namespace Component::Draw
