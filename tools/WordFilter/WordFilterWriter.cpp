#include "tools/WordFilter/WordFilterWriter.h"

#include <memory>
#include <set>

namespace Tools::WordFilter {

namespace {

constexpr std::uint32_t kEnableOffset = 0x0008;
constexpr std::uint32_t kIgnorableOffset = 0x000C;
constexpr std::uint32_t kFoldPageNumbersOffset = 0x800C;
constexpr std::uint32_t kTableOffsets = 0x8110;
constexpr std::uint32_t kFoldPagesOffset = 0x8124;
constexpr std::uint32_t kTrieHeaderSize = 556;
constexpr std::uint32_t kWholeHeaderSize = 28;
constexpr std::uint32_t kBucketCount = 1024;

void PutU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void PutU16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void AppendU16s(std::vector<std::uint8_t>& b, const std::vector<char16_t>& units) {
  for (char16_t u : units) {
    b.push_back(static_cast<std::uint8_t>(u));
    b.push_back(static_cast<std::uint8_t>(u >> 8));
  }
}

class Prepared {
 public:
  explicit Prepared(const WordFilterSource& source) : source_(source) {
    ignorable_.insert(source.ignorable.begin(), source.ignorable.end());
  }
  std::u16string Word(const std::u16string& word, bool fold) const {
    std::u16string out;
    for (char16_t u : word) {
      if (u == u' ' || ignorable_.count(u) != 0) continue;
      out.push_back(fold ? Fold(u) : u);
    }
    return out;
  }
  char16_t Fold(char16_t u) const {
    const auto it = source_.folds.find(u);
    return it == source_.folds.end() ? u : it->second;
  }

 private:
  const WordFilterSource& source_;
  std::set<char16_t> ignorable_;
};

struct TrieNode {
  std::map<char16_t, std::unique_ptr<TrieNode>> next;
  bool end = false;
};

class TrieEncoder {
 public:
  TrieEncoder() {
    nodes_.resize(16);       // node 0 means "none"
    children_.push_back(0);  // child base 0 means "the word ends"
    literals_.push_back(0);  // the empty literal
  }

  std::uint32_t Encode(const TrieNode& node) {
    const std::uint32_t number = NewNode();
    if (node.next.size() == 1) {
      std::vector<char16_t> units;
      const TrieNode* cur = &node;
      while (cur->next.size() == 1) {
        const auto& [unit, child] = *cur->next.begin();
        units.push_back(unit);
        cur = child.get();
        if (cur->end) break;
      }
      const auto offset = static_cast<std::uint32_t>(literals_.size() * 2);
      literals_.insert(literals_.end(), units.begin(), units.end());
      literals_.push_back(0);
      std::uint32_t childBase = 0;
      if (!cur->end) {
        childBase = static_cast<std::uint32_t>(children_.size());
        children_.push_back(0);
        const std::uint32_t child = Encode(*cur);
        children_[childBase] = static_cast<char16_t>(child);
      }
      WriteNode(number, 1, 0, childBase, offset);
      return number;
    }
    const auto keyOffset = static_cast<std::uint32_t>(keys_.size() * 2);
    const auto childBase = static_cast<std::uint32_t>(children_.size());
    for (const auto& entry : node.next) {
      keys_.push_back(entry.first);
      children_.push_back(0);
    }
    std::uint32_t k = 0;
    for (const auto& entry : node.next) {
      if (!entry.second->end) children_[childBase + k] = static_cast<char16_t>(Encode(*entry.second));
      ++k;
    }
    WriteNode(number, 0, static_cast<std::uint32_t>(node.next.size()), childBase, keyOffset);
    return number;
  }

  // A word of one unit: an empty literal that ends at once.
  std::uint32_t EncodeEnd() {
    const std::uint32_t number = NewNode();
    WriteNode(number, 1, 0, 0, 0);
    return number;
  }

  std::vector<std::uint8_t> Build(const std::map<char16_t, std::unique_ptr<TrieNode>>& roots, bool fold) {
    std::map<unsigned, unsigned> pages;  // high byte -> root page number
    std::map<char16_t, std::uint32_t> rootNodes;
    for (const auto& [unit, node] : roots) {
      rootNodes[unit] = node->end ? EncodeEnd() : Encode(*node);
      pages.emplace(unit >> 8, 0);
    }
    unsigned pageNumber = 0;
    for (auto& entry : pages) entry.second = ++pageNumber;
    std::vector<char16_t> rootPages((pageNumber + 1) * 256, 0);
    for (const auto& [unit, number] : rootNodes) {
      rootPages[pages[unit >> 8] * 256 + (unit & 0xFF)] = static_cast<char16_t>(number);
    }

    std::vector<std::uint8_t> out(kTrieHeaderSize, 0);
    std::vector<std::uint8_t> data;
    auto place = [&](std::size_t headerAt, const std::vector<char16_t>& units) {
      PutU32(out, headerAt, static_cast<std::uint32_t>(data.size()));
      AppendU16s(data, units);
      while (data.size() % 4 != 0) data.push_back(0);
    };
    place(0, rootPages);
    place(4, children_);
    place(8, keys_);
    place(12, literals_);
    PutU32(out, 16, static_cast<std::uint32_t>(data.size()));
    data.insert(data.end(), nodes_.begin(), nodes_.end());
    PutU32(out, 40, fold ? 1 : 0);
    for (const auto& [high, number] : pages) PutU16(out, 44 + 2 * high, number);
    out.insert(out.end(), data.begin(), data.end());
    return out;
  }

