#include "tools/SceneKit/KitMeshes.h"

#include <algorithm>
#include <cmath>

#include "tools/SceneKit/KitNoise.h"

namespace SceneKit {

namespace {

std::uint16_t AddVertex(KitMesh& m, float x, float y, float z, float u, float v) {
  const auto index = static_cast<std::uint16_t>(m.VertexCount());
  m.positions.insert(m.positions.end(), {x, y, z});
  m.normals.insert(m.normals.end(), {0.0f, 1.0f, 0.0f});
  m.uvs.insert(m.uvs.end(), {u, v});
  return index;
}

// Turns every triangle from `first` index on (the other side faces out).
void TurnTriangles(KitMesh& m, std::size_t first) {
  for (std::size_t t = first; t + 2 < m.indices.size(); t += 3) std::swap(m.indices[t + 1], m.indices[t + 2]);
}

void AddQuad(KitMesh& m, std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
  // a-b-c-d counter-clockwise seen from outside.
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// A grid of (rows + 1) x (columns + 1) vertices from a position function.
void Grid(KitMesh& m, int rows, int columns,
          const std::function<void(int, int, float&, float&, float&, float&, float&)>& at) {
  const std::uint16_t first = static_cast<std::uint16_t>(m.VertexCount());
  for (int r = 0; r <= rows; ++r) {
    for (int c = 0; c <= columns; ++c) {
      float x, y, z, u, v;
      at(r, c, x, y, z, u, v);
      AddVertex(m, x, y, z, u, v);
    }
  }
  const int stride = columns + 1;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const auto i = static_cast<std::uint16_t>(first + r * stride + c);
      AddQuad(m, i, static_cast<std::uint16_t>(i + stride), static_cast<std::uint16_t>(i + stride + 1),
              static_cast<std::uint16_t>(i + 1));
    }
  }
}

}  // namespace

void KitMesh::Append(const KitMesh& other, const float (&offset)[3], float scale) {
  const auto base = static_cast<std::uint16_t>(VertexCount());
  for (std::size_t i = 0; i < other.positions.size(); ++i)
    positions.push_back(other.positions[i] * scale + offset[i % 3]);
  normals.insert(normals.end(), other.normals.begin(), other.normals.end());
  uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
  for (const std::uint16_t index : other.indices) indices.push_back(static_cast<std::uint16_t>(index + base));
}

void KitMesh::Bounds(float (&minimum)[3], float (&maximum)[3]) const {
  for (int c = 0; c < 3; ++c) {
    minimum[c] = positions.empty() ? 0.0f : positions[static_cast<std::size_t>(c)];
    maximum[c] = minimum[c];
  }
  for (std::size_t i = 0; i < positions.size(); ++i) {
    minimum[i % 3] = std::min(minimum[i % 3], positions[i]);
    maximum[i % 3] = std::max(maximum[i % 3], positions[i]);
  }
}

void ComputeNormals(KitMesh& m) {
  std::fill(m.normals.begin(), m.normals.end(), 0.0f);
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const float* a = &m.positions[3u * m.indices[t]];
    const float* b = &m.positions[3u * m.indices[t + 1]];
    const float* c = &m.positions[3u * m.indices[t + 2]];
    const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                        e1[0] * e2[1] - e1[1] * e2[0]};
    for (std::size_t k = 0; k < 3; ++k)
      for (std::size_t c3 = 0; c3 < 3; ++c3) m.normals[3u * m.indices[t + k] + c3] += n[c3];
  }
  for (std::size_t v = 0; v + 2 < m.normals.size(); v += 3) {
    const float length = std::sqrt(m.normals[v] * m.normals[v] + m.normals[v + 1] * m.normals[v + 1] +
                                   m.normals[v + 2] * m.normals[v + 2]);
    if (length > 1e-12f) {
      for (std::size_t c = 0; c < 3; ++c) m.normals[v + c] /= length;
    } else {
      m.normals[v] = 0.0f;
      m.normals[v + 1] = 1.0f;
      m.normals[v + 2] = 0.0f;
    }
  }
}

KitMesh Heightfield(float x0, float z0, float size, int cells,
                    const std::function<float(float, float)>& height, float tile) {
  KitMesh m;
  const float step = size / static_cast<float>(cells);
  // Rows run along +z, columns along +x: the quads face up.
  Grid(m, cells, cells, [&](int r, int c, float& x, float& y, float& z, float& u, float& v) {
    x = x0 + step * static_cast<float>(c);
    z = z0 + step * static_cast<float>(r);
    y = height(x, z);
    u = x / tile;
    v = z / tile;
  });
  // Rows along +z, columns along +x: the grid's triangles face +y.
  ComputeNormals(m);
  return m;
}

KitMesh Lathe(const std::vector<std::pair<float, float>>& profile, int segments, float tile) {
  KitMesh m;
  const int rows = static_cast<int>(profile.size()) - 1;
  Grid(m, rows, segments, [&](int r, int c, float& x, float& y, float& z, float& u, float& v) {
    const float angle = 2.0f * kPi * static_cast<float>(c) / static_cast<float>(segments);
    const float radius = profile[static_cast<std::size_t>(r)].first;
    x = radius * std::cos(angle);
    z = -radius * std::sin(angle);
    y = profile[static_cast<std::size_t>(r)].second;
    u = static_cast<float>(c) / static_cast<float>(segments);
    v = y / tile;
  });
  // Rows go up, columns turn clockwise seen from above: the grid faces the axis; turn it outward.
  TurnTriangles(m, 0);
  ComputeNormals(m);
  return m;
}

