// The curved debug shapes. Sphere, hemisphere, cylinder and disc keep their
// unit geometry in static arrays built on first use and only rewrite the
// colours (and the disc its ring for the radius) on each call; size, place and
// orientation come from the world transform. Cone and capsule are built in
// world space on every call.

#include <cmath>

#include "src/Dw/Debug/DebugShapes.h"
#include "src/Dw/Device/PackColor.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/ImmediateLayer.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface::GRC {

using Math::Matrix;
using Math::Vector;

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

std::uint32_t Pack(const float* c) {
  std::uint32_t out;
  PackColor(out, c[0], c[1], c[2], c[3]);
  return out;
}

// Sine and cosine in extended precision, stored as floats.
float Sin(long double a) {
  return static_cast<float>(std::sin(a));
}
float Cos(long double a) {
  return static_cast<float>(std::cos(a));
}
// A 16-point ring whose last point repeats the first.
long double RingAngle(int i) {
  return static_cast<long double>(kTwoPi) * i / 15;
}

DebugVertex At(float x, float y, float z, float nx, float ny, float nz) {
  return DebugVertex{x, y, z, nx, ny, nz, 0, 0.0f, 0.0f};
}
DebugVertex AtVector(const Vector& p, const Vector& n, std::uint32_t colour) {
  return DebugVertex{p.x, p.y, p.z, n.x, n.y, n.z, colour, 0.0f, 0.0f};
}

void DrawList(int code, const DebugVertex* v, std::uint32_t maxVertex, const std::uint16_t* indices,
              std::uint32_t count) {
  DrawIndexedUserPrimitives(code, 0, maxVertex, 0, indices, count, kDebugVertexFormat, sizeof(DebugVertex),
                            v);
}

void Colourise(DebugVertex* v, int count, std::uint32_t colour) {
  for (int i = 0; i < count; ++i) v[i].colour = colour;
}

void BeginLit(const float* colour) {
  SetDebugLight(colour);
  SetLightingEnabled(true);
}

Matrix Scaling(float x, float y, float z) {
  Matrix m;
  m.SetScaling(Vector{x, y, z, 1.0f});
  return m;
}
Matrix Translation(const Vector& v) {
  Matrix m;
  m.SetTranslation(v);
  return m;
}
// Row-vector product: a applied first.
Matrix Then(const Matrix& a, const Matrix& b) {
  Matrix out;
  b.Multiply(out, a);
  return out;
}
// Rotation taking +Y onto the unit direction v.
Matrix RotationFromY(const Vector& v) {
  Vector q;
  Math::Quaternion::FromTwoVectors(q, Vector{0.0f, 1.0f, 0.0f, 0.0f}, v);
  Matrix m;
  m.SetRotationQuaternion(q);
  return m;
}
Matrix Identity() {
  Matrix m;
  m.SetIdentity();
  return m;
}

Vector Add(const Vector& a, const Vector& b) {
  Vector out;
  return a.Add(out, b);
}
Vector Sub(const Vector& a, const Vector& b) {
  Vector out;
  return a.Subtract(out, b);
}
Vector Mul(const Vector& a, float s) {
  Vector out;
  return a.Scale(out, s);
}

struct SphereCache {
  DebugVertex vertices[128];
  std::uint16_t indices[224];
  SphereCache() {
    for (int j = 0; j < 8; ++j) {
      const long double phi = static_cast<long double>(kPi) * j / 7;
      for (int i = 0; i < 16; ++i) {
        const long double theta = RingAngle(i);
        const float x = Sin(phi) * Cos(theta), y = Cos(phi), z = Sin(phi) * Sin(theta);
        vertices[16 * j + i] = At(x, y, z, x, y, z);
      }
    }
    int n = 0;
    for (int k = 0; k < 7; ++k)
      for (int i = 0; i < 16; ++i) {
        indices[n++] = static_cast<std::uint16_t>(16 * k + i + 16);
        indices[n++] = static_cast<std::uint16_t>(16 * k + i);
      }
  }
};

struct HemisphereCache {
  DebugVertex vertices[81];
  std::uint16_t dome[102];
  std::uint16_t base[18];
  HemisphereCache() {
    for (int j = 0; j < 4; ++j) {
      const long double phi = static_cast<long double>(kPi) * j / 6;
      for (int i = 0; i < 16; ++i) {
        const long double theta = static_cast<long double>(kTwoPi) * i / 16;
        const float x = Cos(phi) * Cos(theta), y = Sin(phi), z = Cos(phi) * Sin(theta);
        vertices[16 * j + i] = At(x, y, z, x, y, z);
      }
    }
    vertices[64] = At(0, 0, 0, 0, -1, 0);
    for (int i = 0; i < 16; ++i) {
      const long double theta = static_cast<long double>(kTwoPi) * i / 16;
      vertices[65 + i] = At(Cos(theta), 0, Sin(theta), 0, -1, 0);
    }
    int n = 0;
    for (int b = 0; b < 3; ++b) {
      for (int i = 0; i < 16; ++i) {
        dome[n++] = static_cast<std::uint16_t>(16 * b + i);
        dome[n++] = static_cast<std::uint16_t>(16 * b + i + 16);
      }
      dome[n++] = static_cast<std::uint16_t>(16 * b);
      dome[n++] = static_cast<std::uint16_t>(16 * b + 16);
    }
    for (int i = 0; i < 17; ++i) base[i] = static_cast<std::uint16_t>(64 + i);
    base[17] = 65;
  }
};

