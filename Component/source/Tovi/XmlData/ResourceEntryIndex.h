#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "yorb/Misc/Utf8String.h"

namespace Component::Xml {
class DOM_Node;
}  // namespace Component::Xml

namespace Tovi::XmlData {

// The keyed entries of one read-only resource document, made once when the
// document is loaded: for each template entry tag ("ControlTemplate",
// "DataTemplate", "Style"), the entry a look-up by key finds, which is the
// first element of that tag in document order, among those not inside
// another element of the tag, whose "x:Key" equals the key byte for byte
// (a missing key is the empty one). A look-up over many dictionaries
// computes its key's hash once (Query) and passes a dictionary whose
// 1,024-bit filter lacks the key without probing its table.
class ResourceEntryIndex {
 public:
  struct Entry {
    const Component::Xml::DOM_Node* element = nullptr;
    // The key of the entry's TargetType when it is an "{x:Type" extension
    // with exactly one key.
    Yorb::Misc::Utf8String type;
    bool hasType = false;
  };

  // One key of one tag, hashed once for any number of indexes.
  class Query {
   public:
    Query(std::string_view tag, std::string_view key);
    // False for a tag the index does not cover: the caller searches itself.
    bool IsCovered() const { return slot_ >= 0; }

   private:
    friend class ResourceEntryIndex;
    int slot_;
    std::string_view key_;
    std::size_t hash_;
  };

  ResourceEntryIndex() = default;
  explicit ResourceEntryIndex(const Component::Xml::DOM_Node& document);

  // The entry the key names, or null; the query's tag must be covered.
  const Entry* Find(const Query& query) const;

  // The key of a one-key "{x:Type ...}" text (the keys and values as the
  // markup's extension reader reads them); false otherwise.
  static bool SingleTypeKey(std::string_view text, Yorb::Misc::Utf8String& out);

 private:
  static constexpr int kTagCount = 3;
  static constexpr std::size_t kFilterWords = 16;

  // The entries of one tag: an open-addressed table of their keys' hashes
  // (a power of two, at most half full), so a query probes with the hash it
  // has and compares the key only on an equal hash.
  struct Slot {
    std::size_t hash = 0;
    // 1 + the entry's place; 0 for an empty slot.
    std::uint32_t entry = 0;
  };
  struct Table {
    std::array<std::uint64_t, kFilterWords> filter{};
    std::vector<Slot> slots;
    std::vector<std::string> keys;
    std::vector<Entry> entries;
  };

  static void Insert(Table& table, std::string_view key, std::size_t hash, Entry entry);
  static void Mark(std::array<std::uint64_t, kFilterWords>& filter, std::size_t hash);
  static bool MayHold(const std::array<std::uint64_t, kFilterWords>& filter, std::size_t hash);

  std::array<Table, kTagCount> tables_;
};

}  // namespace Tovi::XmlData
