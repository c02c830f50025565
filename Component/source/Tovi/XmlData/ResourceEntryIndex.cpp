#include "Component/source/Tovi/XmlData/ResourceEntryIndex.h"

#include <vector>

#include "Component/source/Xml/DOM_Node.h"

namespace Tovi::XmlData {

namespace {

using Component::Xml::DOM_Node;

constexpr std::string_view kIndexedTags[] = {"ControlTemplate", "DataTemplate", "Style"};

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) {
      return false;
    }
  }
  return true;
}

// The extension reader's tokens: split at '}', blanks, ',' and '=', empty
// pieces dropped.
std::vector<std::string_view> Tokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const bool split =
        i == text.size() || text[i] == '}' || text[i] == ' ' || text[i] == ',' || text[i] == '=';
    if (split) {
      if (i > start) {
        tokens.push_back(text.substr(start, i - start));
      }
      start = i + 1;
    }
  }
  return tokens;
}

}  // namespace

ResourceEntryIndex::Query::Query(std::string_view tag, std::string_view key)
    : slot_(-1), key_(key), hash_(std::hash<std::string_view>{}(key)) {
  for (int i = 0; i < kTagCount; ++i) {
    if (tag == kIndexedTags[i]) {
      slot_ = i;
    }
  }
}

void ResourceEntryIndex::Mark(std::array<std::uint64_t, kFilterWords>& filter, std::size_t hash) {
  const std::size_t first = hash & 1023u;
  const std::size_t second = (hash >> 10) & 1023u;
  filter[first >> 6] |= std::uint64_t{1} << (first & 63u);
  filter[second >> 6] |= std::uint64_t{1} << (second & 63u);
}

bool ResourceEntryIndex::MayHold(const std::array<std::uint64_t, kFilterWords>& filter, std::size_t hash) {
  const std::size_t first = hash & 1023u;
  const std::size_t second = (hash >> 10) & 1023u;
  return (filter[first >> 6] & (std::uint64_t{1} << (first & 63u))) != 0 &&
         (filter[second >> 6] & (std::uint64_t{1} << (second & 63u))) != 0;
}

void ResourceEntryIndex::Insert(Table& table, std::string_view key, std::size_t hash, Entry entry) {
  if ((table.entries.size() + 1) * 2 > table.slots.size()) {
    // Grow to twice the size and place every entry again.
    std::vector<Slot> grown(table.slots.empty() ? 16 : table.slots.size() * 2);
    const std::size_t mask = grown.size() - 1;
    for (const Slot& slot : table.slots) {
      if (slot.entry != 0) {
        std::size_t i = slot.hash & mask;
        while (grown[i].entry != 0) {
          i = (i + 1) & mask;
        }
        grown[i] = slot;
      }
    }
    table.slots.swap(grown);
  }
  const std::size_t mask = table.slots.size() - 1;
  std::size_t i = hash & mask;
  while (table.slots[i].entry != 0) {
    i = (i + 1) & mask;
  }
  table.keys.emplace_back(key);
  table.entries.push_back(std::move(entry));
  table.slots[i] = Slot{hash, static_cast<std::uint32_t>(table.entries.size())};
  Mark(table.filter, hash);
}

ResourceEntryIndex::ResourceEntryIndex(const DOM_Node& document) {
  static const Yorb::Misc::Utf8String kKeyName("x:Key");
  static const Yorb::Misc::Utf8String kTargetTypeName("TargetType");
  for (int slot = 0; slot < kTagCount; ++slot) {
    Table& table = tables_[static_cast<std::size_t>(slot)];
    const std::string_view tag = kIndexedTags[slot];
    // Document order, without recursion; an entry's inside is not searched.
    std::vector<const DOM_Node*> pending{&document};
    while (!pending.empty()) {
      const DOM_Node* node = pending.back();
      pending.pop_back();
      if (node->IsElement() && node->GetName().Equals(tag.data(), static_cast<std::uint32_t>(tag.size()))) {
        const Component::Xml::DOM_String& key = node->GetAttribute(kKeyName);
        const std::string_view keyText(key.GetBuffer(), key.GetByteLength());
        const Query query(tag, keyText);
        if (Find(query) == nullptr) {
          // The first entry of a key is the one found.
          Entry entry;
          entry.element = node;
          const Component::Xml::DOM_String& type = node->GetAttribute(kTargetTypeName);
          entry.hasType = SingleTypeKey(std::string_view(type.GetBuffer(), type.GetByteLength()), entry.type);
          Insert(table, keyText, query.hash_, std::move(entry));
        }
        continue;
      }
      const auto& children = node->GetChildren();
      for (auto child = children.rbegin(); child != children.rend(); ++child) {
        pending.push_back(*child);
      }
    }
  }
}

const ResourceEntryIndex::Entry* ResourceEntryIndex::Find(const Query& query) const {
  const Table& table = tables_[static_cast<std::size_t>(query.slot_)];
  if (!MayHold(table.filter, query.hash_)) {
    return nullptr;
  }
  const std::size_t mask = table.slots.size() - 1;
  for (std::size_t i = query.hash_ & mask;; i = (i + 1) & mask) {
    const Slot& slot = table.slots[i];
    if (slot.entry == 0) {
      return nullptr;
    }
    if (slot.hash == query.hash_ && table.keys[slot.entry - 1] == query.key_) {
      return &table.entries[slot.entry - 1];
    }
  }
}

bool ResourceEntryIndex::SingleTypeKey(std::string_view text, Yorb::Misc::Utf8String& out) {
  if (text.empty() || text.front() != '{') {
    return false;
  }
  const std::vector<std::string_view> tokens = Tokens(text);
  if (tokens.empty() || !SameNoCase(tokens[0], "{x:Type")) {
    return false;
  }
  // The distinct keys (ignoring case, the first spelling kept), as the
  // extension reader's map holds them; RelativeSource makes no entry.
  std::vector<std::string_view> keys;
  std::size_t i = 1;
  while (i < tokens.size()) {
    const std::string_view key = tokens[i];
    if (SameNoCase(key, "RelativeSource")) {
      i += 3;
      continue;
    }
    bool known = false;
    for (const std::string_view seen : keys) {
      known = known || SameNoCase(seen, key);
    }
    if (!known) {
      keys.push_back(key);
    }
    i += 2;
  }
  if (keys.size() != 1) {
    return false;
  }
  out = Yorb::Misc::Utf8String(keys[0].data(), static_cast<int>(keys[0].size()));
  return true;
}

}  // namespace Tovi::XmlData