struct DiscCache {
  DebugVertex vertices[26];
};

struct CylinderCache {
  DebugVertex vertices[66];
  std::uint16_t side[32];
  std::uint16_t bottom[17];
  std::uint16_t top[17];
  CylinderCache() {
    for (int i = 0; i < 16; ++i) {
      const float s = Sin(RingAngle(i)), c = Cos(RingAngle(i));
      vertices[i] = At(s, -0.5f, c, s, 0, c);
      vertices[16 + i] = At(s, 0.5f, c, s, 0, c);
      vertices[32 + i] = At(s, -0.5f, c, 0, -1, 0);
      vertices[48 + i] = At(s, 0.5f, c, 0, 1, 0);
      side[2 * i] = static_cast<std::uint16_t>(i + 16);
      side[2 * i + 1] = static_cast<std::uint16_t>(i);
      bottom[1 + i] = static_cast<std::uint16_t>(47 - i);
      top[1 + i] = static_cast<std::uint16_t>(48 + i);
    }
    vertices[64] = At(0, -0.5f, 0, 0, -1, 0);
    vertices[65] = At(0, 0.5f, 0, 0, 1, 0);
    bottom[0] = 64;
    top[0] = 65;
  }
};

}  // namespace

void DrawSphereTransformed(const Vector& centre, float radius, const Matrix& matrix, const float* colour,
                           std::uint8_t mode) {
  SetTransform(kWorld, Then(Then(Scaling(radius, radius, radius), matrix), Translation(centre)));
  if (mode == 1) BeginLit(colour);
  static SphereCache cache;
  Colourise(cache.vertices, 128, Pack(colour));
  DrawList(mode != 0 ? kTriangleStrip : kLineStrip, cache.vertices, 127, cache.indices, 224);
  if (mode == 1) SetLightingEnabled(false);
}

void DrawSphere(const Vector& centre, float radius, const float* colour, std::uint8_t mode) {
  DrawSphereTransformed(centre, radius, Identity(), colour, mode);
}

void DrawHemisphere(const Matrix& matrix, const Vector& centre, float radius, const float* colour,
                    std::uint8_t mode) {
  SetTransform(kWorld, Then(Then(Scaling(radius, radius, radius), Translation(centre)), matrix));
  if (mode == 1)
    BeginLit(colour);
  else
    SetLightingEnabled(false);
  static HemisphereCache cache;
  Colourise(cache.vertices, 81, Pack(colour));
  const bool outline = mode == 0;
  DrawList(outline ? kLineStrip : kTriangleStrip, cache.vertices, 80, cache.dome, 102);
  DrawList(outline ? kLineStrip : kTriangleFan, cache.vertices, 80, cache.base, 18);
  if (mode == 1) SetLightingEnabled(false);
  SetTransform(kWorld, Identity());
}

void DrawDisc(const Vector& centre, const Vector& normal, float radius, const float* colour,
              std::uint8_t solid) {
  static DiscCache cache;
  DebugVertex* v = cache.vertices;
  v[0] = At(0, 0, 0, 0, 0, -1);
  for (int i = 0; i < 24; ++i) {
    const long double theta = static_cast<long double>(kTwoPi) * i / 24;
    v[1 + i] = At(radius * Cos(theta), 0, -radius * Sin(theta), 0, 0, -1);
  }
  v[25] = v[1];
  Colourise(v, 26, Pack(colour));
  Vector axis;
  normal.Normalize3(axis);
  axis.w = 0.0f;
  SetTransform(kWorld, Then(RotationFromY(axis), Translation(centre)));
  SetLightingEnabled(false);
  if (solid)
    DrawUserPrimitives(kTriangleFan, 26, kDebugVertexFormat, sizeof(DebugVertex), v);
  else
    DrawUserPrimitives(kLineStrip, 25, kDebugVertexFormat, sizeof(DebugVertex), v + 1);
}

void DrawDisc(const Vector& centre, float radius, const float* colour, std::uint8_t solid) {
  DrawDisc(centre, Vector{0.0f, 1.0f, 0.0f, 0.0f}, radius, colour, solid);
}

