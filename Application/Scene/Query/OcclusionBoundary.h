#pragma once

// The box a query handle measures: two corners and a matrix. The three kinds
// differ only in how they draw: in world space, transformed by the matrix,
// or transformed by the matrix as seen straight from the camera with the
// depth test off (a visibility test of the box's own size on screen).

#include "Application/Scene/Query/QueryRenderer.h"

namespace Application::Scene::Query {

class OcclusionBoundary {
 public:
  OcclusionBoundary();
  virtual ~OcclusionBoundary() = default;

  void SetBox(const Vector& minimum, const Vector& maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
  }
  void SetMatrix(const Matrix& matrix) { matrix_ = matrix; }
  const Vector& GetMinimum() const { return minimum_; }
  const Vector& GetMaximum() const { return maximum_; }
  const Matrix& GetMatrix() const { return matrix_; }

  virtual void Draw(IQueryRenderer& renderer) const = 0;

 private:
  Vector minimum_{0.0f, 0.0f, 0.0f, 1.0f};
  Vector maximum_{0.0f, 0.0f, 0.0f, 1.0f};
  Matrix matrix_;
};

class OcclusionBoundaryAABB : public OcclusionBoundary {
 public:
  void Draw(IQueryRenderer& renderer) const override;
};

class OcclusionBoundaryMatrixAABB : public OcclusionBoundary {
 public:
  void Draw(IQueryRenderer& renderer) const override;
};

class OcclusionBoundaryLookAtAABB : public OcclusionBoundary {
 public:
  static constexpr float kVerticalTolerance = 0.01f;
  // Draws with the depth test off and puts the pass's depth states back
  // afterwards, so later boundaries of the pass are depth-tested again.
  void Draw(IQueryRenderer& renderer) const override;
};

}  // namespace Application::Scene::Query
