#include "src/Fw/Graphics/MayaGrid.h"

#include <cmath>

#include "src/Dw/Device/PackColor.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/Display.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Display/RenderScene.h"
#include "src/Fw/Base/FrameTaskPriority.h"

namespace YORB::Ulka::Engine::Fw::Framework::Graphics {
namespace {

namespace RI = ::YORB::Ulka::Engine::Dw::RenderInterface;

MayaGrid* g_instance = nullptr;

constexpr int kGridPrograms = 0;
constexpr float kGreyEven = 128.0f / 255.0f;
constexpr float kGreyOdd = 144.0f / 255.0f;

std::uint32_t Pack(float r, float g, float b) {
  std::uint32_t colour = 0;
  RI::GRC::PackColor(colour, r, g, b, 1.0f);
  return colour;
}

MayaGrid::Grid::Vertex ToVertex(const Math::Vector& v, std::uint32_t colour) {
  return MayaGrid::Grid::Vertex{v.x, v.y, v.z, colour};
}

}  // namespace

bool MayaGrid::Grid::AddLine(const Math::Vector& a, const Math::Vector& b, std::uint32_t colour) {
  if (lineCount_ + 2 > kLineVertices) return false;
  lines_[lineCount_++] = ToVertex(a, colour);
  lines_[lineCount_++] = ToVertex(b, colour);
  return true;
}

bool MayaGrid::Grid::AddTriangle(const Math::Vector& a, const Math::Vector& b, const Math::Vector& c,
                                 std::uint32_t colour) {
  if (triangleCount_ + 3 > kTriangleVertices) return false;
  triangles_[triangleCount_++] = ToVertex(a, colour);
  triangles_[triangleCount_++] = ToVertex(b, colour);
  triangles_[triangleCount_++] = ToVertex(c, colour);
  return true;
}

void MayaGrid::Grid::Flush() {
  if (lineCount_ == 0 && triangleCount_ == 0) return;
  Math::Matrix identity;
  identity.SetIdentity();
  RI::GRC::SetTransform(RI::GRC::kWorld, identity);
  RI::GRC::SetLightingEnabled(false);
  RI::GRC::SetDefaultVertexShader(kGridPrograms);
  RI::GRC::SetDefaultPixelShader(kGridPrograms);
  if (lineCount_ > 0)
    RI::GRC::DrawUserPrimitives(RI::GRC::kLines, static_cast<std::uint32_t>(lineCount_), kVertexFormat,
                                sizeof(Vertex), lines_);
  if (triangleCount_ > 0)
    RI::GRC::DrawUserPrimitives(RI::GRC::kTriangles, static_cast<std::uint32_t>(triangleCount_),
                                kVertexFormat, sizeof(Vertex), triangles_);
  lineCount_ = 0;
  triangleCount_ = 0;
}

MayaGrid::MayaGrid() {
  BindFrameTask<&MayaGrid::Draw>(task_, this, FrameTaskPriority::DRAW_GRID);
  g_instance = this;
}

MayaGrid::~MayaGrid() {
  task_.Unlink();
  if (g_instance == this) g_instance = nullptr;
}

MayaGrid* MayaGrid::Instance() {
  return g_instance;
}

void MayaGrid::Enable() {
  checker_ = false;
  enabled_ = visible_ = lines_ = axes_ = indicator_ = true;
  task_.Link();
}

void MayaGrid::AddArrow(Grid& grid, const Math::Vector& to, const Math::Vector& side, std::uint32_t colour) {
  // A head of two lines at +-20 degrees, a tenth of the shaft long.
  const Math::Vector origin{0.0f, 0.0f, 0.0f, 1.0f};
  grid.AddLine(origin, to, colour);
  const float c = std::cos(kArrowHeadAngle) * 0.1f;
  const float s = std::sin(kArrowHeadAngle) * 0.1f;
  for (float sign : {1.0f, -1.0f}) {
    const Math::Vector head{to.x - to.x * c + side.x * s * sign, to.y - to.y * c + side.y * s * sign,
                            to.z - to.z * c + side.z * s * sign, 1.0f};
    grid.AddLine(to, head, colour);
  }
}

void MayaGrid::DrawAxes(Grid& grid, float length, bool flushAfter) {
  const float b = brightness_;
  AddArrow(grid, Math::Vector{length, 0, 0, 1}, Math::Vector{0, length, 0, 0}, Pack(b, 0, 0));
  AddArrow(grid, Math::Vector{0, length, 0, 1}, Math::Vector{length, 0, 0, 0}, Pack(0, b, 0));
  AddArrow(grid, Math::Vector{0, 0, length, 1}, Math::Vector{0, length, 0, 0}, Pack(0, 0, b));
  if (flushAfter) grid.Flush();
}

void MayaGrid::Draw() {
  if (!enabled_ || !visible_) return;
  static Grid grid;
  const float h = kHalfCells * cellSize_;
  RI::GRC::SetTexture(0, RI::GRC::GetDefaultWhiteTexture());
  RI::GRC::SetAlphaTest(false);
  RI::GRC::SetAlphaBlend(false);
  RI::GRC::SetDepthTest(true);
  RI::GRC::SetDepthWrite(true);
  RI::GRC::SetLightingEnabled(false);
  RI::GRC::SetDefaultVertexShader(kGridPrograms);
  RI::GRC::SetDefaultPixelShader(kGridPrograms);
  if (checker_) {
    for (int i = 0; i < 2 * kHalfCells; ++i) {
      for (int j = 0; j < 2 * kHalfCells; ++j) {
        const float x0 = i * cellSize_ - h, x1 = (i + 1) * cellSize_ - h;
        const float z0 = j * cellSize_ - h, z1 = (j + 1) * cellSize_ - h;
        const float grey = (i + j) % 2 != 0 ? kGreyOdd : kGreyEven;
        const std::uint32_t colour = Pack(grey, grey, grey);
        grid.AddTriangle({x0, 0, z0, 1}, {x1, 0, z0, 1}, {x1, 0, z1, 1}, colour);
        grid.AddTriangle({x0, 0, z0, 1}, {x1, 0, z1, 1}, {x0, 0, z1, 1}, colour);
        grid.Flush();
      }
    }
  }
  RI::GRC::SetDepthWrite(false);
  if (lines_) {
    // Flushed whenever the batch is full.
    auto add = [&](const Math::Vector& a, const Math::Vector& b, std::uint32_t colour) {
      if (!grid.AddLine(a, b, colour)) {
        grid.Flush();
        grid.AddLine(a, b, colour);
      }
    };
    const float grey = kGreyEven * brightness_;
    const std::uint32_t colour = Pack(grey, grey, grey);
    for (int k = -kHalfCells; k <= kHalfCells; ++k) {
      if (k == 0) continue;
      const float at = k * cellSize_;
      add({at, 0, -h, 1}, {at, 0, h, 1}, colour);
      add({-h, 0, at, 1}, {h, 0, at, 1}, colour);
    }
    const std::uint32_t black = Pack(0, 0, 0);
    add({0, 0, -h, 1}, {0, 0, h, 1}, black);
    add({-h, 0, 0, 1}, {h, 0, 0, 1}, black);
    grid.Flush();
  }
  if (axes_) DrawAxes(grid, cellSize_ / 4.0f, true);
  if (indicator_) {
    const RI::ViewportRecord saved = RI::GRC::GetViewport();
    const Math::Matrix view = RI::GRC::GetTransform(RI::GRC::kView);
    const Math::Matrix projection = RI::GRC::GetTransform(RI::GRC::kProjection);
    Math::Matrix rotationOnly = view;
    rotationOnly.m[3][0] = 0.0f;
    rotationOnly.m[3][1] = 0.0f;
    rotationOnly.m[3][2] = -1.0f;
    rotationOnly.m[3][3] = 1.0f;
    Math::Matrix ortho;
    ortho.SetOrthoDepthZeroToOne(-1.0f, 1.0f, -1.0f, 1.0f, -10.0f, 10.0f);
    RI::GRC::SetTransform(RI::GRC::kView, rotationOnly);
    RI::GRC::SetTransform(RI::GRC::kProjection, ortho);
    const std::uint32_t y =
        saved.height > kIndicatorPixels ? saved.y + saved.height - kIndicatorPixels : saved.y;
    RI::SetViewport(saved.x, y, kIndicatorPixels, kIndicatorPixels, saved.minZ, saved.maxZ);
    DrawAxes(grid, 1.0f, true);
    RI::SetViewport(saved.x, saved.y, saved.width, saved.height, saved.minZ, saved.maxZ);
    RI::GRC::SetTransform(RI::GRC::kView, view);
    RI::GRC::SetTransform(RI::GRC::kProjection, projection);
  }
}

}  // namespace YORB::Ulka::Engine::Fw::Framework::Graphics
