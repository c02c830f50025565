#include "src/Dw/Renderer/Drawing/MeshDrawDebug.h"

#include <cmath>

#include "src/Dw/Debug/DebugShapes.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Renderer/Drawing/DrawableObject.h"
#include "src/Dw/Renderer/Drawing/MeshDrawTag.h"
#include "src/Dw/Renderer/Drawing/ModelInstanceNode.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {

namespace GRC = RenderInterface::GRC;

// The built-in program pair of plain coloured lines and boxes.
constexpr int kDebugProgram = 2;
constexpr float kWhite[4] = {1, 1, 1, 1};

MeshDrawDebugSettings* g_settings = nullptr;

// The direction under the matrix's rotation part, scaled to `length`; zero
// for a zero direction.
Math::Vector Direction(const Math::Matrix& m, float x, float y, float z, float length) {
  const float wx = x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0];
  const float wy = x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1];
  const float wz = x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2];
  const float n = std::sqrt(wx * wx + wy * wy + wz * wz);
  if (n == 0.0f) return Math::Vector{0, 0, 0, 0};
  const float s = length / n;
  return Math::Vector{wx * s, wy * s, wz * s, 0};
}

Math::Vector Offset(const Math::Vector& p, const Math::Vector& d) {
  return Math::Vector{p.x + d.x, p.y + d.y, p.z + d.z, 1.0f};
}

}  // namespace

MeshDrawDebugSettings::MeshDrawDebugSettings() : previous_(g_settings) {
  g_settings = this;
}

MeshDrawDebugSettings::~MeshDrawDebugSettings() {
  if (g_settings == this) g_settings = previous_;
}

MeshDrawDebugSettings* MeshDrawDebugSettings::GetInstance() {
  return g_settings;
}

void ModelInstanceNode::DrawNormals() const {
  const MeshDrawDebugSettings* settings = MeshDrawDebugSettings::GetInstance();
  if (settings == nullptr || vertexCopies_ == nullptr) return;
  // Where the instance's tags draw: its own matrix, then the object's.
  const Math::Matrix local = GetWorldMatrix();
  Math::Matrix world = local;
  if (drawable_ != nullptr) {
    const Math::Matrix& object = drawable_->GetMatrix();
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        world.m[r][c] = local.m[r][0] * object.m[0][c] + local.m[r][1] * object.m[1][c] +
                        local.m[r][2] * object.m[2][c] + local.m[r][3] * object.m[3][c];
  }
  const float length = settings->length;
  for (std::int32_t c = 0; c < vertexCopyCount_; ++c) {
    VertexCopy& copy = vertexCopies_[c];
    if (copy.buffer == nullptr || copy.positionOffset == VertexCopy::kAbsent) continue;
    const std::uint8_t* data = copy.LockForRead();
    if (data == nullptr) continue;
    const bool hasNormal = copy.normalOffset != VertexCopy::kAbsent;
    const bool hasTangent = copy.tangentOffset != VertexCopy::kAbsent;
    const std::uint32_t count = copy.GetVertexCount();
    for (std::uint32_t i = 0; i < count; ++i) {
      // The copy holds decoded (model-space float) positions for every model.
      const Math::Vector local = copy.GetPosition(data, i);
      Math::Vector p;
      world.TransformPoint(p, local);
      p.w = 1.0f;
      const Math::Vector n = copy.GetNormal(data, i);
      const Math::Vector t = copy.GetTangent(data, i);
      if (hasNormal) {
        GRC::DrawLine(p, Offset(p, Direction(world, n.x, n.y, n.z, length)),
                      settings->colours[MeshDrawDebugSettings::kNormalColour], settings->lineWidth);
      }
      if (hasTangent) {
        GRC::DrawLine(p, Offset(p, Direction(world, t.x, t.y, t.z, length)),
                      settings->colours[MeshDrawDebugSettings::kTangentColour], settings->lineWidth);
      }
      if (hasNormal && hasTangent) {
        // tangent x normal, its sign from the tangent's fourth byte.
        const float bx = t.y * n.z - t.z * n.y, by = t.z * n.x - t.x * n.z, bz = t.x * n.y - t.y * n.x;
        const float sign = copy.GetTangentSign(data, i);
        GRC::DrawLine(p, Offset(p, Direction(world, bx * sign, by * sign, bz * sign, length)),
                      settings->colours[MeshDrawDebugSettings::kBinormalColour], settings->lineWidth);
      }
    }
    copy.Unlock();
  }
}

void ModelInstanceNode::DrawTagBounds() const {
  GRC::SetDefaultVertexShader(kDebugProgram);
  GRC::SetDefaultPixelShader(kDebugProgram);
  Math::Matrix identity;
  identity.SetIdentity();
  for (std::int32_t i = 0; i < drawTagCount_; ++i) {
    const MeshDrawTag* tag = drawTags_[i];
    RenderInterface::DebugBox box;
    box.minimum = Math::Vector{tag->boundsMin[0], tag->boundsMin[1], tag->boundsMin[2], 1.0f};
    box.maximum = Math::Vector{tag->boundsMax[0], tag->boundsMax[1], tag->boundsMax[2], 1.0f};
    GRC::DrawBox(box, identity, kWhite, 0);
  }
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
