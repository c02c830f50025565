#include "src/UlkaVfx/Model/VertexStream.h"

#include <cstring>

namespace YORB::Ulka::Engine::UlkaVfx::Model {

namespace {

constexpr std::uint32_t kCountAt = 2;
constexpr std::uint32_t kStrideAt = 4;
constexpr std::uint32_t kElementCountAt = 6;
constexpr std::uint32_t kDescriptorsAt = 9;
constexpr std::uint32_t kDescriptorSize = 7;
constexpr std::uint32_t kOffsetSize = 2;

template <class T>
T LoadStream(const std::uint8_t* p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

}  // namespace

std::uint32_t ComponentSize(std::uint8_t type) {
  switch (type) {
    case 0:
      return 4;
    case 5:
    case 6:
    case 8:
      return 1;
    case 7:
    case 9:
      return 2;
    default:
      return 0;
  }
}

std::uint16_t StreamVertexCount(const std::uint8_t* stream) {
  return LoadStream<std::uint16_t>(stream + kCountAt);
}

std::uint16_t StreamStride(const std::uint8_t* stream) {
  return LoadStream<std::uint16_t>(stream + kStrideAt);
}

bool WriteVertices(const VertexStreamOwner& owner, std::uint32_t index, std::uint8_t* destination,
                   std::size_t destinationBytes) {
  if (owner.streams == nullptr || index >= owner.streamCount || owner.streams[index] == nullptr) return false;
  const std::uint8_t* stream = owner.streams[index];
  const std::uint32_t n = StreamVertexCount(stream);
  const std::uint32_t stride = StreamStride(stream);
  const std::uint32_t m = stream[kElementCountAt];
  if (std::size_t{n} * stride > destinationBytes || (n != 0 && destination == nullptr)) return false;
  if (n == 0) return true;
  const std::uint8_t* descriptors = stream + kDescriptorsAt;
  const std::uint8_t* offsets = descriptors + kDescriptorSize * m;
  const std::uint8_t* data = offsets + kOffsetSize * m;
  if (!owner.IsPlanar()) {
    const std::uint32_t fill = data[0];
    std::memcpy(destination, data + 1 + fill, std::size_t{n} * stride);
    return true;
  }
  const std::uint8_t* array = data;
  for (std::uint32_t j = 0; j < m; ++j) {
    const std::uint8_t* d = descriptors + kDescriptorSize * j;
    const std::uint32_t arrayBytes = LoadStream<std::uint32_t>(d + 3);
    const std::uint32_t size = d[0] * ComponentSize(d[1]);
    const std::int32_t offset = LoadStream<std::int16_t>(offsets + kOffsetSize * j);
    // Elements of other types, and elements whose array or place in the
    // vertex the description does not back, stay as the destination holds.
    const bool fits = size != 0 && offset >= 0 && static_cast<std::uint32_t>(offset) + size <= stride &&
                      std::uint64_t{n} * size <= arrayBytes;
    if (fits)
      for (std::uint32_t i = 0; i < n; ++i)
        std::memcpy(destination + std::size_t{i} * stride + static_cast<std::uint32_t>(offset),
                    array + std::size_t{i} * size, size);
    array += arrayBytes;
  }
  return true;
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
