#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "yorb/Data/PackRead.h"
#include "yorb/Data/PackWrite.h"

using Yorb::Data::PackRead;
using Yorb::Data::PackWrite;

namespace {

std::uint32_t ReadSize(const std::uint8_t* p, bool bigEndian) {
  return bigEndian
             ? (std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3])
             : (std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0]);
}

std::string Inflate(const std::uint8_t* data, std::size_t size, std::size_t expected) {
  std::vector<std::uint8_t> out(expected + 1);
  uLongf outSize = out.size();
  if (uncompress(out.data(), &outSize, data, size) != Z_OK) return "<error>";
  return std::string(out.begin(), out.begin() + outSize);
}

struct Entry {
  std::string name;
  std::string content;
};

std::vector<std::uint8_t> MakePack(const std::vector<Entry>& entries, bool bigEndian = false) {
  std::vector<std::uint8_t> pack;
  PackWrite writer(-1, bigEndian);
  for (const Entry& e : entries) {
    EXPECT_TRUE(writer.Pack(e.name.c_str(), e.content.data(), static_cast<std::uint32_t>(e.content.size())));
    pack.insert(pack.end(), writer.GetData(), writer.GetData() + writer.GetSize());
  }
  return pack;
}

TEST(PackWriteTest, EntryLayoutAndPlainZlibPayload) {
  for (bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian sizes" : "little-endian sizes");
    PackWrite writer(-1, bigEndian);
    ASSERT_TRUE(writer.Pack("a", "abc", 3));
    const std::uint8_t* p = writer.GetData();
    ASSERT_GE(writer.GetSize(), 16u);
    EXPECT_EQ(std::memcmp(p, "PCPT", 4), 0);
    EXPECT_EQ(ReadSize(p + 4, bigEndian), 2u);
    EXPECT_EQ(std::memcmp(p + 8, "a\0", 2), 0);
    EXPECT_EQ(std::memcmp(p + 10, "PCFL", 4), 0);
    const std::uint32_t m = ReadSize(p + 14, bigEndian);
    EXPECT_EQ(writer.GetSize(), 18u + m);
    EXPECT_EQ(Inflate(p + 18, m, 3), "abc");
  }
}

TEST(PackWriteTest, EmptyInputStillHoldsACompleteStream) {
  PackWrite writer;
  ASSERT_TRUE(writer.Pack("empty", nullptr, 0));
  const std::uint8_t* p = writer.GetData();
  const std::uint32_t m = ReadSize(p + 4 + 4 + 6 + 4, false);
  EXPECT_GT(m, 0u);
  EXPECT_EQ(Inflate(p + 22, m, 0), "");
}

TEST(PackWriteTest, APackThatFailsToCompressLeavesNothingToCollect) {
  // An unusable level fails before anything is written.
  PackWrite badLevel(10);
  EXPECT_FALSE(badLevel.Pack("a", "abc", 3));
  EXPECT_EQ(badLevel.GetSize(), 0u);

  // Null content with a size fails inside the compression, after the name
  // chunk was written: the name chunk must not stay behind as half an entry,
  // nor the entry made before.
  PackWrite writer;
  ASSERT_TRUE(writer.Pack("first", "abc", 3));
  ASSERT_GT(writer.GetSize(), 0u);
  EXPECT_FALSE(writer.Pack("second", nullptr, 5));
  EXPECT_EQ(writer.GetSize(), 0u);
  // The writer still works afterwards.
  ASSERT_TRUE(writer.Pack("third", "xyz", 3));
  const std::vector<std::uint8_t> pack(writer.GetData(), writer.GetData() + writer.GetSize());
  EXPECT_EQ(std::memcmp(pack.data() + 8, "third", 6), 0);
}