KitMesh Blob(float rx, float ry, float rz, int rings, int segments, float displacement, std::uint32_t seed) {
  KitMesh m;
  Grid(m, rings, segments, [&](int r, int c, float& x, float& y, float& z, float& u, float& v) {
    const float theta = kPi * static_cast<float>(r) / static_cast<float>(rings);  // from the bottom
    const float phi = 2.0f * kPi * static_cast<float>(c % segments) / static_cast<float>(segments);
    // The poles exactly on the axis (sin(pi) is not 0 in float).
    const bool pole = r == 0 || r == rings;
    const float ring = pole ? 0.0f : std::sin(theta);
    const float sx = ring * std::cos(phi);
    const float sy = r == 0 ? -1.0f : r == rings ? 1.0f : -std::cos(theta);
    const float sz = -ring * std::sin(phi);
    // Noise over the sphere's surface, the same at the seam (c = 0 and c = segments).
    const float k =
        1.0f + displacement * Fbm(sx * 2.0f + sz * 1.3f + 3.0f, sy * 2.0f + sz * 0.7f + 3.0f, seed, 3);
    x = rx * sx * k;
    y = ry * sy * k;
    z = rz * sz * k;
    u = static_cast<float>(c) / static_cast<float>(segments) * 2.0f;
    v = static_cast<float>(r) / static_cast<float>(rings);
  });
  TurnTriangles(m, 0);  // as for the lathe: outward
  ComputeNormals(m);
  return m;
}

KitMesh Box(const float (&lo)[3], const float (&hi)[3], float tile) {
  KitMesh m;
  // Each face: four corners counter-clockwise from outside.
  const float faces[6][4][3] = {
      {{lo[0], lo[1], hi[2]}, {hi[0], lo[1], hi[2]}, {hi[0], hi[1], hi[2]}, {lo[0], hi[1], hi[2]}},  // +z
      {{hi[0], lo[1], lo[2]}, {lo[0], lo[1], lo[2]}, {lo[0], hi[1], lo[2]}, {hi[0], hi[1], lo[2]}},  // -z
      {{hi[0], lo[1], hi[2]}, {hi[0], lo[1], lo[2]}, {hi[0], hi[1], lo[2]}, {hi[0], hi[1], hi[2]}},  // +x
      {{lo[0], lo[1], lo[2]}, {lo[0], lo[1], hi[2]}, {lo[0], hi[1], hi[2]}, {lo[0], hi[1], lo[2]}},  // -x
      {{lo[0], hi[1], hi[2]}, {hi[0], hi[1], hi[2]}, {hi[0], hi[1], lo[2]}, {lo[0], hi[1], lo[2]}},  // +y
      {{lo[0], lo[1], lo[2]}, {hi[0], lo[1], lo[2]}, {hi[0], lo[1], hi[2]}, {lo[0], lo[1], hi[2]}},  // -y
  };
  for (const auto& face : faces) {
    // Texture coordinates from the face's own edges, in metres.
    const float du = std::hypot(face[1][0] - face[0][0], face[1][2] - face[0][2]);
    const float dv = face[3][1] - face[0][1] != 0.0f
                         ? face[3][1] - face[0][1]
                         : std::hypot(face[3][0] - face[0][0], face[3][2] - face[0][2]);
    const float uv[4][2] = {{0, 0}, {du / tile, 0}, {du / tile, dv / tile}, {0, dv / tile}};
    std::uint16_t v[4];
    for (int k = 0; k < 4; ++k) v[k] = AddVertex(m, face[k][0], face[k][1], face[k][2], uv[k][0], uv[k][1]);
    AddQuad(m, v[0], v[1], v[2], v[3]);
  }
  ComputeNormals(m);
  return m;
}

KitMesh Prism(float x0, float x1, float z0, float z1, float y0, float y1, float tile) {
  KitMesh m;
  const float zm = 0.5f * (z0 + z1);
  const float slope = std::hypot(zm - z0, y1 - y0);
  const float length = x1 - x0;
  // Two roof planes.
  std::uint16_t a = AddVertex(m, x0, y0, z1, 0, 0), b = AddVertex(m, x1, y0, z1, length / tile, 0),
                c = AddVertex(m, x1, y1, zm, length / tile, slope / tile),
                d = AddVertex(m, x0, y1, zm, 0, slope / tile);
  AddQuad(m, a, b, c, d);
  a = AddVertex(m, x1, y0, z0, 0, 0);
  b = AddVertex(m, x0, y0, z0, length / tile, 0);
  c = AddVertex(m, x0, y1, zm, length / tile, slope / tile);
  d = AddVertex(m, x1, y1, zm, 0, slope / tile);
  AddQuad(m, a, b, c, d);
  // Gables.
  const float w = (z1 - z0) / tile, h = (y1 - y0) / tile;
  a = AddVertex(m, x1, y0, z1, 0, 0);
  b = AddVertex(m, x1, y0, z0, w, 0);
  c = AddVertex(m, x1, y1, zm, 0.5f * w, h);
  m.indices.insert(m.indices.end(), {a, b, c});
  a = AddVertex(m, x0, y0, z0, 0, 0);
  b = AddVertex(m, x0, y0, z1, w, 0);
  c = AddVertex(m, x0, y1, zm, 0.5f * w, h);
  m.indices.insert(m.indices.end(), {a, b, c});
  ComputeNormals(m);
  return m;
}

}  // namespace SceneKit
