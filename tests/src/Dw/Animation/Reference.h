#pragma once

// Independent double-precision evaluations of the curve formulas, written
// from the formulas themselves (library acos and sin), for comparisons.

#include <array>
#include <cmath>
#include <vector>

namespace YORB::Ulka::Engine::Dw::Animation::AnimationReference {

using Quat = std::array<double, 4>;  // x, y, z, w

inline double Hermite(double t0, double v0, double m0, double t1, double v1, double m1, double t) {
  const double d = t - t0;
  const double s = d / (t1 - t0);
  return v0 + (2 * s - 3) * s * s * (v0 - v1) + (s - 1) * ((s - 1) * m0 + s * m1) * d;
}

inline Quat Slerp(Quat a, const Quat& b, double u) {
  double c = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
  if (c < 0) {
    for (double& v : a) v = -v;
    c = -c;
  }
  double k0 = 1 - u, k1 = u;
  if (c < 0.999) {
    const double theta = std::acos(c);
    k0 = std::sin((1 - u) * theta) / std::sin(theta);
    k1 = std::sin(u * theta) / std::sin(theta);
  }
  return Quat{k0 * a[0] + k1 * b[0], k0 * a[1] + k1 * b[1], k0 * a[2] + k1 * b[2], k0 * a[3] + k1 * b[3]};
}

inline Quat Multiply(const Quat& a, const Quat& b) {
  return Quat{a[3] * b[0] + b[3] * a[0] + a[1] * b[2] - a[2] * b[1],
              a[3] * b[1] + b[3] * a[1] + a[2] * b[0] - a[0] * b[2],
              a[3] * b[2] + b[3] * a[2] + a[0] * b[1] - a[1] * b[0],
              a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

inline Quat Normalised(const Quat& q) {
  const double l = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  return Quat{q[0] / l, q[1] / l, q[2] / l, q[3] / l};
}

// Piecewise linear over (time, value) pairs, clamped at the ends.
inline double Linear(const std::vector<std::array<double, 2>>& keys, double t) {
  if (t <= keys.front()[0]) return keys.front()[1];
  if (t >= keys.back()[0]) return keys.back()[1];
  for (std::size_t i = 0; i + 1 < keys.size(); ++i)
    if (keys[i][0] <= t && t < keys[i + 1][0])
      return keys[i][1] + (keys[i + 1][1] - keys[i][1]) * (t - keys[i][0]) / (keys[i + 1][0] - keys[i][0]);
  return keys.back()[1];
}

}  // namespace YORB::Ulka::Engine::Dw::Animation::AnimationReference
