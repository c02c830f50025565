#include "src/Vfx/Vek/Debug/DebugDraw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kLightShare = 0.6f;
constexpr float kAmbientShare = 0.4f;
constexpr int kSphereRings = 8;
constexpr int kRingPoints = 16;
constexpr int kSphereIndices = (kSphereRings - 1) * kRingPoints * 2;
constexpr int kCylinderSegments = 16;
constexpr int kCylinderVertices = 4 * kCylinderSegments + 2;

using Matrix = Math::Matrix;
using Vector = Math::Vector;

Matrix Identity() {
  Matrix m{};
  m.SetIdentity();
  return m;
}

// a x b for row vectors (a applied first).
Matrix Times(const Matrix& a, const Matrix& b) {
  Matrix out{};
  b.Multiply(out, a);
  return out;
}

DebugVertex Vertex(float x, float y, float z, std::uint32_t colour, float nx = 0.0f, float ny = 0.0f,
                   float nz = -1.0f) {
  return DebugVertex{{x, y, z}, {nx, ny, nz}, colour, {0.0f, 0.0f}};
}

std::uint32_t Pack(const Vector& c) {
  return DebugDraw::PackColor(c.x, c.y, c.z, c.w);
}

// The saved state of Begin/EndScreenDraw and the shared meshes.
struct Shared {
  Matrix saved[3]{};
  bool savedDepth = false;
  bool sphereBuilt = false;
  int sphereBuilds = 0;
  std::array<DebugVertex, kSphereRings * kRingPoints> sphere{};
  std::array<std::uint16_t, kSphereIndices> sphereIndices{};
  bool cylinderBuilt = false;
  int cylinderBuilds = 0;
  std::array<DebugVertex, kCylinderVertices> cylinder{};
};

Shared& State() {
  static Shared shared;
  return shared;
}

void BuildSphere(Shared& s) {
  for (int j = 0; j < kSphereRings; ++j) {
    const float latitude = static_cast<float>(j) * kPi / static_cast<float>(kSphereRings - 1);
    for (int i = 0; i < kRingPoints; ++i) {
      const float longitude = static_cast<float>(i) * 2.0f * kPi / static_cast<float>(kRingPoints - 1);
      const float x = std::sin(latitude) * std::cos(longitude);
      const float y = std::cos(latitude);
      const float z = std::sin(latitude) * std::sin(longitude);
      s.sphere[static_cast<std::size_t>(j * kRingPoints + i)] = Vertex(x, y, z, 0, x, y, z);
    }
  }
  std::size_t n = 0;
  for (int k = 0; k < kSphereRings - 1; ++k) {
    for (int l = 0; l < kRingPoints; ++l) {
      s.sphereIndices[n++] = static_cast<std::uint16_t>(kRingPoints * k + l + kRingPoints);
      s.sphereIndices[n++] = static_cast<std::uint16_t>(kRingPoints * k + l);
    }
  }
  s.sphereBuilt = true;
  ++s.sphereBuilds;
}

// Side rings (bottom 0-15, top 16-31), cap rings (32-47 bottom, 48-63 top),
// cap centres 64 (bottom) and 65 (top).
void BuildCylinder(Shared& s) {
  for (int i = 0; i < kCylinderSegments; ++i) {
    const float angle = static_cast<float>(i) * 2.0f * kPi / static_cast<float>(kCylinderSegments);
    const float x = std::cos(angle), z = std::sin(angle);
    s.cylinder[static_cast<std::size_t>(i)] = Vertex(x, -0.5f, z, 0, x, 0.0f, z);
    s.cylinder[static_cast<std::size_t>(kCylinderSegments + i)] = Vertex(x, 0.5f, z, 0, x, 0.0f, z);
    s.cylinder[static_cast<std::size_t>(2 * kCylinderSegments + i)] =
        Vertex(x, -0.5f, z, 0, 0.0f, -1.0f, 0.0f);
    s.cylinder[static_cast<std::size_t>(3 * kCylinderSegments + i)] = Vertex(x, 0.5f, z, 0, 0.0f, 1.0f, 0.0f);
  }
  s.cylinder[4 * kCylinderSegments] = Vertex(0.0f, -0.5f, 0.0f, 0, 0.0f, -1.0f, 0.0f);
  s.cylinder[4 * kCylinderSegments + 1] = Vertex(0.0f, 0.5f, 0.0f, 0, 0.0f, 1.0f, 0.0f);
  s.cylinderBuilt = true;
  ++s.cylinderBuilds;
}

