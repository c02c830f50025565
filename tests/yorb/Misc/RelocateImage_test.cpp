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
