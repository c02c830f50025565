#include "src/Dw/Debug/ScreenDebug.h"

#include <cmath>

#include "src/Dw/Debug/DebugShapes.h"
#include "src/Dw/Device/PackColor.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Display/RenderScene.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface::GRC {

using Math::Matrix;
using Math::Vector;

namespace {

// Position, colour and one texture coordinate pair (format 0x122).
struct ColourVertex {
  float x, y, z;
  std::uint32_t colour;
  float u, v;
};
static_assert(sizeof(ColourVertex) == 24);
constexpr std::uint32_t kColourVertexFormat = 0x122;

struct SavedSet {
  Matrix transforms[3];
  bool depthTest = true;
  SavedSet() {
    for (Matrix& m : transforms) m.SetIdentity();
  }
};

SavedSet& Saved() {
  static SavedSet saved;
  return saved;
}

Matrix Identity() {
  Matrix m;
  m.SetIdentity();
  return m;
}

std::uint32_t Pack(const float* c) {
  std::uint32_t out;
  PackColor(out, c[0], c[1], c[2], c[3]);
  return out;
}

float ViewportWidth() {
  return static_cast<float>(GetViewport().width);
}
float ViewportHeight() {
  return static_cast<float>(GetViewport().height);
}

DebugVertex Pixel(float x, float y, std::uint32_t colour, float u = 0.0f, float v = 0.0f) {
  Vector clip;
  PixelToClip(clip, x, y, 0.0f);
  return DebugVertex{clip.x, clip.y, clip.z, 0.0f, 0.0f, -1.0f, colour, u, v};
}

// Remembers the cached depth-enable state, switches the test off and puts
// it back afterwards.
class DepthOff {
 public:
  DepthOff() : was_(GetImmediateState().states.depthTest != 0) { SetDepthTest(false); }
  ~DepthOff() { SetDepthTest(was_); }

 private:
  bool was_;
};

}  // namespace

void GetViewportSize(Vector& out) {
  out = Vector{ViewportWidth(), ViewportHeight(), 0.0f, 1.0f};
}

void PixelToClip(Vector& out, float x, float y, float z) {
  const float halfW = static_cast<float>(0.5 * static_cast<double>(GetViewport().width));
  const float halfH = static_cast<float>(0.5 * static_cast<double>(GetViewport().height));
  out = Vector{x / halfW - 1.0f, 1.0f - y / halfH, z, 1.0f};
}

bool WorldToPixel(const Vector& point, int& x, int& y) {
  Matrix viewProjection;
  GetTransform(kProjection).Multiply(viewProjection, GetTransform(kView));
  Vector clip;
  viewProjection.TransformPoint(clip, point);
  if (!(clip.w > 0.0f)) return false;
  const double cx = static_cast<double>(clip.x / clip.w), cy = static_cast<double>(clip.y / clip.w);
  x = static_cast<int>(std::trunc((cx + 1.0) * 0.5 * GetViewport().width));
  y = static_cast<int>(std::trunc((1.0 - cy) * 0.5 * GetViewport().height));
  return true;
}

void BeginScreenSpace() {
  SavedSet& s = Saved();
  s.depthTest = GetImmediateState().states.depthTest != 0;
  for (int slot = 0; slot < 3; ++slot) s.transforms[slot] = GetTransform(slot);
  SetDepthTest(false);
  for (int slot = 0; slot < 3; ++slot) SetTransform(slot, Identity());
}

void EndScreenSpace() {
  const SavedSet& s = Saved();
  for (int slot = 0; slot < 3; ++slot) SetTransform(slot, s.transforms[slot]);
  SetDepthTest(s.depthTest);
}

void DrawLine2D(int x0, int y0, int x1, int y1, const float* colour, float) {
  const std::uint32_t c = Pack(colour);
  const DebugVertex v[2] = {Pixel(static_cast<float>(x0), static_cast<float>(y0), c),
                            Pixel(static_cast<float>(x1), static_cast<float>(y1), c)};
  SetLightingEnabled(false);
  BeginScreenSpace();
  DrawUserPrimitives(kLines, 2, kDebugVertexFormat, sizeof(DebugVertex), v);
  EndScreenSpace();
}

