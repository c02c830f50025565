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
  const std::size_t first = hash & 255u;
  const std::size_t second = (hash >> 8) & 255u;
  filter[first >> 6] |= std::uint64_t{1} << (first & 63u);
  filter[second >> 6] |= std::uint64_t{1} << (second & 63u);
}

bool ResourceEntryIndex::MayHold(const std::array<std::uint64_t, kFilterWords>& filter, std::size_t hash) {
  const std::size_t first = hash & 255u;
  const std::size_t second = (hash >> 8) & 255u;
  return (filter[first >> 6] & (std::uint64_t{1} << (first & 63u))) != 0 &&
         (filter[second >> 6] & (std::uint64_t{1} << (second & 63u))) != 0;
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
        auto [it, inserted] = table.entries.try_emplace(std::string(keyText));
        if (inserted) {
          it->second.element = node;
          const Component::Xml::DOM_String& type = node->GetAttribute(kTargetTypeName);
          it->second.hasType =
              SingleTypeKey(std::string_view(type.GetBuffer(), type.GetByteLength()), it->second.type);
          Mark(table.filter, std::hash<std::string_view>{}(keyText));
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
  const auto it = table.entries.find(query.key_);
  return it == table.entries.end() ? nullptr : &it->second;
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
