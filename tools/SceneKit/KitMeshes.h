#pragma once

// Mesh builders of the scene kit: heightfield blocks, lathes (trunks,
// columns, barrels, lamp posts), displaced spheres (rocks, leaf clusters),
// boxes and roof prisms. Positions in metres, y up; normals are computed from
// the triangles; texture coordinates are in metres divided by a tile size.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace SceneKit {

struct KitMesh {
  std::vector<float> positions;  // x, y, z per vertex
  std::vector<float> normals;    // x, y, z per vertex
  std::vector<float> uvs;        // u, v per vertex
  std::vector<std::uint16_t> indices;

  std::uint32_t VertexCount() const { return static_cast<std::uint32_t>(positions.size() / 3); }
  // Appends another mesh moved by `offset` and scaled by `scale`.
  void Append(const KitMesh& other, const float (&offset)[3], float scale = 1.0f);
  // The bounding box.
  void Bounds(float (&minimum)[3], float (&maximum)[3]) const;
};

// Recomputes every normal from the triangles around it (area-weighted).
void ComputeNormals(KitMesh& mesh);

// A square heightfield of `cells` x `cells` quads covering [x0, x0 + size] x
// [z0, z0 + size]; texture coordinates repeat every `tile` metres.
KitMesh Heightfield(float x0, float z0, float size, int cells,
                    const std::function<float(float, float)>& height, float tile);

// A surface of revolution about the y axis through (radius, height) pairs.
KitMesh Lathe(const std::vector<std::pair<float, float>>& profile, int segments, float tile);

// A sphere of `rings` x `segments` with radii (rx, ry, rz), its radius
// displaced by noise of the given amount (0 for none).
KitMesh Blob(float rx, float ry, float rz, int rings, int segments, float displacement, std::uint32_t seed);

// An axis-aligned box with a flat face each side.
KitMesh Box(const float (&minimum)[3], const float (&maximum)[3], float tile);

// A roof prism over [x0, x1] x [z0, z1], eaves at y0, ridge along x at y1.
KitMesh Prism(float x0, float x1, float z0, float z1, float y0, float y1, float tile);

}  // namespace SceneKit
