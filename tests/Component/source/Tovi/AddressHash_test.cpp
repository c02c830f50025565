#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "Component/source/Tovi/AddressHash.h"

namespace Tovi::address_hash_test {

// Addresses a fixed number of bytes apart, that number a multiple of the
// table's bucket count (so the address itself as hash files them all into
// one bucket), still spread over the table.
TEST(AddressHashTest, EvenlySpacedAddressesSpreadOverTheBuckets) {
  constexpr std::uintptr_t kBase = 0x55ec13245550;
  constexpr std::size_t kEntries = 800;
  std::unordered_map<std::uintptr_t, int, AddressHash> table;
  table.reserve(kEntries);
  const std::size_t buckets = table.bucket_count();
  const struct {
    const char* name;
    std::uintptr_t stride;
  } cases[] = {
      {"the bucket count times the allocation alignment", buckets * 16},
      {"the bucket count itself", buckets},
      {"a page", 4096},
      {"one alignment step", 16},
  };
  for (const auto& item : cases) {
    table.clear();
    for (std::size_t i = 0; i < kEntries; ++i) {
      table.emplace(kBase + i * item.stride, static_cast<int>(i));
    }
    ASSERT_EQ(table.bucket_count(), buckets) << item.name;
    std::size_t longest = 0;
    for (std::size_t bucket = 0; bucket < table.bucket_count(); ++bucket) {
      longest = std::max(longest, table.bucket_size(bucket));
    }
    EXPECT_LE(longest, 8u) << item.name;
    for (std::size_t i = 0; i < kEntries; i += 97) {
      EXPECT_EQ(table.at(kBase + i * item.stride), static_cast<int>(i)) << item.name;
    }
  }
  // Pointers hash as their addresses do.
  int object = 0;
  EXPECT_EQ(AddressHash{}(&object), AddressHash{}(reinterpret_cast<std::uintptr_t>(&object)));
}

}  // namespace Tovi::address_hash_test
