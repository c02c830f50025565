#include "src/Dw/Renderer/Resources/PrtDecode.h"

#include "src/Dw/Renderer/Core/ChunkTree.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

void PrtHuffmanTree::Build(const std::uint16_t (&weights)[kSymbols]) {
  for (int i = 0; i < kNodes; ++i) {
    weight[i] = 0;
    parent[i] = -1;
    child[i][0] = child[i][1] = -1;
  }
  for (int i = 0; i < kSymbols; ++i) weight[i] = weights[i];
  weight[kEndSymbol] = 1;
  weight[kSentinel] = kSentinelWeight;
  int next = kEndSymbol + 1;
  root = -1;
  for (;;) {
    int smallest = kSentinel;
    int second = kSentinel;
    for (int i = kSentinel - 1; i >= 0; --i) {
      if (weight[i] == 0) continue;
      if (weight[i] < weight[smallest]) {
        second = smallest;
        smallest = i;
      } else if (weight[i] < weight[second]) {
        second = i;
      }
    }
    if (second == kSentinel || next >= kSentinel) {
      root = smallest == kSentinel ? -1 : smallest;
      return;
    }
    weight[next] = weight[smallest] + weight[second];
    child[next][0] = smallest;
    child[next][1] = second;
    parent[smallest] = parent[second] = next;
    weight[smallest] = weight[second] = 0;
    ++next;
  }
}

bool PrtHuffmanDecode(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>* out,
                      std::size_t limit) {
  if (data == nullptr || size <= PrtHuffmanTree::kWeightTableSize) return false;
  std::uint16_t weights[PrtHuffmanTree::kSymbols];
  for (int i = 0; i < PrtHuffmanTree::kSymbols; ++i) weights[i] = LoadBigEndian16(data + 2 * i);
  PrtHuffmanTree tree;
  tree.Build(weights);
  if (tree.root <= PrtHuffmanTree::kEndSymbol) return false;  // no code: nothing to walk
  std::vector<std::uint8_t> decoded;
  std::size_t at = PrtHuffmanTree::kWeightTableSize;
  int bit = 7;
  int node = tree.root;
  for (;;) {
    if (at >= size) return false;
    const int b = (data[at] >> bit) & 1;
    if (--bit < 0) {
      bit = 7;
      ++at;
    }
    const int next = tree.child[node][b];
    if (next < 0 || next >= node) return false;
    if (next == PrtHuffmanTree::kEndSymbol) break;
    if (next > PrtHuffmanTree::kEndSymbol) {
      node = next;
      continue;
    }
    if (decoded.size() >= limit) return false;
    decoded.push_back(static_cast<std::uint8_t>(next));
    node = tree.root;
  }
  *out = std::move(decoded);
  return true;
}

bool PrtWordLzDecode(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>* out,
                     std::size_t limit) {
  if (data == nullptr) return false;
  std::vector<std::uint32_t> words;
  const std::size_t maxWords = limit / 4;
  for (std::size_t i = 0; i + 4 <= size; i += 4) {
    const std::uint8_t* p = data + i;
    const std::uint32_t w = LoadLittleEndian32(p);
    if ((w & kPrtWordCopyBit) == 0) {
      if (words.size() >= maxWords) return false;
      words.push_back((std::uint32_t{p[2]} << 16) | (((2u * p[1]) & 0xFFu) << 8) | ((2u * p[0]) & 0xFFu));
      continue;
    }
    const std::uint32_t length = (w >> 1) & ((1u << kPrtWordLengthBits) - 1);
    const std::uint32_t distance = (w >> (1 + kPrtWordLengthBits)) & ((1u << kPrtWordDistanceBits) - 1);
    if (distance == 0 || distance > words.size() || length > maxWords - words.size()) return false;
    const std::size_t start = words.size() - distance;
    const std::size_t end = words.size();
    std::size_t source = start;
    for (std::uint32_t k = 0; k < length; ++k) {
      words.push_back(words[source]);
      if (++source == end) source = start;
    }
  }
  out->resize(words.size() * 4);
  for (std::size_t i = 0; i < words.size(); ++i) StoreLittleEndian32(out->data() + 4 * i, words[i]);
  return true;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
