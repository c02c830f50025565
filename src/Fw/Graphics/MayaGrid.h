#pragma once

#include <cstdint>

#include "src/Common/FrameTask.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Fw::Framework::Graphics {

// A development aid: a ground reference drawn in the 3D pass of every screen
// (checkerboard floor, grid lines, axis arrows at the origin, a small axis
// indicator in a corner). The graphics manager embeds one, disabled; nothing
// in the benchmark enables it. One instance (Instance()); scene thread only.
class MayaGrid {
 public:
  static constexpr int kHalfCells = 12;
  static constexpr float kArrowHeadAngle = 0.34906587f;  // 20 degrees
  static constexpr std::uint32_t kVertexFormat = 34;     // position and packed colour
  static constexpr std::uint32_t kIndicatorPixels = 40;

  // Lines and triangles collected, drawn as two lists by Flush.
  class Grid {
   public:
    static constexpr int kLineVertices = 128;
    static constexpr int kTriangleVertices = 32;
    struct Vertex {
      float x, y, z;
      std::uint32_t colour;
    };

    // False (nothing added) when the buffer is full.
    bool AddLine(const Math::Vector& a, const Math::Vector& b, std::uint32_t colour);
    bool AddTriangle(const Math::Vector& a, const Math::Vector& b, const Math::Vector& c,
                     std::uint32_t colour);
    // Draws what is held (identity world transform, lighting off, default
    // programs 0) and empties the buffers.
    void Flush();
    int GetLineVertexCount() const { return lineCount_; }
    int GetTriangleVertexCount() const { return triangleCount_; }

   private:
    Vertex lines_[kLineVertices] = {};
    Vertex triangles_[kTriangleVertices] = {};
    int lineCount_ = 0;
    int triangleCount_ = 0;
  };

  MayaGrid();
  virtual ~MayaGrid();
  MayaGrid(const MayaGrid&) = delete;
  MayaGrid& operator=(const MayaGrid&) = delete;

  static MayaGrid* Instance();

  // Lines, axes and indicator on, checker off; links the draw task.
  void Enable();
  bool IsEnabled() const { return enabled_; }
  void SetChecker(bool on) { checker_ = on; }
  void SetCellSize(float size) { cellSize_ = size; }

  // The draw task's operation.
  void Draw();

 private:
  void DrawAxes(Grid& grid, float length, bool flushAfter);
  void AddArrow(Grid& grid, const Math::Vector& to, const Math::Vector& side, std::uint32_t colour);

  bool enabled_ = false;
  bool visible_ = false;
  bool lines_ = false;
  bool checker_ = false;
  bool axes_ = false;
  bool indicator_ = false;
  float cellSize_ = 1.0f;
  float brightness_ = 1.0f;
  Common::FrameTask task_;
};

}  // namespace YORB::Ulka::Engine::Fw::Framework::Graphics
