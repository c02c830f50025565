#include "src/Dw/Debug/DebugShapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "src/Dw/Device/DwMemory.h"
#include "src/Dw/Device/PackColor.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface::GRC {

using Math::Matrix;
using Math::Vector;

namespace {

constexpr const char* kCategoryDraw = "Ulka.Engine.Dw";
constexpr std::uint16_t kCut = 0xFFFF;
// The box outline as one line strip in four runs between cut markers.
constexpr std::uint16_t kBoxOutline[19] = {0, 1, 3, 2, 0, 4, 6, 2, kCut, 5, 1, kCut, 3, 7, 5, 4, kCut, 6, 7};
constexpr std::uint16_t kFrustumSolid[14] = {0, 1, 2, 3, 7, 1, 5, 0, 4, 2, 6, 7, 4, 5};

struct DebugState {
  std::uint32_t depthFunction = 3;
  int markerAngle = 0;
};

DebugState& State() {
  static DebugState state;
  return state;
}

std::uint32_t Pack(const float* c) {
  std::uint32_t out;
  PackColor(out, c[0], c[1], c[2], c[3]);
  return out;
}

DebugVertex Vertex(const Vector& p, std::uint32_t colour, float nx = 0.0f, float ny = 0.0f,
                   float nz = -1.0f) {
  return DebugVertex{p.x, p.y, p.z, nx, ny, nz, colour, 0.0f, 0.0f};
}

Matrix Identity() {
  Matrix m;
  m.SetIdentity();
  return m;
}

void Draw(int code, const DebugVertex* v, std::uint32_t count) {
  DrawUserPrimitives(code, count, kDebugVertexFormat, sizeof(DebugVertex), v);
}

void DrawIndexed16(int code, const DebugVertex* v, std::uint32_t maxVertex, const std::uint16_t* indices,
                   std::uint32_t count) {
  DrawIndexedUserPrimitives(code, 0, maxVertex, 0, indices, count, kDebugVertexFormat, sizeof(DebugVertex),
                            v);
}

// One indexed draw with the strip-cut switch on for that draw only.
void DrawCutStrip(const DebugVertex* v, std::uint32_t maxVertex, const std::uint16_t* indices,
                  std::uint32_t count) {
  StripCut& cut = GetImmediateState().stripCut;
  cut.marker = kCut;
  cut.enabled = true;
  DrawIndexed16(kLineStrip, v, maxVertex, indices, count);
  cut.enabled = false;
}

// Size in the scene that shows as a constant size on screen at the anchor.
float ScreenSize(const Vector& anchor, float c) {
  const Matrix& view = GetTransform(kView);
  const Matrix& projection = GetTransform(kProjection);
  Matrix viewProjection;
  projection.Multiply(viewProjection, view);
  Vector clip;
  viewProjection.TransformPoint(clip, anchor);
  return clip.w * DebugScaleConstant() * c / projection.m[1][1];
}

Vector Sum(const Vector& a, const Vector& b) {
  Vector out;
  return a.Add(out, b);
}
Vector Difference(const Vector& a, const Vector& b) {
  Vector out;
  return a.Subtract(out, b);
}
Vector Scaled(const Vector& a, float s) {
  Vector out;
  return a.Scale(out, s);
}

// The eight frustum corners (4i + 2j + k) in the frustum's own frame, drawn
// with near corners black and far corners in the colour.
void DrawFrustumCorners(const Vector* corners, const float* colour, std::uint8_t solid) {
  const std::uint32_t packed = Pack(colour), black = 0xFF000000u;
  DebugVertex v[8];
  for (int i = 0; i < 8; ++i) v[i] = Vertex(corners[i], (i & 1) ? packed : black);
  SetLightingEnabled(false);
  SetTransform(kWorld, Identity());
  if (solid)
    DrawIndexed16(kTriangleStrip, v, 7, kFrustumSolid, 14);
  else
    DrawCutStrip(v, 7, kBoxOutline, 19);
}

}  // namespace

float DebugScaleConstant() {
  static const float k = std::tan(1.2653637f);
  return k;
}

void SetDebugLight(const float* colour) {
  Matrix inverse;
  GetTransform(kView).Inverse(inverse);
  const Vector axis{inverse.m[2][0], inverse.m[2][1], inverse.m[2][2], inverse.m[2][3]};
  Vector direction;
  axis.Normalize3(direction);
  const Vector c{colour[0], colour[1], colour[2], colour[3]};
  SetLight(direction, Scaled(c, 0.6f), Scaled(c, 0.4f));
}

void SetDepthLessEqual() {
  SetDepthTest(true);
  SetDepthFunction(3);
}

void SetDepthAlways() {
  SetDepthFunction(7);
}

