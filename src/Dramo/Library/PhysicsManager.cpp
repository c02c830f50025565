#include "src/Dramo/Library/PhysicsManager.h"

#include <cmath>

#include "platform/Kernel/Debug.h"
#include "src/Dw/Debug/DebugShapes.h"
#include "src/Dw/Debug/ScreenDebug.h"

namespace YORB::Ulka::Engine::Dramo::Library {
namespace {

namespace GRC = Dw::RenderInterface::GRC;
using Math::Matrix;
using Math::Vector;

constexpr float kLineWidth = 1.0f;
constexpr float kPlaneColour[4] = {0.0f, 0.7f, 0.5f, 1.0f};

Vector Point(float x, float y, float z) {
  return Vector{x, y, z, 1.0f};
}

Vector Transformed(const Matrix& matrix, const Vector& point) {
  Vector out;
  Vector source = point;
  source.w = 1.0f;
  matrix.TransformPoint(out, source);
  return out;
}

// The rotation that turns the y axis onto a unit normal (row vectors: a
// point times the matrix).
Matrix RotationFromYAxis(const Vector& normal) {
  const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
  Matrix matrix;
  matrix.SetIdentity();
  if (length == 0.0f) return matrix;
  const float nx = normal.x / length, ny = normal.y / length, nz = normal.z / length;
  // axis = y x n, cos = y . n
  float kx = nz, ky = 0.0f, kz = -nx;
  const float c = ny;
  float s = std::sqrt(kx * kx + kz * kz);
  if (s == 0.0f) {
    // Straight down: half a turn about x.
    if (c < 0.0f) matrix.SetRotationX(3.14159265f);
    return matrix;
  }
  kx /= s;
  kz /= s;
  const float t = 1.0f - c;
  // Rodrigues: R v = v c + (k x v) s + k (k . v) t; row i is the image of axis i.
  const float k[3] = {kx, ky, kz};
  for (int i = 0; i < 3; ++i) {
    float v[3] = {0.0f, 0.0f, 0.0f};
    v[i] = 1.0f;
    const float cross[3] = {k[1] * v[2] - k[2] * v[1], k[2] * v[0] - k[0] * v[2], k[0] * v[1] - k[1] * v[0]};
    const float dot = k[0] * v[0] + k[1] * v[1] + k[2] * v[2];
    for (int j = 0; j < 3; ++j) matrix.m[i][j] = v[j] * c + cross[j] * s + k[j] * dot * t;
  }
  return matrix;
}

}  // namespace

void PhysicsMessageFilter::OnMessage(const char* text, std::int32_t) {
  if (text) Platform::OutputDebugStringA(text);
}

PhysicsMessageFilter& PhysicsMessageFilter::Instance() {
  static PhysicsMessageFilter filter;
  return filter;
}

void PhysicsRenderer::SetColour(float r, float g, float b, float a) {
  colour_[0] = r;
  colour_[1] = g;
  colour_[2] = b;
  colour_[3] = a;
}

void PhysicsRenderer::SetDepthTest(bool on) {
  if (on) {
    GRC::SetDepthLessEqual();
  } else {
    GRC::SetDepthAlways();
  }
}

void PhysicsRenderer::DrawOrientedBox(const Matrix& transform, const Vector& halfExtents) {
  const Vector minimum = Point(-halfExtents.x, -halfExtents.y, -halfExtents.z);
  const Vector maximum = Point(halfExtents.x, halfExtents.y, halfExtents.z);
  GRC::DrawBoxMinMax(minimum, maximum, transform, colour_, LitArgument());
}

void PhysicsRenderer::DrawPlane(const Vector& normal, float height) {
  const Vector minimum = Point(-kPlaneExtent, height - kPlaneThickness, -kPlaneExtent);
  const Vector maximum = Point(kPlaneExtent, height, kPlaneExtent);
  if (normal.x == 0.0f && normal.y == 1.0f && normal.z == 0.0f) {
    GRC::DrawBoxMinMax(minimum, maximum, kPlaneColour, LitArgument());
  } else {
    GRC::DrawBoxMinMax(minimum, maximum, RotationFromYAxis(normal), kPlaneColour, LitArgument());
  }
}

void PhysicsRenderer::DrawLine(const Matrix& matrix, const Vector& a, const Vector& b) {
  GRC::DrawLine(Transformed(matrix, a), Transformed(matrix, b), colour_, kLineWidth);
}

void PhysicsRenderer::DrawLineWorld(const Vector& from, const Vector& to) {
  GRC::DrawLine(from, to, colour_, kLineWidth);
}

void PhysicsRenderer::DrawSphere(const Matrix& transform, float radius) {
  GRC::DrawSphereTransformed(Point(0.0f, 0.0f, 0.0f), radius, transform, colour_, LitArgument());
}

void PhysicsRenderer::DrawCapsule(const Vector& a, const Vector& b, float radius) {
  GRC::DrawCapsule(a, b, radius, colour_, LitArgument());
}

void PhysicsRenderer::DrawCapsule(const Matrix& matrix, float radius, float height) {
  const Vector a = Transformed(matrix, Point(0.0f, -height / 2, 0.0f));
  const Vector b = Transformed(matrix, Point(0.0f, height / 2, 0.0f));
  GRC::DrawCapsule(a, b, radius, colour_, LitArgument());
}

void PhysicsRenderer::DrawCylinder(const Matrix& matrix, float radius, float height) {
  const Vector a = Transformed(matrix, Point(0.0f, -height / 2, 0.0f));
  const Vector b = Transformed(matrix, Point(0.0f, height / 2, 0.0f));
  GRC::DrawCylinder(a, b, radius, colour_, LitArgument());
}

void PhysicsRenderer::DrawBox(const Matrix& transform, const Vector& halfExtents) {
  DrawOrientedBox(transform, halfExtents);
}

void PhysicsRenderer::DrawTriangleMesh(const Matrix& transform, const Vector* vertices,
                                       std::uint32_t vertexCount, const std::uint32_t* indices,
                                       std::uint32_t indexCount) {
  if (!vertices || !indices) return;
  GRC::DrawTriangleMesh(transform, vertices, vertexCount, indices, indexCount, colour_, LitArgument(), lit_);
}

void PhysicsRenderer::DrawArrow(const Vector& from, const Vector& to) {
  GRC::DrawArrow(from, to, colour_, kLineWidth);
}

void PhysicsRenderer::DrawText(const Vector& position, const char* text) {
  GRC::DrawText3D(position, text, colour_, 0, kTextSize);
}

void PhysicsRenderer::DrawText(float, float, const char*) {}

void PhysicsRenderer::DrawScreenLine(float x0, float y0, float x1, float y1) {
  GRC::BeginScreenSpace();
  GRC::DrawLine2D(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1),
                  colour_, kLineWidth);
  GRC::EndScreenSpace();
}

void PhysicsRenderer::DrawScreenRectangle(float x0, float y0, float x1, float y1, bool filled) {
  GRC::BeginScreenSpace();
  GRC::DrawRect2D(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1),
                  colour_, filled ? 1 : 0);
  GRC::EndScreenSpace();
}

Fw::Framework::Physics::IPhysicsConnection* IPhysicsLibrary::Connect() {
  return new (PhysicsManager::kCategory) PhysicsManager(this);
}

PhysicsManager::PhysicsManager(IPhysicsLibrary* library) : library_(library) {
  if (library_) {
    library_->AddGlobalReference(kGlobalOption0, kGlobalOption1, kGlobalFlag);
    library_->SetMessageHandler(&PhysicsMessageFilter::Instance());
  }
  renderer_ = new PhysicsRenderer();
  if (library_ && renderer_) library_->SetDebugRenderer(renderer_);
}

PhysicsManager::~PhysicsManager() {
  if (library_) library_->SetDebugRenderer(nullptr);
  delete renderer_;
  if (library_) library_->ReleaseGlobalReference();
}

}  // namespace YORB::Ulka::Engine::Dramo::Library
