#pragma once

// Key and instance-data access shared by the curve families.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "src/Vfx/Vek/Graph/CurveHeader.h"
#include "src/Vfx/Vek/Graph/GraphType.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Graph::Detail {

inline float LoadFloat(const void* base, std::size_t offset) {
  float v;
  std::memcpy(&v, static_cast<const std::byte*>(base) + offset, sizeof v);
  return v;
}
inline void StoreFloat(void* base, std::size_t offset, float v) {
  std::memcpy(static_cast<std::byte*>(base) + offset, &v, sizeof v);
}
inline void* LoadPointer(const void* base, std::size_t offset) {
  void* p;
  std::memcpy(&p, static_cast<const std::byte*>(base) + offset, sizeof p);
  return p;
}
inline void StorePointer(void* base, std::size_t offset, const void* p) {
  std::memcpy(static_cast<std::byte*>(base) + offset, &p, sizeof p);
}

// Byte distance between the v, s and a fields of a key: Float32 keys are
// packed, vector keys give each field a 16-byte slot.
constexpr std::size_t FieldStride(int n) {
  return n == 1 ? 4 : 16;
}

// Value of a key at curve time t, in double precision from the float inputs.
inline double KeyValue(GraphKind kind, const void* key, int component, int n, double t) {
  const std::size_t fs = FieldStride(n);
  const std::size_t c = static_cast<std::size_t>(component) * 4;
  const double v = LoadFloat(key, c);
  switch (kind) {
    case GraphKind::Immediate:
      return v;
    case GraphKind::Linear:
      return v + static_cast<double>(LoadFloat(key, fs + c)) * t;
    case GraphKind::Parabolical:
      return v + static_cast<double>(LoadFloat(key, fs + c)) * t +
             0.5 * static_cast<double>(LoadFloat(key, 2 * fs + c)) * t * t;
    case GraphKind::Polynomial:
      break;
  }
  return v;
}

constexpr std::size_t kPolynomialHeaderSize = 4;
inline int PolynomialDegree(const void* key) {
  return static_cast<const std::uint8_t*>(key)[0];
}
inline int PolynomialComponents(const void* key) {
  return static_cast<const std::uint8_t*>(key)[1];
}
inline double PolynomialCoefficient(const void* key, int component, int k) {
  const int d = PolynomialDegree(key);
  return LoadFloat(key, kPolynomialHeaderSize + 4 * static_cast<std::size_t>(component * (d + 1) + k));
}
// c0 + c1 t + sum over k >= 2 of 0.5 ck t^k (a half, not a factorial).
inline double PolynomialValue(const void* key, int component, double t) {
  const int d = PolynomialDegree(key);
  double sum = PolynomialCoefficient(key, component, 0);
  double power = 1.0;
  for (int k = 1; k <= d; ++k) {
    power *= t;
    const double term = PolynomialCoefficient(key, component, k) * power;
    sum += k >= 2 ? 0.5 * term : term;
  }
  return sum;
}
// c1 + sum over k >= 2 of ck t^(k-1); 0 for degree 0.
inline double PolynomialSlope(const void* key, int component, double t) {
  const int d = PolynomialDegree(key);
  if (d == 0) return 0.0;
  double sum = PolynomialCoefficient(key, component, 1);
  double power = 1.0;
  for (int k = 2; k <= d; ++k) {
    power *= t;
    sum += PolynomialCoefficient(key, component, k) * power;
  }
  return sum;
}
inline double FormulaValue(GraphKind kind, const void* key, int component, int n, double t) {
  return kind == GraphKind::Polynomial ? PolynomialValue(key, component, t)
                                       : KeyValue(kind, key, component, n, t);
}

constexpr std::uint32_t WrapModeOf(const void* context) {
  return context == nullptr ? 0u : *static_cast<const std::uint32_t*>(context);
}

// Owner word right after the value (n floats; one word for ObjectRef and
// genesis elements).
constexpr std::size_t OwnerOffset(int n) {
  return 4 * static_cast<std::size_t>(n);
}

// A carried loop difference inside this band is dropped.
constexpr float kCarryDeadBand = 0.0001f;
inline bool InDeadBand(float d) {
  return (d > -kCarryDeadBand && d <= 0.0f) || (d > 0.0f && d < kCarryDeadBand);
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Graph::Detail
