#pragma once

// A CPU reference for occlusion counts: the fragments a solid box (every
// face, no culling) leaves after a depth test against a flat wall, sampled
// where Direct3D 9 samples (pixel i at viewport x = i). Each face and the
// wall are planar convex quads, so a pixel on the diagonal a device splits
// them along is still counted once. Samples within a hair of an edge, or
// where the depths are too close to call, are not decided: the device's
// count must lie between the sure fragments and the sure plus the undecided.

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Query::Reference {

using Matrix = YORB::Ulka::Engine::Math::Matrix;
using Vector = YORB::Ulka::Engine::Math::Vector;

// In pixels, and in device depth (0 near, 1 far).
constexpr double kEdgeMargin = 0.01;
constexpr double kDepthMargin = 1e-4;

struct FragmentBounds {
  int sure = 0;       // fragments certainly drawn
  int undecided = 0;  // fragments that may go either way
  int Lowest() const { return sure; }
  int Highest() const { return sure + undecided; }
};

struct ScreenPoint {
  double x, y, z;
};

struct Camera {
  Matrix view;
  Matrix projection;
  int width;
  int height;

  // Row vectors: p * view * projection, then the viewport.
  ScreenPoint Project(const Vector& p) const {
    double eye[4], clip[4];
    const double in[4] = {p.x, p.y, p.z, 1.0};
    for (int c = 0; c < 4; ++c) {
      eye[c] = 0.0;
      for (int r = 0; r < 4; ++r) eye[c] += in[r] * view.m[r][c];
    }
    for (int c = 0; c < 4; ++c) {
      clip[c] = 0.0;
      for (int r = 0; r < 4; ++r) clip[c] += eye[r] * projection.m[r][c];
    }
    return {(clip[0] / clip[3] + 1.0) * 0.5 * width, (1.0 - clip[1] / clip[3]) * 0.5 * height,
            clip[2] / clip[3]};
  }
};

using Quad = std::array<ScreenPoint, 4>;

enum class Coverage { kOutside, kEdge, kInside };

// Where a sample lies against a convex quad, and the depth of the quad's
// plane there. Quads without area cover nothing.
inline Coverage Cover(const Quad& q, double x, double y, double* depth) {
  const double area = (q[2].x - q[0].x) * (q[3].y - q[1].y) - (q[3].x - q[1].x) * (q[2].y - q[0].y);
  if (std::fabs(area) < 1e-9) return Coverage::kOutside;
  const double orientation = area > 0 ? 1.0 : -1.0;
  Coverage result = Coverage::kInside;
  for (int e = 0; e < 4; ++e) {
    const ScreenPoint& a = q[e];
    const ScreenPoint& b = q[(e + 1) % 4];
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (length < 1e-12) continue;
    const double distance = orientation * ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x)) / length;
    if (distance < -kEdgeMargin) return Coverage::kOutside;
    if (distance < kEdgeMargin) result = Coverage::kEdge;
  }
  // The plane through the triangle 0, 1, 2 of the largest area of the quad.
  int skip = 3;
  double best = 0.0;
  for (int s = 0; s < 4; ++s) {
    const ScreenPoint& p0 = q[(s + 1) % 4];
    const ScreenPoint& p1 = q[(s + 2) % 4];
    const ScreenPoint& p2 = q[(s + 3) % 4];
    const double a = std::fabs((p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y));
    if (a > best) {
      best = a;
      skip = s;
    }
  }
  const ScreenPoint& p0 = q[(skip + 1) % 4];
  const ScreenPoint& p1 = q[(skip + 2) % 4];
  const ScreenPoint& p2 = q[(skip + 3) % 4];
  const double d = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
  const double u = ((x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (y - p0.y)) / d;
  const double v = ((p1.x - p0.x) * (y - p0.y) - (x - p0.x) * (p1.y - p0.y)) / d;
  *depth = p0.z + u * (p1.z - p0.z) + v * (p2.z - p0.z);
  return result;
}

// The six faces of a box, each as a loop of four projected corners.
inline std::vector<Quad> BoxFaces(const Camera& camera, const Vector& minimum, const Vector& maximum,
                                  const Matrix* transform) {
  const float lo[3] = {minimum.x, minimum.y, minimum.z}, hi[3] = {maximum.x, maximum.y, maximum.z};
  std::vector<Quad> faces;
  for (int axis = 0; axis < 3; ++axis) {
    const int b = (axis + 1) % 3, c = (axis + 2) % 3;
    for (int side = 0; side < 2; ++side) {
      Quad quad;
      const int loop[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      for (int k = 0; k < 4; ++k) {
        float p[3];
        p[axis] = side ? hi[axis] : lo[axis];
        p[b] = loop[k][0] ? hi[b] : lo[b];
        p[c] = loop[k][1] ? hi[c] : lo[c];
        Vector point{p[0], p[1], p[2], 1.0f};
        if (transform) {
          Vector moved;
          transform->TransformPoint(moved, point);
          point = moved;
        }
        quad[static_cast<std::size_t>(k)] = camera.Project(point);
      }
      faces.push_back(quad);
    }
  }
  return faces;
}

// The fragments of the box's faces that pass a less-or-equal depth test
// against the wall (a quad whose depth is written first; null for none).
inline FragmentBounds VisibleFragments(const Camera& camera, const std::vector<Quad>& box, const Quad* wall) {
  FragmentBounds bounds;
  for (int py = 0; py < camera.height; ++py) {
    for (int px = 0; px < camera.width; ++px) {
      double wallDepth = 1.0;
      const Coverage wallCover = wall ? Cover(*wall, px, py, &wallDepth) : Coverage::kOutside;
      for (const Quad& face : box) {
        double depth = 0.0;
        const Coverage cover = Cover(face, px, py, &depth);
        if (cover == Coverage::kOutside) continue;
        const bool nearer = depth <= wallDepth - kDepthMargin;
        const bool farther = depth > wallDepth + kDepthMargin;
        const bool passes = wallCover == Coverage::kOutside || (wallCover == Coverage::kInside && nearer);
        const bool fails = wallCover == Coverage::kInside && farther;
        if (cover == Coverage::kInside && passes)
          ++bounds.sure;
        else if (!fails)
          ++bounds.undecided;
      }
    }
  }
  return bounds;
}

}  // namespace Application::Scene::Query::Reference