void DrawCylinder(const Vector& from, const Vector& to, float radius, const float* colour,
                  std::uint8_t mode) {
  if (mode == 1) BeginLit(colour);
  static CylinderCache cache;
  Colourise(cache.vertices, 66, Pack(colour));
  const Vector midpoint = Mul(Add(from, to), 0.5f);
  const Vector span = Sub(to, from);
  Vector length, axis;
  span.Length3(length);
  span.Normalize3(axis);
  SetTransform(kWorld,
               Then(Then(Scaling(radius, length.x, radius), RotationFromY(axis)), Translation(midpoint)));
  if (mode != 0) {
    DrawList(kTriangleStrip, cache.vertices, 65, cache.side, 32);
    DrawList(kTriangleFan, cache.vertices, 65, cache.bottom, 17);
    DrawList(kTriangleFan, cache.vertices, 65, cache.top, 17);
  } else {
    DrawList(kLineStrip, cache.vertices, 65, cache.side, 32);
    DrawList(kLineStrip, cache.vertices, 65, cache.bottom + 1, 16);
    DrawList(kLineStrip, cache.vertices, 65, cache.top + 1, 16);
  }
  if (mode == 1) SetLightingEnabled(false);
}

void DrawCone(const Vector& base, const Vector& apex, float radius, const float* colour, std::uint8_t mode) {
  if (mode == 1)
    BeginLit(colour);
  else
    SetLightingEnabled(false);
  Vector d = Sub(apex, base);
  d.w = 0.0f;
  d.Normalize4(d);
  Vector reference, e1, e2;
  DebugAxisFrame(d, reference, e1, e2);
  const std::uint32_t c = Pack(colour);
  Vector down;
  d.Negate(down);
  DebugVertex v[49];
  for (int i = 0; i < 16; ++i) {
    const Vector radial = Add(Mul(e2, Cos(RingAngle(i))), Mul(e1, Sin(RingAngle(i))));
    const Vector q = Add(base, Mul(radial, radius));
    Vector s, projection, n;
    Sub(q, apex).Normalize4(s);
    const Vector offset = Sub(q, base);
    offset.Dot4(projection, s);
    Sub(offset, Mul(s, projection.x)).Normalize4(n);
    v[i] = AtVector(q, down, c);
    v[16 + i] = AtVector(q, n, c);
    v[32 + i] = AtVector(apex, n, c);
  }
  v[48] = AtVector(base, down, c);
  std::uint16_t rim[17], side[32];
  rim[0] = 48;
  for (int i = 0; i < 16; ++i) {
    rim[1 + i] = static_cast<std::uint16_t>(15 - i);
    side[2 * i] = static_cast<std::uint16_t>(32 + i);
    side[2 * i + 1] = static_cast<std::uint16_t>(16 + i);
  }
  SetTransform(kWorld, Identity());
  if (mode != 0) {
    DrawList(kTriangleFan, v, 48, rim, 17);
    DrawList(kTriangleStrip, v, 48, side, 32);
  } else {
    DrawList(kLineStrip, v, 48, rim + 1, 16);
    DrawList(kLineStrip, v, 48, side, 32);
  }
  if (mode == 1) SetLightingEnabled(false);
}

void DrawCapsule(const Vector& from, const Vector& to, float radius, const float* colour, std::uint8_t mode) {
  if (mode == 1) BeginLit(colour);
  Vector d = Sub(to, from);
  d.w = 0.0f;
  d.Normalize4(d);
  Vector reference, e1, e2;
  DebugAxisFrame(d, reference, e1, e2);
  const std::uint32_t c = Pack(colour);
  DebugVertex v[160];
  for (int i = 0; i < 16; ++i) {
    const Vector r = Add(Mul(e2, Cos(RingAngle(i))), Mul(e1, Sin(RingAngle(i))));
    v[i] = AtVector(Add(from, Mul(r, radius)), r, c);
    v[16 + i] = AtVector(Add(to, Mul(r, radius)), r, c);
    for (int j = 0; j < 4; ++j) {
      const long double phi = static_cast<long double>(kPi) / 2 * j / 3;
      const Vector u = Sub(Mul(r, Sin(phi)), Mul(d, Cos(phi)));
      const Vector u2 = Add(Mul(r, Sin(phi)), Mul(d, Cos(phi)));
      v[32 + 16 * j + i] = AtVector(Add(from, Mul(u, radius)), u, c);
      v[96 + 16 * j + i] = AtVector(Add(to, Mul(u2, radius)), u2, c);
    }
  }
  std::uint16_t side[32], first[96], second[96];
  for (int i = 0; i < 16; ++i) {
    side[2 * i] = static_cast<std::uint16_t>(16 + i);
    side[2 * i + 1] = static_cast<std::uint16_t>(i);
    for (int j = 0; j < 3; ++j) {
      first[32 * j + 2 * i] = static_cast<std::uint16_t>(48 + 16 * j + i);
      first[32 * j + 2 * i + 1] = static_cast<std::uint16_t>(32 + 16 * j + i);
      second[32 * j + 2 * i] = static_cast<std::uint16_t>(96 + 16 * j + i);
      second[32 * j + 2 * i + 1] = static_cast<std::uint16_t>(112 + 16 * j + i);
    }
  }
  SetTransform(kWorld, Identity());
  const int code = mode != 0 ? kTriangleStrip : kLineStrip;
  DrawList(code, v, 159, side, 32);
  DrawList(code, v, 159, first, 96);
  DrawList(code, v, 159, second, 96);
  if (mode == 1) SetLightingEnabled(false);
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface::GRC
