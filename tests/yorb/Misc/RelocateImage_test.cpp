#include "yorb/Misc/RelocateImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using Yorb::Misc::InPlace;
using Yorb::Misc::RelocateImage;

namespace {

// A 32-byte image with slots at 8 and 16 (pointing at 24 and 0) and its table.
struct SmallImage {
  std::vector<std::uint8_t> bytes;
  SmallImage() : bytes(32, 0) {
    Put(8, 24);
    Put(16, 0);
    std::uint32_t table[] = {2, 8, 16};
    const std::size_t at = bytes.size();
    bytes.resize(at + sizeof table);
    std::memcpy(bytes.data() + at, table, sizeof table);
  }
  void Put(std::size_t at, std::uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }
  InPlace View() const { return InPlace(bytes.data(), bytes.size()); }
};

TEST(RelocateImageTest, AcceptsSoundTableAndRewritesNothing) {
  SmallImage image;
  const std::vector<std::uint8_t> before = image.bytes;
  std::string error = "stale";
  std::uint32_t slots = 0;
  EXPECT_TRUE(RelocateImage(image.View(), 32, &error, &slots));
  EXPECT_EQ(slots, 2u);
  EXPECT_TRUE(error.empty());
  EXPECT_EQ(image.bytes, before);
}

TEST(RelocateImageTest, RefusesDamagedTables) {
  struct Case {
    const char* name;
    std::size_t at;       // byte to change (in the region)
    std::uint32_t value;  // new 32-bit value there
    std::uint32_t imageSize;
    const char* expected;  // part of the error
  };
  const Case cases[] = {
      {"slot holds offset outside", 8, 32, 32, "outside the image"},
      {"slot outside image", 36, 32, 32, "lies outside"},
      {"slot straddles end", 36, 29, 32, "aligned"},
      {"misaligned slot", 36, 6, 32, "aligned"},
      {"count beyond the region", 32, 1000, 32, "reach past"},
      {"huge count", 32, 0xFFFFFFFFu, 32, "reach past"},
      {"image larger than region", 0, 0, 4096, "does not fit"},
      {"empty image", 0, 0, 0, "does not fit"},
  };
  for (const Case& c : cases) {
    SmallImage image;
    image.Put(c.at, c.value);
    if (c.at == 0 && c.value == 0) image.Put(0, 0);
    std::string error;
    EXPECT_FALSE(RelocateImage(image.View(), c.imageSize, &error)) << c.name;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
  }
}

TEST(RelocateImageTest, RefusesMissingTable) {
  SmallImage image;
  image.bytes.resize(34);  // the count is cut
  std::string error;
  EXPECT_FALSE(RelocateImage(image.View(), 32, &error));
  EXPECT_NE(error.find("no table"), std::string::npos);
}

TEST(RelocateImageTest, TableFollowsAnUnalignedImageAtTheNextWord) {
  // A 30-byte image: the table starts at 32.
  std::vector<std::uint8_t> bytes(32 + 8, 0);
  const std::uint32_t table[] = {1, 4};
  std::memcpy(bytes.data() + 32, table, sizeof table);
  bytes[4] = 12;
  EXPECT_TRUE(RelocateImage(InPlace(bytes.data(), bytes.size()), 30));
  bytes[4] = 30;  // exactly the image size: outside
  EXPECT_FALSE(RelocateImage(InPlace(bytes.data(), bytes.size()), 30));
}

// An image of `words` words whose every word is a slot (listed in order),
// each holding a sound offset, with room for the table behind it.
struct LargeImage {
  std::uint32_t imageSize;
  std::vector<std::uint8_t> bytes;
  explicit LargeImage(std::uint32_t words) : imageSize(words * 4u), bytes(std::size_t{words} * 8u + 4u, 0) {
    Put(imageSize, words);
    for (std::uint32_t i = 0; i < words; ++i) {
      Put(std::size_t{i} * 4u, (i * 40u) % imageSize);
      Put(imageSize + 4u + std::size_t{i} * 4u, i * 4u);
    }
  }
  void Put(std::size_t at, std::uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }
  void PutSlot(std::uint32_t index, std::uint32_t slot) {
    Put(imageSize + 4u + std::size_t{index} * 4u, slot);
  }
  InPlace View() const { return InPlace(bytes.data(), bytes.size()); }
};

TEST(RelocateImageTest, ReportsTheFirstFaultAnywhereInALongTable) {
  // 3000 slots: faults before, at and after the table's 1024-slot blocks, and
  // at the edges of the image, each reported for the first faulty slot.
  constexpr std::uint32_t kWords = 3000;
  constexpr std::uint32_t kSize = kWords * 4u;
  struct Fault {
    bool inTable;  // a table entry (index = `at`) or an image word (offset = `at`)
    std::uint32_t at;
    std::uint32_t value;
  };
  struct Case {
    const char* name;
    std::vector<Fault> faults;
    const char* expected;  // the whole error; null when the image is sound
  };
  const Case cases[] = {
      {"last slot at the last word", {{true, 2999, kSize - 4u}}, nullptr},
      {"offset just below the end", {{false, 4000, kSize - 1u}}, nullptr},
      {"offset exactly at the end",
       {{false, 4100, kSize}},
       "relocation: slot at 4100 holds offset 12000 outside the image"},
      {"largest offset",
       {{false, 8, 0xFFFFFFFFu}},
       "relocation: slot at 8 holds offset 4294967295 outside the image"},
      {"slot exactly at the end",
       {{true, 1500, kSize}},
       "relocation: slot 1500 at 12000 lies outside the image"},
      {"slot that wraps",
       {{true, 2999, 0xFFFFFFFCu}},
       "relocation: slot 2999 at 4294967292 lies outside the image"},
      {"misaligned slot in the last block",
       {{true, 2500, 4001u}},
       "relocation: slot 2500 at 4001 is not 4-aligned"},
      {"misaligned slot in the first block", {{true, 3, 2u}}, "relocation: slot 3 at 2 is not 4-aligned"},
      {"first of two faults, second block earlier in the image",
       {{true, 1100, 7u}, {true, 2000, kSize + 8u}},
       "relocation: slot 1100 at 7 is not 4-aligned"},
      {"slot fault after an offset fault",
       {{false, 400, kSize + 4u}, {true, 200, 3u}},
       "relocation: slot at 400 holds offset 12004 outside the image"},
  };
  for (const Case& c : cases) {
    LargeImage image(kWords);
    for (const Fault& f : c.faults) {
      if (f.inTable) {
        image.PutSlot(f.at, f.value);
      } else {
        image.Put(f.at, f.value);
      }
    }
    std::string error = "stale";
    std::uint32_t slots = 7;
    const bool sound = RelocateImage(image.View(), kSize, &error, &slots);
    if (c.expected == nullptr) {
      EXPECT_TRUE(sound) << c.name << ": " << error;
      EXPECT_EQ(slots, kWords) << c.name;
      EXPECT_TRUE(error.empty()) << c.name;
    } else {
      EXPECT_FALSE(sound) << c.name;
      EXPECT_EQ(slots, 0u) << c.name;
      EXPECT_EQ(error, c.expected) << c.name;
    }
  }
}

TEST(InPlaceTextTest, TextsMustEndInsideTheBuffer) {
  const char bytes[] = {'a', 'b', 0, 'c', 'd'};
  const InPlace view(bytes, sizeof bytes);
  struct Case {
    const char* name;
    std::uint32_t offset;
    std::size_t limit;
    const char* expected;
  };
  const Case cases[] = {
      {"null offset", 0, SIZE_MAX, nullptr},  {"terminated", 1, SIZE_MAX, "b"},
      {"empty text", 2, SIZE_MAX, ""},        {"runs off the end", 3, SIZE_MAX, nullptr},
      {"past the end", 5, SIZE_MAX, nullptr}, {"limit too short", 1, 1, nullptr},
      {"limit holds terminator", 1, 2, "b"},
  };
  for (const Case& c : cases) {
    const char* text = view.Text(c.offset, c.limit);
    if (c.expected == nullptr) {
      EXPECT_EQ(text, nullptr) << c.name;
    } else {
      ASSERT_NE(text, nullptr) << c.name;
      EXPECT_STREQ(text, c.expected) << c.name;
    }
  }
}

TEST(InPlaceTextTest, RecordsOfASize) {
  const std::uint8_t bytes[16] = {};
  const InPlace view(bytes, sizeof bytes);
  EXPECT_EQ(view.Record(0, 4), nullptr);  // offset 0 is "none"
  EXPECT_EQ(view.Record(4, 12), bytes + 4);
  EXPECT_EQ(view.Record(5, 12), nullptr);
  EXPECT_EQ(view.Record(3, 1), bytes + 3);  // any alignment
}

}  // namespace