void SetDepthFunction(std::uint32_t code) {
  State().depthFunction = code;
  if (RenderStateCache* cache = RenderStateCache::GetInstance())
    cache->SetRenderState(Platform::D3D9::D3DRS_ZFUNC, code + 1);
}

std::uint32_t GetDepthFunction() {
  return State().depthFunction;
}

// Ordinary engine blocks (no render-interface header), so that the memory
// system's free takes them as it takes any block.
void* AllocateDrawMemory(std::uint32_t size) {
  return Memory::AllocateFromGlobalSpace(size, Memory::AllocationTag{16, kCategoryDraw});
}

void FreeDrawMemory(void* block) {
  if (block) Memory::FreeEngineBlock(block);
}

void DrawLine(const Vector& from, const Vector& to, const float* colour, float) {
  const std::uint32_t c = Pack(colour);
  const DebugVertex v[2] = {Vertex(from, c), Vertex(to, c)};
  SetTransform(kWorld, Identity());
  SetLightingEnabled(false);
  Draw(kLines, v, 2);
}

void DrawArrow(const Vector& from, const Vector& to, const float* colour, float width) {
  const Matrix& view = GetTransform(kView);
  const float size = ScreenSize(to, 0.0045f * std::max(width, 2.0f));
  Vector axis;
  Difference(from, to).Normalize3(axis);
  const Vector b = Scaled(axis, size);
  Vector inView;
  view.TransformVector(inView, b);
  inView.w = 0.0f;
  Matrix inverse;
  view.InverseAffine(inverse);
  Vector sides[2];
  for (int i = 0; i < 2; ++i) {
    Matrix rotation;
    rotation.SetRotationZ(i == 0 ? 0.34906587f : -0.34906587f);
    Vector turned;
    rotation.TransformVector(turned, inView);
    turned.w = 0.0f;
    inverse.Transform(sides[i], turned);
  }
  const Vector& plus = sides[0];
  const Vector& minus = sides[1];
  DrawTriangle(to, Sum(to, minus), Sum(to, plus), colour, 1, false);
  DrawLine(from, Sum(to, Scaled(Sum(plus, minus), 0.25f)), colour, width);
}

namespace {
const float kAxisColours[3][4] = {
    {1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 153.0f / 255.0f, 84.0f / 255.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}};
Vector Row(const Matrix& m, int r) {
  return Vector{m.m[r][0], m.m[r][1], m.m[r][2], m.m[r][3]};
}
}  // namespace

void DrawAxes(const Matrix& matrix, float width) {
  const Vector origin = Row(matrix, 3);
  for (int i = 0; i < 3; ++i) DrawLine(origin, Sum(origin, Row(matrix, i)), kAxisColours[i], width);
}

void DrawAxisArrows(const Matrix& matrix, float width) {
  const Vector origin = Row(matrix, 3);
  const float length = ScreenSize(origin, 0.0045f) * 2.0f;
  for (int i = 0; i < 3; ++i)
    DrawArrow(origin, Sum(origin, Scaled(Row(matrix, i), length)), kAxisColours[i], width);
}

void DrawBoxMinMax(const Vector& minimum, const Vector& maximum, const Matrix& matrix, const float* colour,
                   std::uint8_t solid) {
  SetTransform(kWorld, matrix);
  const std::uint32_t c = Pack(colour);
  const float xs[2] = {minimum.x, maximum.x}, ys[2] = {minimum.y, maximum.y}, zs[2] = {minimum.z, maximum.z};
  if (!solid) {
    DebugVertex v[8];
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 2; ++k) v[4 * i + 2 * j + k] = Vertex(Vector{xs[i], ys[j], zs[k], 1.0f}, c);
    SetLightingEnabled(false);
    DrawCutStrip(v, 7, kBoxOutline, 19);
    return;
  }
  static constexpr int kFaces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                       {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
  auto corner = [&](int n) { return Vector{xs[n & 1], ys[(n >> 1) & 1], zs[(n >> 2) & 1], 0.0f}; };
  DebugVertex v[36];
  int n = 0;
  for (int f = 0; f < 6; ++f) {
    const int first = kFaces[f][0];
    Vector normal;
    Difference(corner(first), corner(first ^ (1 << (f / 2)))).Normalize4(normal);
    for (int t : {0, 1, 2, 0, 2, 3}) v[n++] = Vertex(corner(kFaces[f][t]), c, normal.x, normal.y, normal.z);
  }
  SetDebugLight(colour);
  SetLightingEnabled(true);
  Draw(kTriangles, v, 36);
  SetLightingEnabled(false);
}

void DrawBoxMinMax(const Vector& minimum, const Vector& maximum, const float* colour, std::uint8_t solid) {
  DrawBoxMinMax(minimum, maximum, Identity(), colour, solid);
}

void DrawBox(const DebugBox& box, const Matrix& matrix, const float* colour, std::uint8_t solid) {
  DrawBoxMinMax(box.minimum, box.maximum, matrix, colour, solid);
}