TEST(PackWriteTest, CompressedStreamEndingOnBlockBoundaryKeepsItsChunk) {
  // Incompressible input at level 0 gives stored blocks; search for an input
  // size whose stream is exactly 1024 or 2048 bytes long.
  std::mt19937 random(7);
  std::string data(4096, '\0');
  for (char& c : data) c = static_cast<char>(random());
  PackWrite writer(0, false);
  bool found = false;
  for (std::uint32_t size = 900; size < 2100 && !found; ++size) {
    ASSERT_TRUE(writer.Pack("x", data.data(), size));
    const std::uint32_t m = ReadSize(writer.GetData() + 14, false);
    if (m % 1024 == 0) {
      found = true;
      EXPECT_EQ(writer.GetSize(), 18u + m);
      EXPECT_EQ(Inflate(writer.GetData() + 18, m, size), data.substr(0, size));
    }
  }
  EXPECT_TRUE(found);
}

TEST(PackReadTest, WalksEntriesInOrderAndRewinds) {
  std::string big(5000, 'z');
  big += "tail";
  const std::vector<Entry> entries = {{"first", "one"}, {"second", big}, {"third", ""}};
  for (bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian sizes" : "little-endian sizes");
    const std::vector<std::uint8_t> pack = MakePack(entries, bigEndian);
    PackRead reader(pack.data(), pack.size());
    if (bigEndian) {
      reader.SetBigEndian(true);
      ASSERT_TRUE(reader.Rewind());
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
      SCOPED_TRACE(entries[i].name);
      if (i > 0) {
        ASSERT_TRUE(reader.Next());
      }
      EXPECT_STREQ(reader.GetName().GetBuffer(), entries[i].name.c_str());
      EXPECT_EQ(std::string(reader.GetContent().begin(), reader.GetContent().end()), entries[i].content);
    }
    EXPECT_FALSE(reader.Next());
    EXPECT_STREQ(reader.GetName().GetBuffer(), "third");
    EXPECT_TRUE(reader.Rewind());
    EXPECT_STREQ(reader.GetName().GetBuffer(), "first");
    EXPECT_EQ(std::string(reader.GetContent().begin(), reader.GetContent().end()), "one");
  }
}

TEST(PackReadTest, DamagedContentFailsButKeepsName) {
  std::vector<std::uint8_t> pack = MakePack({{"name", std::string(3000, 'q')}});
  pack[pack.size() - 6] ^= 0xFF;  // inside the deflate data or check value
  PackRead reader(pack.data(), pack.size());
  EXPECT_FALSE(reader.Rewind());
  EXPECT_STREQ(reader.GetName().GetBuffer(), "name");
}

TEST(PackReadTest, SizesRunningPastTheEndAreNeverFollowed) {
  std::vector<std::uint8_t> pack = MakePack({{"a", "abc"}, {"b", "def"}});
  const std::size_t firstEntry = pack.size() / 2;
  struct Case {
    const char* name;
    std::size_t offset;  // size field to damage
  };
  const Case cases[] = {
      {"name chunk", 4},
      {"content chunk", 4 + 4 + 2 + 4},
      {"second name chunk", firstEntry + 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> damaged = pack;
    damaged[c.offset + 3] = 0x7F;  // a size near 2 GiB
    PackRead reader(damaged.data(), damaged.size());
    int steps = 0;
    while (reader.Next() && steps < 10) ++steps;
    EXPECT_LT(steps, 2);
    EXPECT_LE(reader.GetName().GetByteLength(), damaged.size());
  }
  // Truncated packs of every length are walked without reading past the end.
  for (std::size_t length = 0; length <= pack.size(); ++length) {
    std::vector<std::uint8_t> cut(pack.begin(), pack.begin() + length);
    PackRead reader(cut.data(), cut.size());
    while (reader.Next()) {
    }
  }
}

TEST(PackReadTest, NameWithoutTerminatorStopsAtItsChunk) {
  // "PCPT" size 3 "abc" (no NUL) followed by a real content chunk.
  PackWrite writer;
  ASSERT_TRUE(writer.Pack("xy", "data", 4));
  std::vector<std::uint8_t> pack = {'P', 'C', 'P', 'T', 3, 0, 0, 0, 'a', 'b', 'c'};
  pack.insert(pack.end(), writer.GetData() + 11, writer.GetData() + writer.GetSize());
  PackRead reader(pack.data(), pack.size());
  EXPECT_STREQ(reader.GetName().GetBuffer(), "abc");
  EXPECT_EQ(std::string(reader.GetContent().begin(), reader.GetContent().end()), "data");
}

}  // namespace