 private:
  std::uint32_t NewNode() {
    const auto number = static_cast<std::uint32_t>(nodes_.size() / 16);
    nodes_.resize(nodes_.size() + 16, 0);
    return number;
  }
  void WriteNode(std::uint32_t number, std::uint8_t kind, std::uint32_t keyCount, std::uint32_t childBase,
                 std::uint32_t offset) {
    const std::size_t at = std::size_t{number} * 16;
    nodes_[at] = kind;
    nodes_[at + 4] = static_cast<std::uint8_t>(keyCount);
    PutU16(nodes_, at + 8, childBase);
    PutU32(nodes_, at + 12, offset);
  }

  std::vector<std::uint8_t> nodes_;
  std::vector<char16_t> children_;
  std::vector<char16_t> keys_;
  std::vector<char16_t> literals_;
};

std::vector<std::uint8_t> BuildTrieTable(const Prepared& prepared, const std::vector<std::u16string>& words,
                                         bool fold) {
  std::map<char16_t, std::unique_ptr<TrieNode>> roots;
  for (const std::u16string& raw : words) {
    const std::u16string word = prepared.Word(raw, fold);
    if (word.empty()) continue;
    auto& root = roots[word[0]];
    if (!root) root = std::make_unique<TrieNode>();
    TrieNode* node = root.get();
    bool covered = node->end;
    for (std::size_t i = 1; i < word.size() && !covered; ++i) {
      auto& next = node->next[word[i]];
      if (!next) next = std::make_unique<TrieNode>();
      node = next.get();
      covered = node->end && i + 1 < word.size();
    }
    if (!covered) {
      node->end = true;
      node->next.clear();
    }
  }
  TrieEncoder encoder;
  return encoder.Build(roots, fold);
}

std::vector<std::uint8_t> BuildWholeTable(const Prepared& prepared, const std::vector<std::u16string>& texts,
                                          bool fold) {
  std::vector<std::uint32_t> heads(kBucketCount, 0);
  std::vector<std::uint32_t> entries;  // pairs: position, next
  std::vector<char16_t> strings;
  for (const std::u16string& raw : texts) {
    const std::u16string text = prepared.Word(raw, fold);
    std::uint32_t sum = 0;
    for (char16_t u : text) sum += u;
    const std::uint32_t bucket = sum % kBucketCount;
    entries.push_back(static_cast<std::uint32_t>(strings.size()));
    entries.push_back(heads[bucket]);
    heads[bucket] = static_cast<std::uint32_t>(entries.size() / 2);
    strings.insert(strings.end(), text.begin(), text.end());
    strings.push_back(0);
  }
  std::vector<std::uint8_t> out(kWholeHeaderSize, 0);
  const std::uint32_t entriesOffset = kBucketCount * 4;
  const auto stringsOffset = static_cast<std::uint32_t>(entriesOffset + entries.size() * 4);
  PutU32(out, 0, 0);
  PutU32(out, 4, entriesOffset);
  PutU32(out, 8, stringsOffset);
  PutU32(out, 24, fold ? 1 : 0);
  for (std::uint32_t v : heads) {
    out.resize(out.size() + 4);
    PutU32(out, out.size() - 4, v);
  }
  for (std::uint32_t v : entries) {
    out.resize(out.size() + 4);
    PutU32(out, out.size() - 4, v);
  }
  AppendU16s(out, strings);
  return out;
}

}  // namespace

std::vector<std::uint8_t> BuildWordFilterImage(const WordFilterSource& source) {
  const Prepared prepared(source);
  std::map<unsigned, unsigned> foldPages;  // high byte -> page number
  for (const auto& entry : source.folds) foldPages.emplace(entry.first >> 8, 0);
  unsigned pageNumber = 0;
  for (auto& entry : foldPages) entry.second = ++pageNumber;

  std::vector<std::uint8_t> image(kFoldPagesOffset + 512 * pageNumber, 0);
  PutU32(image, 0, source.mode);
  PutU16(image, 4, source.replacement);
  PutU16(image, kEnableOffset, source.enable);
  for (char16_t u : source.ignorable) {
    const std::size_t at = kIgnorableOffset + 4 * (u >> 5);
    image[at + ((u & 31) >> 3)] |= static_cast<std::uint8_t>(1u << (u & 7));
  }
  for (const auto& [high, page] : foldPages) {
    image[kFoldPageNumbersOffset + high] = static_cast<std::uint8_t>(page);
    for (unsigned low = 0; low < 256; ++low) {
      const auto unit = static_cast<char16_t>(high << 8 | low);
      PutU16(image, kFoldPagesOffset + 512 * (page - 1) + 2 * low, prepared.Fold(unit));
    }
  }
  for (int table = 0; table < 5; ++table) {
    if (source.tables[table].empty()) continue;
    while (image.size() % 4 != 0) image.push_back(0);
    PutU32(image, kTableOffsets + 4 * table, static_cast<std::uint32_t>(image.size()));
    const std::vector<std::uint8_t> blob =
        table == 3 ? BuildWholeTable(prepared, source.tables[table], source.foldTable[table])
                   : BuildTrieTable(prepared, source.tables[table], source.foldTable[table]);
    image.insert(image.end(), blob.begin(), blob.end());
  }
  return image;
}

}  // namespace Tools::WordFilter