void DrawBox(const DebugBox& box, const float* colour, std::uint8_t solid) {
  DrawBoxMinMax(box.minimum, box.maximum, Identity(), colour, solid);
}

void DrawTriangle(const Vector& p0, const Vector& p1, const Vector& p2, const float* colour,
                  std::uint8_t solid, bool lit) {
  SetTransform(kWorld, Identity());
  Vector normal;
  Difference(p1, p0).Cross(normal, Difference(p2, p0));
  normal.w = 0.0f;
  normal.Normalize4(normal);
  const std::uint32_t c = Pack(colour);
  const DebugVertex v[4] = {
      Vertex(p0, c, normal.x, normal.y, normal.z), Vertex(p1, c, normal.x, normal.y, normal.z),
      Vertex(p2, c, normal.x, normal.y, normal.z), Vertex(p0, c, normal.x, normal.y, normal.z)};
  if (solid) {
    if (lit) {
      SetDebugLight(colour);
      SetLightingEnabled(true);
    }
    Draw(kTriangleStrip, v, 4);
    if (lit) SetLightingEnabled(false);
  } else {
    Draw(kLineStrip, v, 4);
  }
  SetTransform(kWorld, Identity());
}

int DrawTriangleMesh(const Matrix& matrix, const Vector* positions, std::uint32_t,
                     const std::uint32_t* indices, std::uint32_t indexCount, const float* colour,
                     std::uint8_t solid, bool lit) {
  const std::uint32_t triangles = indexCount / 3;
  if (triangles == 0) return 0;
  const std::uint32_t batchSize = solid ? 16384 : 8192;
  const std::uint32_t capacity = std::min(triangles, batchSize);
  auto* vertices = static_cast<DebugVertex*>(AllocateDrawMemory(capacity * 3 * sizeof(DebugVertex)));
  // Without memory for the vertices nothing is drawn.
  if (!vertices) return 0;
  const Matrix saved = GetTransform(kWorld);
  SetTransform(kWorld, matrix);
  const std::uint32_t c = Pack(colour);
  const bool lighting = solid && lit;
  if (lighting) {
    SetDebugLight(colour);
    SetLightingEnabled(true);
  }
  Vector normal{0.0f, 0.0f, 1.0f, 0.0f};
  int draws = 0;
  for (std::uint32_t first = 0; first < triangles; first += batchSize) {
    const std::uint32_t count = std::min(batchSize, triangles - first);
    for (std::uint32_t t = 0; t < count; ++t) {
      const std::uint32_t* tri = indices + 3 * (first + t);
      const Vector& a = positions[tri[0]];
      const Vector& b = positions[tri[1]];
      const Vector& d = positions[tri[2]];
      if (lighting) {
        Difference(b, a).Cross(normal, Difference(d, a));
        normal.Normalize3(normal);
      }
      vertices[3 * t] = Vertex(a, c, normal.x, normal.y, normal.z);
      vertices[3 * t + 1] = Vertex(b, c, normal.x, normal.y, normal.z);
      vertices[3 * t + 2] = Vertex(d, c, normal.x, normal.y, normal.z);
    }
    if (solid) {
      Draw(kTriangles, vertices, count * 3);
    } else {
      std::vector<std::uint16_t> lines(static_cast<std::size_t>(count) * 6);
      for (std::uint32_t t = 0; t < count; ++t) {
        const auto base = static_cast<std::uint16_t>(3 * t);
        const std::uint16_t six[6] = {base,
                                      static_cast<std::uint16_t>(base + 1),
                                      static_cast<std::uint16_t>(base + 1),
                                      static_cast<std::uint16_t>(base + 2),
                                      static_cast<std::uint16_t>(base + 2),
                                      base};
        std::copy(six, six + 6, lines.begin() + 6 * t);
      }
      DrawIndexed16(kLines, vertices, 3 * count - 1, lines.data(), count * 6);
    }
    ++draws;
  }
  if (lighting) SetLightingEnabled(false);
  FreeDrawMemory(vertices);
  SetTransform(kWorld, saved);
  return draws;
}

void DrawFrustum(const Vector& position, const Vector& orientation, float left, float right, float bottom,
                 float top, float nearPlane, float farPlane, const float* colour, std::uint8_t solid) {
  Matrix frame;
  frame.SetRotationTranslation(orientation, position);
  const float m = farPlane / nearPlane;
  const float xs[2] = {left, right}, ys[2] = {bottom, top};
  Vector corners[8];
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) {
        const Vector local =
            k == 0 ? Vector{xs[i], ys[j], nearPlane, 1.0f} : Vector{xs[i] * m, ys[j] * m, farPlane, 1.0f};
        frame.TransformPointAffine(corners[4 * i + 2 * j + k], local);
      }
  DrawFrustumCorners(corners, colour, solid);
}

