#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Tools::WordFilter {

// What a dictionary image is built from. Words lose their spaces and
// ignorable units and, for tables with folding, are folded before they are
// stored. A word that has a shorter listed word as its prefix is covered by
// it (matching stops at the first word end).
struct WordFilterSource {
  std::uint32_t mode = 0;
  char16_t replacement = u'?';
  // 0 or U+FF1F mark the dictionary as empty.
  char16_t enable = u'*';
  std::vector<char16_t> ignorable;
  std::map<char16_t, char16_t> folds;
  // Indexed by table: 0 anywhere, 1 start, 2 end, 3 whole text, 4 exceptions.
  std::vector<std::u16string> tables[5];
  bool foldTable[5] = {true, true, true, true, true};
};

// Builds the little-endian image that the word filter reads in place.
std::vector<std::uint8_t> BuildWordFilterImage(const WordFilterSource& source);

}  // namespace Tools::WordFilter
