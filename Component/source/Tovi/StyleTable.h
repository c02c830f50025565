#pragma once

// The style lookup: turns a style-set name, a part path and a style name into
// the skins an element draws with.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Component/source/Tovi/StyleRegistry.h"

namespace Tovi {

// The states of a skin set, in the set's order.
enum class SkinState : std::size_t { kNormal, kActive, kDisabled, kFocused, kHover, kReserved, kAnchored };
inline constexpr std::size_t kSkinStateCount = 7;
// The skin names a part is asked for, one per state.
inline constexpr std::array<std::string_view, kSkinStateCount> kSkinNames = {
    "SkinNormal", "SkinActive", "SkinDisabled", "SkinFocused", "SkinHover", "SkinReserved", "SkinAnchored"};

// A skin a part lacks (or a set that was not filled).
inline constexpr const StyleSkin* kMissingSkin = nullptr;

struct SkinSet {
  std::array<const StyleSkin*, kSkinStateCount> skins{};

  const StyleSkin* operator[](SkinState state) const { return skins[static_cast<std::size_t>(state)]; }
};

// The block a direct value lookup answers through: every skin pointer of the
// result points at it, and it carries the value.
struct DirectValueBlock final : StyleSkin {
  const StyleValue* value = nullptr;
  std::array<std::uint32_t, 4> reserved{};
};

inline constexpr std::size_t kSkinSetCount = 2;

// What a lookup fills. Its skin pointers may point into the record itself,
// so it is neither copied nor moved.
struct StyleLookupResult {
  StyleLookupResult() = default;
  StyleLookupResult(const StyleLookupResult&) = delete;
  StyleLookupResult& operator=(const StyleLookupResult&) = delete;

  void Clear();
  // Skin `index` of the fourteen, the first set's seven first.
  const StyleSkin* Skin(std::size_t index) const {
    return sets[index / kSkinStateCount].skins[index % kSkinStateCount];
  }

  std::array<SkinSet, kSkinSetCount> sets{};
  DirectValueBlock directValue;
  std::array<float, 2> floats{};
};

// A position in a part path: the end of the path, and the other start that
// also reads the "Frame" part.
inline constexpr int kPathEnd = -1;
inline constexpr int kPathFrame = -2;

// The name of the style that draws nothing.
inline constexpr std::string_view kNullStyleName = "NULL";

class StyleTable {
 public:
  // With a value name: points all fourteen skins at the result's value block
  // holding that value; true when the value exists. Otherwise reads the style
  // set named by the part path up to its first ':' and the style record by
  // name (falling back to "error", "default", "Default" and the first record,
  // with debug messages), then up to two skin sets from the path's parts.
  // True when the result was filled, also with nothing found; false for a
  // null registry, or when both the value name and the part path are empty.
  static bool Find(const StyleRegistry* registry, std::string_view valueName, std::string_view partPath,
                   std::string_view styleName, StyleLookupResult& result);
};

// Fills `set` from the part named after `position` in `path` (up to the next
// ':' or ','; "Frame" for a negative position), following nested groups with
// the rest of the path. Answers the end position of the last part name read,
// or kPathEnd at the end of the path.
int ReadSkinSet(const StyleRecord& record, std::string_view path, int position, SkinSet& set);

}  // namespace Tovi
