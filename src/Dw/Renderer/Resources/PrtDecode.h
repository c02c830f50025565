#pragma once

// The two codings of PRT stream data: a Huffman code over bytes (a table of
// 256 big-endian 16-bit weights, then the bit stream, most significant bit
// first, ended by the end symbol) and a word coding of 32-bit little-endian
// words (literals and back-references of up to 1023 words).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace YORB::Ulka::Engine::Dw::Renderer {

struct PrtHuffmanTree {
  static constexpr int kSymbols = 256;
  static constexpr int kEndSymbol = 256;
  static constexpr int kNodes = 514;
  static constexpr int kSentinel = 513;
  static constexpr std::uint32_t kSentinelWeight = 65536;
  static constexpr std::size_t kWeightTableSize = 512;

  std::uint32_t weight[kNodes] = {};
  int parent[kNodes] = {};
  int child[kNodes][2] = {};
  int root = -1;

  // Combines the nodes as the coder does; `weights` are the 256 byte weights.
  void Build(const std::uint16_t (&weights)[kSymbols]);
};

// The decoded bytes; false (output untouched) for 512 bytes or less, a
// corrupt tree walk, input that ends before the end symbol, or output past `limit`.
bool PrtHuffmanDecode(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>* out,
                      std::size_t limit);

// The decoded words as little-endian bytes; false for a back-reference past
// the words made so far, a zero distance, or output past `limit` bytes.
bool PrtWordLzDecode(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>* out,
                     std::size_t limit);

inline constexpr std::uint32_t kPrtWordCopyBit = 1;
inline constexpr std::uint32_t kPrtWordLengthBits = 10;
inline constexpr std::uint32_t kPrtWordDistanceBits = 13;

}  // namespace YORB::Ulka::Engine::Dw::Renderer
