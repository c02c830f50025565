#pragma once

// The stream records of model files: "STMS" (vertex and index streams, mime
// keys) and "STRM" (index lists), with their in-place byte-order conversion.
// A stream's payload is a 16-byte head (declaration count, vertex count,
// stride, byte order), the 16-byte element declarations, then the vertex data.

#include <cstddef>
#include <cstdint>

namespace YORB::Ulka::Engine::Dw::Renderer {

inline constexpr std::uint32_t kByteOrderBig = 0;
inline constexpr std::uint32_t kByteOrderLittle = 1;

inline constexpr std::uint16_t kUsagePosition = 0;
inline constexpr std::uint16_t kUsagePrtData = 1;
inline constexpr std::uint16_t kUsageNormal = 3;
inline constexpr std::uint16_t kUsageMimeNormal = 10;
inline constexpr std::uint16_t kUsageMimePosition = 11;
inline constexpr std::uint16_t kUsageDataOnly = 15;
inline constexpr std::uint16_t kUsageIndexPair = 255;

// One element declaration as stored (read from the record's byte order).
struct StreamDeclaration {
  std::uint32_t offset = 0;
  std::uint32_t type = 0;
  std::uint32_t count = 0;
  std::uint16_t usage = 0;
  std::uint16_t usageIndex = 0;
};

// The head of a stream record with its bounds checked: every declaration and
// vertices x stride bytes of data lie inside the payload.
struct StreamView {
  static constexpr std::uint32_t kHeadSize = 16;
  static constexpr std::uint32_t kDeclarationSize = 16;
  static constexpr std::uint32_t kByteOrderOffset = 12;

  std::uint8_t* payload = nullptr;
  std::uint32_t declarationCount = 0;
  std::uint32_t vertexCount = 0;
  std::uint32_t stride = 0;
  std::uint32_t byteOrder = kByteOrderBig;

  // False when the head, the declarations or the data do not fit `size`, or
  // a declaration's element reaches past the stride.
  static bool Read(std::uint8_t* payload, std::size_t size, StreamView* out);
  StreamDeclaration Declaration(std::uint32_t i) const;
  std::uint8_t* VertexData() const { return payload + kHeadSize + kDeclarationSize * declarationCount; }
  std::uint32_t DataSize() const { return vertexCount * stride; }
};

// Bytes of one element of a declaration; 0 for an unknown type.
std::uint32_t ElementByteSize(std::uint32_t type, std::uint32_t count, std::uint16_t usage);

// Converts a stream record's vertex data in place to `order` and records it;
// the head and the declarations stay big-endian. False (nothing changed) for
// a record that does not pass StreamView::Read. A second call with the same
// order changes nothing.
bool StreamByteOrder(std::uint8_t* payload, std::size_t size, std::uint32_t order);

// The same for an "STRM" index list: kinds 2 and 3 hold bytes and stay as
// they are, kind 0 swaps 16-bit elements, every other kind 32-bit ones.
struct IndexStreamView {
  static constexpr std::uint32_t kHeadSize = 16;
  std::uint32_t kind = 0;
  std::uint32_t count = 0;
  std::uint32_t byteOrder = kByteOrderBig;
  static std::uint32_t ElementSize(std::uint32_t kind);
  static bool Read(const std::uint8_t* payload, std::size_t size, IndexStreamView* out);
};
bool IndexStreamByteOrder(std::uint8_t* payload, std::size_t size, std::uint32_t order);

}  // namespace YORB::Ulka::Engine::Dw::Renderer
