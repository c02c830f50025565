#include "src/Dw/Renderer/Drawing/BillboardMatrix.h"

#include <cmath>

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {

struct V3 {
  float x, y, z;
};

V3 Normalize(V3 v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (length == 0.0f) return v;  // a zero vector stays as it is
  return {v.x / length, v.y / length, v.z / length};
}

V3 Cross(V3 a, V3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

constexpr V3 kUp{0.0f, 1.0f, 0.0f};

V3 RowOf(const Math::Matrix& m, int r) {
  return {m.m[r][0], m.m[r][1], m.m[r][2]};
}

void PutRow(Math::Matrix& m, int r, V3 v, float w) {
  m.m[r][0] = v.x;
  m.m[r][1] = v.y;
  m.m[r][2] = v.z;
  m.m[r][3] = w;
}

Math::Matrix Identity() {
  Math::Matrix m;
  m.SetIdentity();
  return m;
}

bool IsBillboardMode(std::uint32_t mode) {
  return mode >= BillboardMode::kViewUpright && mode <= BillboardMode::kFacePositionFree;
}

}  // namespace

Math::Matrix MultiplyMatrices(const Math::Matrix& a, const Math::Matrix& b) {
  Math::Matrix out;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a.m[r][k] * b.m[k][c];
      out.m[r][c] = sum;
    }
  }
  return out;
}

Math::Matrix MakeBillboardRotation(std::uint32_t mode, const Math::Matrix& camera,
                                   const Math::Vector& position) {
  Math::Matrix out = Identity();
  switch (mode) {
    case BillboardMode::kViewUpright: {
      const V3 r0 = Normalize(Cross(kUp, RowOf(camera, 2)));
      PutRow(out, 0, r0, 0.0f);
      PutRow(out, 1, kUp, 0.0f);
      PutRow(out, 2, Normalize(Cross(r0, kUp)), 0.0f);
      break;
    }
    case BillboardMode::kViewFull:
      for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) out.m[r][c] = camera.m[r][c];
      }
      break;
    case BillboardMode::kFacePositionUpright: {
      const V3 d = Normalize({camera.m[3][0] - position.x, 0.0f, camera.m[3][2] - position.z});
      PutRow(out, 0, Normalize(Cross(kUp, d)), 0.0f);
      PutRow(out, 1, kUp, 0.0f);
      PutRow(out, 2, d, 0.0f);
      break;
    }
    case BillboardMode::kFacePositionFree: {
      const V3 d =
          Normalize({camera.m[3][0] - position.x, camera.m[3][1] - position.y, camera.m[3][2] - position.z});
      const V3 r0 = Normalize(Cross(kUp, d));
      PutRow(out, 0, r0, 0.0f);
      PutRow(out, 1, Cross(d, r0), 0.0f);
      PutRow(out, 2, d, 0.0f);
      break;
    }
    default:
      break;
  }
  out.m[3][0] = out.m[3][1] = out.m[3][2] = 0.0f;
  out.m[3][3] = 1.0f;
  return out;
}

Math::Matrix MakeBillboardMatrix(std::uint32_t mode, const Math::Matrix& camera,
                                 const Math::Vector& position) {
  if (!IsBillboardMode(mode)) return Identity();
  Math::Matrix out = MakeBillboardRotation(mode, camera, position);
  for (int c = 0; c < 3; ++c) {
    const float turned = position.x * out.m[0][c] + position.y * out.m[1][c] + position.z * out.m[2][c];
    out.m[3][c] = (&position.x)[c] - turned;
  }
  out.m[3][3] = 1.0f;
  return out;
}

Math::Matrix MakeSkinnedBillboardMatrix(std::uint32_t mode, const Math::Matrix& rotation,
                                        const Math::Vector& position, const Math::Matrix& view) {
  if (!IsBillboardMode(mode)) return Identity();
  // The rigid inverse of the view: the camera matrix.
  Math::Matrix camera = Identity();
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) camera.m[r][c] = view.m[c][r];
    camera.m[r][3] = 0.0f;
  }
  for (int c = 0; c < 3; ++c) {
    camera.m[3][c] =
        -(view.m[3][0] * view.m[c][0] + view.m[3][1] * view.m[c][1] + view.m[3][2] * view.m[c][2]);
  }
  camera.m[3][3] = 1.0f;
  Math::Matrix turn = rotation;
  turn.m[3][0] = turn.m[3][1] = turn.m[3][2] = 0.0f;
  turn.m[3][3] = 1.0f;
  const Math::Matrix billboard = MakeBillboardRotation(mode, camera, position);
  Math::Matrix move = Identity();
  if (mode == BillboardMode::kViewUpright || mode == BillboardMode::kViewFull) {
    move.m[3][0] = rotation.m[3][0];
    move.m[3][1] = rotation.m[3][1];
    move.m[3][2] = rotation.m[3][2];
  } else {
    move.m[3][0] = position.x;
    move.m[3][1] = position.y;
    move.m[3][2] = position.z;
  }
  return MultiplyMatrices(MultiplyMatrices(turn, billboard), move);
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