void DrawArrow2D(int x0, int y0, int x1, int y1, const float* colour, float size) {
  const float h = size * 1.5f;
  const Vector start{static_cast<float>(x0), static_cast<float>(y0), 0.0f, 1.0f};
  const Vector end{static_cast<float>(x1), static_cast<float>(y1), 0.0f, 1.0f};
  Vector delta, dn;
  end.Subtract(delta, start);
  delta.Normalize3(dn);
  const Vector side{-dn.y * h, dn.x * h, 0.0f, 0.0f};
  const float length = static_cast<float>(h / std::tan(0.3490658700466156L));
  const Vector back{dn.x * length, dn.y * length, 0.0f, 0.0f};
  const Vector base{end.x - back.x, end.y - back.y, 0.0f, 1.0f};
  const std::uint32_t c = Pack(colour);
  auto vertex = [c](float x, float y) {
    Vector clip;
    PixelToClip(clip, x, y, 0.0f);
    return ColourVertex{clip.x, clip.y, clip.z, c, 0.0f, 0.0f};
  };
  const ColourVertex head[3] = {vertex(end.x, end.y), vertex(base.x + side.x, base.y + side.y),
                                vertex(base.x - side.x, base.y - side.y)};
  SetLightingEnabled(false);
  SetCullMode(0);
  BeginScreenSpace();
  DrawUserPrimitives(kTriangles, 3, kColourVertexFormat, sizeof(ColourVertex), head);
  EndScreenSpace();
  const float ex = end.x - 0.5f * back.x, ey = end.y - 0.5f * back.y;
  DrawLine2D(x0, y0, static_cast<int>(std::trunc(ex)), static_cast<int>(std::trunc(ey)), colour, size);
}

void DrawRect2D(int x0, int y0, int x1, int y1, const float* colour, std::uint8_t filled) {
  const std::uint32_t c = Pack(colour);
  const float l = static_cast<float>(x0), t = static_cast<float>(y0), r = static_cast<float>(x1),
              b = static_cast<float>(y1);
  const DebugVertex v[5] = {Pixel(l, t, c, 0, 0), Pixel(l, b, c, 0, 1), Pixel(r, b, c, 1, 1),
                            Pixel(r, t, c, 1, 0), Pixel(l, t, c, 0, 0)};
  SetLightingEnabled(false);
  BeginScreenSpace();
  if (filled == 1)
    DrawUserPrimitives(kTriangleFan, 4, kDebugVertexFormat, sizeof(DebugVertex), v);
  else
    DrawUserPrimitives(kLineStrip, 5, kDebugVertexFormat, sizeof(DebugVertex), v);
  EndScreenSpace();
}

void DrawScreenQuadAt(const float* colour, float depth) {
  const Matrix saved[3] = {GetTransform(kWorld), GetTransform(kView), GetTransform(kProjection)};
  const std::uint32_t cull = GetImmediateState().states.cull;
  SetCullMode(0);
  for (int slot = 0; slot < 3; ++slot) SetTransform(slot, Identity());
  const float dx = 1.0f / ViewportWidth(), dy = 1.0f / ViewportHeight();
  const std::uint32_t c = Pack(colour);
  const DebugVertex v[4] = {{-1.0f - dx, 1.0f + dy, depth, 0, 0, 0, c, 0, 0},
                            {1.0f - dx, 1.0f + dy, depth, 0, 0, 0, c, 1, 0},
                            {1.0f - dx, -1.0f + dy, depth, 0, 0, 0, c, 1, 1},
                            {-1.0f - dx, -1.0f + dy, depth, 0, 0, 0, c, 0, 1}};
  DrawUserPrimitives(kTriangleFan, 4, kDebugVertexFormat, sizeof(DebugVertex), v);
  for (int slot = 0; slot < 3; ++slot) SetTransform(slot, saved[slot]);
  SetCullMode(cull);
}

void DrawScreenQuadColor(const float* colour) {
  DepthOff off;
  DrawScreenQuadAt(colour, 0.0f);
}

void DrawScreenQuadWhite() {
  static constexpr float kWhite[4] = {1, 1, 1, 1};
  DrawScreenQuadAt(kWhite, 0.0f);
}

void DrawScreenQuad() {
  DepthOff off;
  DrawScreenQuadWhite();
}

void DrawTextureScreenQuad(BaseTexture* texture) {
  const RenderStateRecords remembered = GetImmediateState().states;
  SetDefaultVertexShader(2);
  SetDefaultPixelShader(2);
  SetTexture(0, texture);
  // Linear magnification and minification (engine filter code 2), no mip filtering.
  StoreSamplerFilter(0, 2, 2, 0, 0);
  SetCullMode(0);
  SetDepthTest(false);
  SetAlphaBlend(false);
  SetAlphaTest(false);
  DrawScreenQuad();
  SetCullMode(remembered.cull);
  SetDepthTest(remembered.depthTest != 0);
  SetAlphaBlend(remembered.alphaBlend != 0);
  SetAlphaTest(remembered.alphaTest != 0);
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface::GRC
