// The scene side's file-read hook: "PWIB" files split into two allocations,
// other files read whole, short reads and malformed headers fail.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Application/Scene/PackedFileRead.h"
#include "yorb/File/LocalFile.h"

namespace {

using Application::Scene::PackedReadReceiver;
using Application::Scene::ReadPackedFile;

class Receiver : public PackedReadReceiver {
 public:
  bool Read(Yorb::File::LocalFile&, std::int32_t, std::uint8_t**, std::uint8_t*) override { return false; }
  std::uint8_t* AllocateFirst(std::uint32_t size) override {
    if (failFirst) return nullptr;
    first.assign(size, 0xEE);
    return first.data();
  }
  std::uint8_t* AllocateSecond(std::uint32_t size) override {
    second.assign(size, 0xEE);
    return second.data();
  }
  void OnReadDone() override { ++done; }
  void OnReadFailed() override { ++failed; }

  bool failFirst = false;
  std::vector<std::uint8_t> first;
  std::vector<std::uint8_t> second;
  int done = 0;
  int failed = 0;
};

std::vector<std::uint8_t> PackedImage(std::uint32_t firstSize, std::uint32_t secondSize,
                                      std::uint32_t present) {
  const std::uint32_t start = 16;
  const std::uint32_t middle = start + firstSize;
  const std::uint32_t end = middle + secondSize;
  std::vector<std::uint8_t> bytes = {'P', 'W', 'I', 'B'};
  for (std::uint32_t v : {end, start, middle})
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(v >> shift));
  for (std::uint32_t i = 0; i < present; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 3 + 1));
  return bytes;
}

class PackedFileReadTest : public ::testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove(path_); }

  bool ReadFile(const std::vector<std::uint8_t>& bytes, Receiver& receiver, std::uint32_t offset = 0,
                std::uint32_t size = 0) {
    std::FILE* out = std::fopen(path_.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    Yorb::File::LocalFile file;
    EXPECT_TRUE(file.Open(path_.c_str(), "rb"));
    return ReadPackedFile(file, offset, size, receiver);
  }

  std::string path_ =
      (std::filesystem::temp_directory_path() /
       ("packed_read_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".bin"))
          .string();
};

TEST_F(PackedFileReadTest, PackedFileGoesIntoTwoAllocations) {
  Receiver receiver;
  auto image = PackedImage(100, 20, 120);
  ASSERT_TRUE(ReadFile(image, receiver));
  EXPECT_EQ(1, receiver.done);
  ASSERT_EQ(100u, receiver.first.size());
  ASSERT_EQ(20u, receiver.second.size());
  EXPECT_TRUE(std::equal(receiver.first.begin(), receiver.first.end(), image.begin() + 16));
  EXPECT_TRUE(std::equal(receiver.second.begin(), receiver.second.end(), image.begin() + 116));
}

TEST_F(PackedFileReadTest, FirstPartCountsAsCompleteByRoundedSize) {
  // 100 wanted, 100 there: both round to 112. The second part is empty.
  Receiver whole;
  EXPECT_TRUE(ReadFile(PackedImage(100, 0, 100), whole));
  // Only 90 there: 96 is not 112.
  Receiver cut;
  EXPECT_FALSE(ReadFile(PackedImage(100, 0, 90), cut));
  EXPECT_EQ(1, cut.failed);
  EXPECT_EQ(0, cut.done);
}

TEST_F(PackedFileReadTest, SecondPartMustReadExactly) {
  Receiver receiver;
  EXPECT_FALSE(ReadFile(PackedImage(32, 20, 32 + 19), receiver));
  EXPECT_EQ(1, receiver.failed);
}

TEST_F(PackedFileReadTest, OffsetsOutOfOrderAreRefused) {
  auto image = PackedImage(32, 16, 48);
  image[8] = 0x7F;  // start after middle and end
  Receiver receiver;
  EXPECT_FALSE(ReadFile(image, receiver));
  EXPECT_TRUE(receiver.first.empty());
  EXPECT_EQ(1, receiver.failed);
}

TEST_F(PackedFileReadTest, PlainFileIsReadWholeFromItsOffset) {
  std::vector<std::uint8_t> bytes(64);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
  Receiver receiver;
  ASSERT_TRUE(ReadFile(bytes, receiver, 8, 0));
  ASSERT_EQ(56u, receiver.first.size());
  EXPECT_TRUE(std::equal(receiver.first.begin(), receiver.first.end(), bytes.begin() + 8));
  // A request past the end is cut to the file; a short one copies only the
  // header bytes it asked for.
  Receiver longer;
  ASSERT_TRUE(ReadFile(bytes, longer, 0, 1000));
  EXPECT_EQ(64u, longer.first.size());
  Receiver small;
  ASSERT_TRUE(ReadFile(bytes, small, 0, 10));
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 10), small.first);
}

TEST_F(PackedFileReadTest, FailuresAreReportedToTheReceiver) {
  Receiver tiny;
  EXPECT_FALSE(ReadFile({1, 2, 3}, tiny));  // no whole header
  EXPECT_EQ(1, tiny.failed);
  Receiver full;
  full.failFirst = true;
  EXPECT_FALSE(ReadFile(std::vector<std::uint8_t>(40, 7), full));
  EXPECT_EQ(1, full.failed);
}

}  // namespace