template <std::size_t N>
void Recolour(std::array<DebugVertex, N>& vertices, std::uint32_t colour) {
  for (DebugVertex& v : vertices) v.colour = colour;
}

void DrawMesh(IDebugRenderCore& core, int primitive, const DebugVertex* vertices, int vertexCount,
              const std::uint16_t* indices, int indexCount) {
  core.DrawUserIndexed(primitive, DebugDraw::kVertexFormat, DebugDraw::kStride, vertices, vertexCount,
                       indices, indexCount);
}

}  // namespace

std::uint32_t DebugDraw::PackColor(float r, float g, float b, float a) {
  // Four lanes alike, so the compiler packs them together; a NaN counts as 0.
  const float in[4] = {r, g, b, a};
  std::uint8_t bytes[4];
  for (int i = 0; i < 4; ++i) {
    const float v = in[i] > 0.0f ? (in[i] < 1.0f ? in[i] : 1.0f) : 0.0f;
    bytes[i] = static_cast<std::uint8_t>(static_cast<int>(v * 255.0f));
  }
  std::uint32_t packed = 0;
  std::memcpy(&packed, bytes, sizeof packed);
  return packed;
}

void DebugDraw::GetViewportSize(IDebugRenderCore& core, Vector& out) {
  std::int32_t width = 0, height = 0;
  core.GetViewport(width, height);
  out = Vector{static_cast<float>(width), static_cast<float>(height), 0.0f, 1.0f};
}

void DebugDraw::BeginScreenDraw(IDebugRenderCore& core) {
  Shared& s = State();
  s.savedDepth = core.GetDepthTest();
  core.SetDepthTest(false);
  const Matrix identity = Identity();
  for (int slot = 0; slot < 3; ++slot) {
    s.saved[slot] = core.GetTransform(slot);
    core.SetTransform(slot, identity);
  }
}

void DebugDraw::EndScreenDraw(IDebugRenderCore& core) {
  Shared& s = State();
  for (int slot = 0; slot < 3; ++slot) core.SetTransform(slot, s.saved[slot]);
  core.SetDepthTest(s.savedDepth);
}

void DebugDraw::SetLitColour(IDebugRenderCore& core, const Vector& colour) {
  const Matrix view = core.GetTransform(IDebugRenderCore::kView);
  Matrix inverse{};
  view.Inverse(inverse);
  float x = inverse.m[2][0], y = inverse.m[2][1], z = inverse.m[2][2];
  const float length = std::sqrt(x * x + y * y + z * z);
  if (length > 0.0f) {
    x /= length;
    y /= length;
    z /= length;
  }
  const Vector light{colour.x * kLightShare, colour.y * kLightShare, colour.z * kLightShare,
                     colour.w * kLightShare};
  const Vector ambient{colour.x * kAmbientShare, colour.y * kAmbientShare, colour.z * kAmbientShare,
                       colour.w * kAmbientShare};
  core.SetLight(Vector{x, y, z, 0.0f}, light, ambient);
}

void DebugDraw::DrawScreenLine(IDebugRenderCore& core, float x1, float y1, float x2, float y2,
                               const Vector& colour, float width) {
  Vector size{};
  GetViewportSize(core, size);
  const float halfW = size.x / 2.0f, halfH = size.y / 2.0f;
  const std::uint32_t packed = Pack(colour);
  const DebugVertex line[2] = {Vertex(x1 / halfW - 1.0f, 1.0f - y1 / halfH, 0.0f, packed),
                               Vertex(x2 / halfW - 1.0f, 1.0f - y2 / halfH, 0.0f, packed)};
  core.SetLighting(false);
  BeginScreenDraw(core);
  core.SetLineWidth(width);
  core.DrawUserPrimitive(kLineList, kVertexFormat, kStride, line, 2);
  core.SetLineWidth(1.0f);
  EndScreenDraw(core);
}

void DebugDraw::DrawLine(IDebugRenderCore& core, const Vector& from, const Vector& to, const Vector& colour,
                         float width) {
  const std::uint32_t packed = Pack(colour);
  const DebugVertex line[2] = {Vertex(from.x, from.y, from.z, packed), Vertex(to.x, to.y, to.z, packed)};
  core.SetTransform(IDebugRenderCore::kWorld, Identity());
  core.SetLineWidth(width);
  core.SetLighting(false);
  core.DrawUserPrimitive(kLineList, kVertexFormat, kStride, line, 2);
  core.SetLineWidth(1.0f);
}