void DrawViewFrustum(const Vector& eye, const Vector& target, const Vector& up, float fovY, float aspect,
                     float nearPlane, float farPlane, const float* colour, std::uint8_t solid) {
  Vector forward, upUnit, right, cameraUp;
  Difference(target, eye).Normalize3(forward);
  up.Normalize3(upUnit);
  upUnit.Cross(right, forward);
  forward.Cross(cameraUp, right);
  Matrix camera;
  camera.SetRows(right, cameraUp, forward, eye);
  camera.m[0][3] = camera.m[1][3] = camera.m[2][3] = 0.0f;
  camera.m[3][3] = 1.0f;
  const float tangent = std::tan(fovY / 2.0f);
  const float distances[2] = {nearPlane, farPlane};
  Vector corners[8];
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) {
        const float d = distances[k], h = tangent * d, w = h * aspect;
        camera.TransformPointAffine(corners[4 * i + 2 * j + k], Vector{i ? w : -w, j ? h : -h, d, 1.0f});
      }
  DrawFrustumCorners(corners, colour, solid);
}

void DrawGrid(const Matrix& matrix, const float* colour, std::uint8_t solid, std::uint32_t cells) {
  SetTransform(kWorld, matrix);
  const std::uint32_t c = Pack(colour);
  if (solid) {
    const DebugVertex v[4] = {
        Vertex(Vector{-0.5f, 0, 0.5f, 1}, c, 0, 1, 0), Vertex(Vector{0.5f, 0, 0.5f, 1}, c, 0, 1, 0),
        Vertex(Vector{-0.5f, 0, -0.5f, 1}, c, 0, 1, 0), Vertex(Vector{0.5f, 0, -0.5f, 1}, c, 0, 1, 0)};
    static constexpr std::uint16_t kStrip[4] = {0, 1, 2, 3};
    SetDebugLight(colour);
    SetLightingEnabled(true);
    DrawIndexed16(kTriangleStrip, v, 3, kStrip, 4);
    SetLightingEnabled(false);
    return;
  }
  SetLightingEnabled(false);
  GetImmediateState().stripCut.enabled = false;
  const float step = 1.0f / static_cast<float>(cells);
  static constexpr std::uint16_t kPair[2] = {0, 1};
  for (int axis = 0; axis < 2; ++axis)
    for (std::uint32_t i = 0; i <= cells; ++i) {
      const float t = -0.5f + static_cast<float>(i) * step;
      const DebugVertex v[2] = {Vertex(axis == 0 ? Vector{t, 0, 0.5f, 1} : Vector{0.5f, 0, t, 1}, c),
                                Vertex(axis == 0 ? Vector{t, 0, -0.5f, 1} : Vector{-0.5f, 0, t, 1}, c)};
      DrawIndexed16(kLines, v, 1, kPair, 2);
    }
}

void DrawMarker(const Vector& position, const float* colour) {
  const float e = ScreenSize(position, 0.02f);
  const float dark[4] = {colour[0] * 0.5f, colour[1] * 0.5f, colour[2] * 0.5f, colour[3]};
  const std::uint32_t c = Pack(colour);
  const DebugVertex v[5] = {
      Vertex(Vector{0, 0, 0, 1}, Pack(dark)), Vertex(Vector{0.577f * e, e, -0.13f * e, 1}, c),
      Vertex(Vector{0.577f * e, e, 0.13f * e, 1}, c), Vertex(Vector{-0.577f * e, e, -0.13f * e, 1}, c),
      Vertex(Vector{-0.577f * e, e, 0.13f * e, 1}, c)};
  int& angle = State().markerAngle;
  angle = (angle + 3) % 360;
  Matrix rotation, translation, world;
  rotation.SetRotationY(static_cast<float>(angle) * 3.1415927f / 180.0f);
  translation.SetTranslation(position);
  translation.Multiply(world, rotation);
  SetTransform(kWorld, world);
  SetLightingEnabled(false);
  static constexpr std::uint16_t kStrip[8] = {3, 0, 1, 2, 3, 4, 0, 2};
  DrawIndexed16(kTriangleStrip, v, 4, kStrip, 8);
}

int GetMarkerAngle() {
  return State().markerAngle;
}

void DrawText3D(const Vector&, const char*, const float*, std::uint32_t, float) {}

void DebugAxisFrame(const Vector& d, Vector& reference, Vector& e1, Vector& e2) {
  reference = std::fabs(d.x) > std::fabs(d.y) ? Vector{0, 1, 0, 0} : Vector{1, 0, 0, 0};
  Vector cross;
  d.Cross(cross, reference);
  cross.w = 0.0f;
  cross.Normalize4(e1);
  e1.Cross(e2, d);
  e2.w = 0.0f;
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface::GRC
