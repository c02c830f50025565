#pragma once

// Writes the effect graph list file that the map's graph manager reads:
// magic, version, size and count, then one 32-byte entry per graph.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tools::EffectGraph {

struct GraphListItem {
  std::uint32_t id = 0;
  std::string name;
};

// The longest name an entry holds (23 characters and the terminator).
constexpr std::size_t kMaxGraphNameLength = 23;

// The file bytes; nothing when a name is too long or has a zero byte inside.
std::optional<std::vector<std::uint8_t>> WriteGraphList(const std::vector<GraphListItem>& items);

}  // namespace Tools::EffectGraph
