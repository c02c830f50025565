#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Dramo/Data/DrfReader.h"
#include "src/Math/Vector.h"

// Field access inside entry records of a checked physics data image: every
// reference is a signed offset from the field that holds it (0: none), and a
// table is consecutive offsets each counted from its own slot.

namespace YORB::Ulka::Engine::Dramo::Controller::Records {

using Bytes = const std::uint8_t*;

inline std::int32_t I32(Bytes r, std::size_t at) {
  return Data::DrfRead<std::int32_t>(r + at);
}
inline std::uint32_t U32(Bytes r, std::size_t at) {
  return Data::DrfRead<std::uint32_t>(r + at);
}
inline float F32(Bytes r, std::size_t at) {
  return Data::DrfRead<float>(r + at);
}
inline std::uint16_t U16(Bytes r, std::size_t at) {
  return Data::DrfRead<std::uint16_t>(r + at);
}
inline std::int16_t I16(Bytes r, std::size_t at) {
  return Data::DrfRead<std::int16_t>(r + at);
}
inline std::uint8_t U8(Bytes r, std::size_t at) {
  return r[at];
}
// The target of the offset at field at, null for 0.
inline Bytes At(Bytes r, std::size_t at) {
  return Data::DrfResolve(r + at);
}
inline const char* Name(Bytes r, std::size_t at) {
  return reinterpret_cast<const char*>(At(r, at));
}
// A non-negative count (a negative one counts as none).
inline std::int32_t Count(Bytes r, std::size_t at) {
  const std::int32_t n = I32(r, at);
  return n < 0 ? 0 : n;
}
// Slot i of the offset table that the field at points to; null for none.
inline Bytes TableAt(Bytes r, std::size_t at, std::int32_t i) {
  Bytes table = At(r, at);
  return table == nullptr ? nullptr : Data::DrfResolve(table + 4 * static_cast<std::size_t>(i));
}
inline Math::Vector Vec3(Bytes r, std::size_t at, float w) {
  return {F32(r, at), F32(r, at + 4), F32(r, at + 8), w};
}

}  // namespace YORB::Ulka::Engine::Dramo::Controller::Records
