#include "Component/source/Draw/BoxDrawer.h"

#include <algorithm>

#include "src/Dw/Device/DeviceBuffers.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Device/VertexDeclaration.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/ImmediateLayer.h"

namespace Component::Draw::BoxDrawer {

namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;
using YORB::Ulka::Engine::Math::Matrix;
using YORB::Ulka::Engine::Math::Vector;

// The side band 0..7 around the cube, then degenerate joins to the two caps.
const std::uint16_t kStripIndices[kIndexCount] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 1,
                                                  1, 3, 7, 5, 4, 4, 4, 2, 6, 0};

namespace {

struct CubeVertex {
  float x, y, z;
  std::uint8_t colour[4];
};
static_assert(sizeof(CubeVertex) == 16);

constexpr CubeVertex kCube[8] = {
    {-0.5f, 0.5f, 0.5f, {}}, {-0.5f, -0.5f, 0.5f, {}}, {0.5f, 0.5f, 0.5f, {}},   {0.5f, -0.5f, 0.5f, {}},
    {0.5f, 0.5f, -0.5f, {}}, {0.5f, -0.5f, -0.5f, {}}, {-0.5f, 0.5f, -0.5f, {}}, {-0.5f, -0.5f, -0.5f, {}},
};

// Position as 3 floats; colour as four bytes, not normalised.
constexpr RI::VertexElement kElements[] = {{0, 1, 0, 0, 0, 3}, {0, 6, 3, 0, 12, 4}, {255, 0, 0, 0, 0, 0}};

constexpr int kTriangleStrip = 5;

struct Objects {
  bool created = false;
  RI::VertexBuffer* vertices = nullptr;
  RI::VertexDeclaration* declaration = nullptr;
  RI::IndexBuffer* indices = nullptr;
};

Objects& O() {
  static Objects objects;
  return objects;
}

}  // namespace

bool Create() {
  Objects& o = O();
  if (o.created) return true;
  delete o.vertices;
  o.vertices = RI::VertexBuffer::Create(sizeof(kCube), 0, 0, kCube);
  delete o.declaration;
  o.declaration = RI::VertexDeclaration::Create(kElements);
  delete o.indices;
  o.indices = RI::IndexBuffer::Create(sizeof(kStripIndices), 0, 0, 0, kStripIndices);
  o.created = true;
  return true;
}

void Destroy() {
  Objects& o = O();
  delete o.vertices;
  delete o.declaration;
  delete o.indices;
  o = Objects{};
}

bool IsCreated() {
  return O().created;
}

RI::VertexBuffer* GetVertexBuffer() {
  return O().vertices;
}
RI::IndexBuffer* GetIndexBuffer() {
  return O().indices;
}
RI::VertexDeclaration* GetDeclaration() {
  return O().declaration;
}

void DrawBox(const Vector& corner1, const Vector& corner2, const Matrix& matrix) {
  const Vector minimum{std::min(corner1.x, corner2.x), std::min(corner1.y, corner2.y),
                       std::min(corner1.z, corner2.z), 0.0f};
  const Vector maximum{std::max(corner1.x, corner2.x), std::max(corner1.y, corner2.y),
                       std::max(corner1.z, corner2.z), 0.0f};
  Vector size, centre;
  maximum.Subtract(size, minimum);
  size.Scale(centre, 0.5f);
  minimum.Add(centre, centre);
  Matrix scaling, translation, world;
  scaling.SetScaling(Vector{size.x, size.y, size.z, 1.0f});
  translation.SetTranslation(centre);
  translation.Multiply(world, scaling);  // S * T
  matrix.Multiply(world, world);         // (S * T) * M
  RI::GRC::SetTransform(RI::GRC::kWorld, world);

  Objects& o = O();
  RI::GRC::SetStreamSource(0, o.vertices, 0, sizeof(CubeVertex));
  RI::GRC::ApplyVertexStreams(o.declaration);
  RI::GRC::SetIndexBuffer(o.indices);
  // Without an index buffer there is no strip to draw.
  if (!o.indices) return;
  RI::GRC::DrawIndexed(kTriangleStrip, 0, 7, 0, RI::IndexBuffer::GetIndexCount(o.indices));
}

void DrawBoxIdentity(const Vector& corner1, const Vector& corner2) {
  Matrix identity;
  identity.SetIdentity();
  DrawBox(corner1, corner2, identity);
}

void DrawBoxRecord(const BoxRecord& box, const Matrix& matrix) {
  DrawBox(box.corner1, box.corner2, matrix);
}

void DrawBoxRecordIdentity(const BoxRecord& box) {
  DrawBoxIdentity(box.corner1, box.corner2);
}

}  // namespace Component::Draw::BoxDrawer
