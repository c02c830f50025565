#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Tools::WorkSync {

using Bytes = std::vector<std::uint8_t>;

// Chunk marker bytes of values of 94 bytes or more.
inline constexpr std::uint8_t kFirstChunk = 1;
inline constexpr std::uint8_t kMiddleChunk = 2;
inline constexpr std::uint8_t kLastChunk = 3;
// Values from this size on travel in chunks.
inline constexpr std::size_t kChunkedFrom = 94;

// Scalar sync values as a sender writes them: little-endian, except 24-bit
// values, which are big-endian.
Bytes Integer8(std::uint8_t value);
Bytes Integer16(std::uint16_t value);
Bytes Integer24(std::uint32_t value);
Bytes Integer32(std::uint32_t value);
Bytes Float(float value);
Bytes IndividualIndex64(std::uint64_t value);
Bytes Boolean(bool value);

// The elements of a 16- or 32-bit array, each little-endian, one after another.
Bytes Integer16Array(const std::vector<std::uint16_t>& values);
Bytes Integer32Array(const std::vector<std::uint32_t>& values);

// Cuts a value into chunks of at most chunkData data bytes, each followed by
// its marker (first, middle ..., last); a value that fits one chunk gets the
// first marker. A value below kChunkedFrom bytes is one piece without
// marker.
std::vector<Bytes> Chunks(const Bytes& value, std::size_t chunkData);

// A part of an array for a partial update: its bytes in chunks with markers
// (always marked, whatever the size), to be followed by the first element
// index the part starts at.
std::vector<Bytes> PartialChunks(const Bytes& part, std::size_t chunkData);

// The text form of a work update request with values: 0x09, A and B
// little-endian, "first/second". Without values: "first/second" alone.
Bytes UpdateRequest(const std::string& first, const std::string& second, std::uint16_t valueA,
                    std::uint16_t valueB, bool withValues = true);

}  // namespace Tools::WorkSync
