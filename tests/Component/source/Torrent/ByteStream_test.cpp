#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Component/source/Torrent/ByteStream.h"
#include "Component/source/Torrent/FileByteStream.h"
#include "Component/source/Torrent/Sha1ByteStream.h"
#include "Component/source/Torrent/TorrentErrors.h"
#include "tests/support/TempFolder.h"
#include "yorb/Misc/ErrorStack.h"

namespace Component::Torrent::byte_stream_test {

using Yorb::Misc::ErrorStack;

TEST(ByteStreamTest, MemoryStreamReadsAndWritesWithinItsBuffer) {
  std::uint8_t buffer[4] = {'a', 'b', 'c', 'd'};
  MemoryByteStream reader(static_cast<const void*>(buffer), sizeof buffer);
  std::uint8_t peeked = 0;
  ASSERT_TRUE(reader.Peek(peeked));
  std::uint8_t again = 0;
  ASSERT_TRUE(reader.Peek(again));
  EXPECT_EQ(peeked, again);
  std::uint8_t out[10] = {};
  EXPECT_EQ(reader.Read(out, 1), 1u);
  EXPECT_EQ(out[0], peeked);
  EXPECT_EQ(reader.Read(out, 10), 3u);
  EXPECT_EQ(reader.Read(out, 10), 0u);
  ErrorStack::Clear();
  EXPECT_FALSE(reader.Peek(peeked));
  EXPECT_EQ(ErrorStack::GetLast(), TorrentErrors::kMemoryNoPeek);
  EXPECT_EQ(reader.Write("x", 1), 0u);  // a read-only buffer takes nothing

  std::uint8_t target[4] = {};
  MemoryByteStream writer(static_cast<void*>(target), sizeof target);
  const std::uint8_t ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(writer.Write(ten, sizeof ten), 4u);
  EXPECT_EQ(writer.Write(ten, 1), 0u);
  EXPECT_EQ(target[3], 4);
  MemoryByteStream none(static_cast<void*>(nullptr), 0);
  EXPECT_EQ(none.Write(ten, 1), 0u);
}

TEST(ByteStreamTest, FileStreamIsBinaryPeeksInPlaceAndTellsWhatIsLeft) {
  TestSupport::TempFolder folder;
  const auto path = folder.Path() / "lines.bin";
  {
    std::ofstream out(path, std::ios::binary);
    out << "a\r\nb";
  }
  for (const char* mode : {"r", "rb"}) {
    FileByteStream stream;
    ASSERT_TRUE(stream.Open(Yorb::Misc::Utf8String(path.string()), mode)) << mode;
    EXPECT_EQ(stream.Remaining(), 4u);
    std::uint8_t byte = 0;
    ASSERT_TRUE(stream.Peek(byte));
    EXPECT_EQ(byte, 'a');
    char all[8] = {};
    EXPECT_EQ(stream.Read(all, sizeof all), 4u) << "no line-end translation in mode " << mode;
    EXPECT_EQ(std::string(all, 4), "a\r\nb");
    ErrorStack::Clear();
    EXPECT_FALSE(stream.Peek(byte));
    EXPECT_EQ(ErrorStack::GetLast(), TorrentErrors::kFileNoPeek);
  }
  FileByteStream missing;
  EXPECT_FALSE(missing.Open(Yorb::Misc::Utf8String((folder.Path() / "none").string()), "r"));
}

TEST(ByteStreamTest, DigestStreamGivesTheSameDigestForAnySplitAndRefusesReads) {
  auto digestOf = [](std::initializer_list<std::string> parts) {
    Sha1ByteStream stream;
    for (const auto& part : parts) EXPECT_EQ(stream.Write(part.data(), part.size()), part.size());
    std::uint8_t digest[20] = {};
    EXPECT_TRUE(stream.Final(digest));
    return std::string(reinterpret_cast<char*>(digest), 20);
  };
  const std::string whole = digestOf({"abc"});
  EXPECT_EQ(whole, digestOf({"a", "b", "c"}));
  // The SHA-1 of "abc" (FIPS 180 example).
  EXPECT_EQ(static_cast<std::uint8_t>(whole[0]), 0xA9);
  EXPECT_EQ(static_cast<std::uint8_t>(whole[19]), 0x9D);
  Sha1ByteStream stream;
  std::uint8_t byte = 0;
  ErrorStack::Clear();
  EXPECT_FALSE(stream.Peek(byte));
  EXPECT_EQ(ErrorStack::GetLast(), TorrentErrors::kMismatch);
  EXPECT_EQ(stream.Read(&byte, 1), 0u);
}

}  // namespace Component::Torrent::byte_stream_test