void DebugDraw::DrawAxes(IDebugRenderCore& core, const Matrix& matrix, float width) {
  const Vector origin{matrix.m[3][0], matrix.m[3][1], matrix.m[3][2], 1.0f};
  const Vector colours[3] = {
      {1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 153.0f / 255.0f, 84.0f / 255.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}};
  for (int axis = 0; axis < 3; ++axis) {
    const Vector end{origin.x + matrix.m[axis][0], origin.y + matrix.m[axis][1], origin.z + matrix.m[axis][2],
                     1.0f};
    DrawLine(core, origin, end, colours[axis], width);
  }
}

void DebugDraw::DrawBox(IDebugRenderCore& core, const Vector& min, const Vector& max, const Matrix& matrix,
                        const Vector& colour, bool filled) {
  const std::uint32_t packed = Pack(colour);
  core.SetTransform(IDebugRenderCore::kWorld, matrix);
  const auto corner = [&](int index) {
    return Vector{(index & 4) != 0 ? max.x : min.x, (index & 2) != 0 ? max.y : min.y,
                  (index & 1) != 0 ? max.z : min.z, 1.0f};
  };
  if (filled) {
    // Each face: its four corners in order around it, and its normal.
    static constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                         {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    static constexpr float kNormals[6][3] = {{-1, 0, 0}, {1, 0, 0},  {0, -1, 0},
                                             {0, 1, 0},  {0, 0, -1}, {0, 0, 1}};
    DebugVertex quads[24];
    for (int f = 0; f < 6; ++f) {
      for (int k = 0; k < 4; ++k) {
        const Vector c = corner(kFaces[f][k]);
        quads[f * 4 + k] = Vertex(c.x, c.y, c.z, packed, kNormals[f][0], kNormals[f][1], kNormals[f][2]);
      }
    }
    SetLitColour(core, colour);
    core.SetLighting(true);
    core.DrawUserPrimitive(kQuads, kVertexFormat, kStride, quads, 24);
    core.SetLighting(false);
    return;
  }
  // Corner i takes x from bit 2, y from bit 1 and z from bit 0 (0 min, 1 max).
  const float xs[2] = {min.x, max.x}, ys[2] = {min.y, max.y}, zs[2] = {min.z, max.z};
  DebugVertex corners[8];
  for (int i = 0; i < 8; ++i) corners[i] = Vertex(xs[(i >> 2) & 1], ys[(i >> 1) & 1], zs[i & 1], packed);
  static constexpr std::uint16_t kEdges[19] = {0, 1,         3, 2, 0, 4, 6,         2, kStripCut, 5,
                                               1, kStripCut, 3, 7, 5, 4, kStripCut, 6, 7};
  core.SetLighting(false);
  core.SetStripRestart(true);
  DrawMesh(core, kLineStrip, corners, 8, kEdges, 19);
  core.SetStripRestart(false);
}

void DebugDraw::DrawSphere(IDebugRenderCore& core, const Vector& centre, float radius, const Matrix& matrix,
                           const Vector& colour, bool lit) {
  Shared& s = State();
  if (!s.sphereBuilt) BuildSphere(s);
  Recolour(s.sphere, Pack(colour));
  // The unit sphere scaled by the radius, moved to the centre, then through
  // the matrix.
  Matrix scale{};
  scale.SetIdentity();
  scale.m[0][0] = scale.m[1][1] = scale.m[2][2] = radius;
  Matrix move{};
  move.SetIdentity();
  move.m[3][0] = centre.x;
  move.m[3][1] = centre.y;
  move.m[3][2] = centre.z;
  core.SetTransform(IDebugRenderCore::kWorld, Times(Times(scale, move), matrix));
  if (lit) {
    SetLitColour(core, colour);
    core.SetLighting(true);
  } else {
    core.SetLighting(false);
  }
  DrawMesh(core, lit ? kTriangleStrip : kLineStrip, s.sphere.data(), static_cast<int>(s.sphere.size()),
           s.sphereIndices.data(), kSphereIndices);
  if (lit) core.SetLighting(false);
}

void DebugDraw::DrawSphereAt(IDebugRenderCore& core, const Vector& centre, float radius, const Vector& colour,
                             bool lit) {
  DrawSphere(core, centre, radius, Identity(), colour, lit);
}

void DebugDraw::DrawCylinder(IDebugRenderCore& core, const Vector& from, const Vector& to, float radius,
                             const Vector& colour, bool lit) {
  Shared& s = State();
  if (!s.cylinderBuilt) BuildCylinder(s);
  Recolour(s.cylinder, Pack(colour));
  // Axis y along to - from; x and z perpendicular, scaled by the radius.
  float ax = to.x - from.x, ay = to.y - from.y, az = to.z - from.z;
  const float length = std::sqrt(ax * ax + ay * ay + az * az);
  float ux = 0.0f, uy = 1.0f, uz = 0.0f;
  if (length > 0.0f) {
    ux = ax / length;
    uy = ay / length;
    uz = az / length;
  }
  // A helper not parallel to the axis.
  const bool nearY = std::fabs(uy) > 0.9f;
  const float hx = nearY ? 1.0f : 0.0f, hy = nearY ? 0.0f : 1.0f, hz = 0.0f;
  float px = hy * uz - hz * uy, py = hz * ux - hx * uz, pz = hx * uy - hy * ux;
  const float pl = std::sqrt(px * px + py * py + pz * pz);
  px /= pl;
  py /= pl;
  pz /= pl;
  const float qx = uy * pz - uz * py, qy = uz * px - ux * pz, qz = ux * py - uy * px;
  Matrix world{};
  world.m[0][0] = px * radius;
  world.m[0][1] = py * radius;
  world.m[0][2] = pz * radius;
  world.m[1][0] = ax;
  world.m[1][1] = ay;
  world.m[1][2] = az;
  if (length <= 0.0f) world.m[1][1] = 0.0f;
  world.m[2][0] = qx * radius;
  world.m[2][1] = qy * radius;
  world.m[2][2] = qz * radius;
  world.m[3][0] = (from.x + to.x) / 2.0f;
  world.m[3][1] = (from.y + to.y) / 2.0f;
  world.m[3][2] = (from.z + to.z) / 2.0f;
  world.m[3][3] = 1.0f;
  core.SetTransform(IDebugRenderCore::kWorld, world);
  if (lit) {
    SetLitColour(core, colour);
    core.SetLighting(true);
  } else {
    core.SetLighting(false);
  }
  std::array<std::uint16_t, 2 * kCylinderSegments> side{};
  for (int i = 0; i < kCylinderSegments; ++i) {
    side[static_cast<std::size_t>(2 * i)] = static_cast<std::uint16_t>(kCylinderSegments + i);
    side[static_cast<std::size_t>(2 * i + 1)] = static_cast<std::uint16_t>(i);
  }
  const DebugVertex* vertices = s.cylinder.data();
  if (lit) {
    DrawMesh(core, kTriangleStrip, vertices, kCylinderVertices, side.data(), 2 * kCylinderSegments);
    for (int cap = 0; cap < 2; ++cap) {
      std::array<std::uint16_t, kCylinderSegments + 1> fan{};
      fan[0] = static_cast<std::uint16_t>(4 * kCylinderSegments + cap);
      for (int i = 0; i < kCylinderSegments; ++i) {
        fan[static_cast<std::size_t>(i + 1)] = static_cast<std::uint16_t>((2 + cap) * kCylinderSegments + i);
      }
      DrawMesh(core, kTriangleFan, vertices, kCylinderVertices, fan.data(), kCylinderSegments + 1);
    }
    core.SetLighting(false);
  } else {
    DrawMesh(core, kLineStrip, vertices, kCylinderVertices, side.data(), 2 * kCylinderSegments);
    for (int cap = 0; cap < 2; ++cap) {
      std::array<std::uint16_t, kCylinderSegments> rim{};
      for (int i = 0; i < kCylinderSegments; ++i) {
        rim[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>((2 + cap) * kCylinderSegments + i);
      }
      DrawMesh(core, kLineStrip, vertices, kCylinderVertices, rim.data(), kCylinderSegments);
    }
  }
}

int DebugDraw::SphereBuilds() {
  return State().sphereBuilds;
}
int DebugDraw::CylinderBuilds() {
  return State().cylinderBuilds;
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
