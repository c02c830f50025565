#include "yorb/File/DivFile.h"

#include <gtest/gtest.h>

#include "TempTree.h"
#include "yorb/File/LargeFile.h"

using namespace Yorb::File;
using Yorb::Misc::ErrorStack;
using Yorb::Misc::Utf8String;
using Codes = std::vector<ErrorStack::Code>;
namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kMiB = 1024 * 1024;

std::string Pattern(std::size_t size) {
  std::string data(size, '\0');
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return data;
}

class DivFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ErrorStack::Clear(); }
  TempTree tree_;
};

TEST_F(DivFileTest, PartNames) {
  EXPECT_STREQ(DivFile::PartPath(Utf8String("D:\\x\\arc"), 0).GetBuffer(), "D:\\x\\arc.div.0000");
  EXPECT_STREQ(DivFile::PartPath(Utf8String("D:\\x\\arc"), 10).GetBuffer(), "D:\\x\\arc.div.000A");
  EXPECT_STREQ(DivFile::PartPath(Utf8String("a"), 0x12345).GetBuffer(), "a.div.12345");
}

TEST_F(DivFileTest, WritesTwoAndAHalfMiBIntoThreePartsAndReadsThemBack) {
  const std::string data = Pattern(5 * kMiB / 2);
  const Utf8String base(tree_.Root().string() + "\\arc");
  {
    DivFile file;
    ASSERT_TRUE(file.Open(base, kMiB));
    EXPECT_FALSE(file.Open(base, kMiB));  // already open
    EXPECT_EQ(file.Write(data.data(), static_cast<std::uint32_t>(data.size())), data.size());
  }
  EXPECT_EQ(fs::file_size(tree_.Path("arc.div.0000")), kMiB);
  EXPECT_EQ(fs::file_size(tree_.Path("arc.div.0001")), kMiB);
  EXPECT_EQ(fs::file_size(tree_.Path("arc.div.0002")), kMiB / 2);
  EXPECT_FALSE(fs::exists(tree_.Path("arc.div.0003")));

  DivFile reader;
  ASSERT_TRUE(reader.Open(base, 0));
  EXPECT_EQ(reader.GetPartSize(), kMiB);
  std::string back(data.size() + 100, '\0');
  // A first read ending just before a boundary, then one across two boundaries.
  EXPECT_EQ(reader.Read(back.data(), kMiB - 3), kMiB - 3);
  EXPECT_EQ(reader.Read(back.data() + kMiB - 3, static_cast<std::uint32_t>(back.size() - (kMiB - 3))),
            data.size() - (kMiB - 3));
  back.resize(data.size());
  EXPECT_TRUE(back == data);

  // Seek to part size x 2 + 5 reads from part 2 at offset 5.
  ASSERT_TRUE(reader.Seek(2 * kMiB + 5, 0));
  char byte = 0;
  EXPECT_EQ(reader.Read(&byte, 1), 1u);
  EXPECT_EQ(byte, data[2 * kMiB + 5]);
  EXPECT_FALSE(reader.Seek(3 * kMiB, 0));
  EXPECT_FALSE(reader.Seek(0, 1));
}

TEST_F(DivFileTest, ExactPartSizeDoesNotCreateTheNextPart) {
  const std::string data = Pattern(4096);
  DivFile file;
  ASSERT_TRUE(file.Open(Utf8String(tree_.Path("x").string()), 4096));
  EXPECT_EQ(file.Write(data.data(), 4096), 4096u);
  file.Close();
  EXPECT_EQ(fs::file_size(tree_.Path("x.div.0000")), 4096u);
  EXPECT_FALSE(fs::exists(tree_.Path("x.div.0001")));

  // Writing again after a seek updates a part in place.
  ASSERT_TRUE(file.Open(Utf8String(tree_.Path("x").string()), 4096));
  ASSERT_TRUE(file.Seek(10, 0));
  EXPECT_EQ(file.Write("ZZ", 2), 2u);
  file.Close();
  const std::string back = tree_.Read("x.div.0000");
  EXPECT_EQ(back.size(), 4096u);
  EXPECT_EQ(back.substr(10, 2), "ZZ");
  EXPECT_EQ(back[9], data[9]);
}

TEST_F(DivFileTest, OpeningForReadingWithoutPartsFails) {
  DivFile file;
  EXPECT_FALSE(file.Open(tree_.U("none"), 0));
  EXPECT_FALSE(file.IsOpen());
  char buffer[4];
  EXPECT_EQ(file.Read(buffer, 4), 0u);
}

TEST_F(DivFileTest, LargeFileOpenModes) {
  LargeFile file;
  EXPECT_FALSE(file.Open(tree_.U("missing"), "rb"));
  EXPECT_TRUE(ErrorStack::IsEmpty());
  EXPECT_FALSE(file.Open(tree_.U("x"), nullptr));
  EXPECT_FALSE(file.Open(tree_.U("x"), "q"));

  const Utf8String deep(tree_.Root().string() + "\\new\\dir\\file.bin");
  ASSERT_TRUE(file.Open(deep, "wb"));
  std::uint32_t written = 0;
  EXPECT_TRUE(file.Write("hello", 5, &written));
  EXPECT_EQ(written, 5u);
  file.Close();
  ASSERT_TRUE(file.Open(deep, "ab"));
  std::uint64_t position = 0;
  EXPECT_TRUE(file.Tell(&position));
  EXPECT_EQ(position, 5u);
  EXPECT_TRUE(file.Write(" world", 6, &written));
  file.Close();
  EXPECT_EQ(TempTree::ReadPath(tree_.Path("new/dir/file.bin")), "hello world");

  ASSERT_TRUE(file.Open(deep, "rb"));
  std::uint64_t size = 0;
  EXPECT_TRUE(file.GetSize(&size));
  EXPECT_EQ(size, 11u);
  EXPECT_FALSE(file.GetSize(nullptr));
  EXPECT_TRUE(file.Seek(-5, 2, &position));
  EXPECT_EQ(position, 6u);
  EXPECT_FALSE(file.Seek(0, 3, &position));
  char buffer[8] = {};
  std::uint32_t got = 0;
  EXPECT_TRUE(file.Read(buffer, 8, &got));
  EXPECT_EQ(got, 5u);
  EXPECT_TRUE(file.Read(buffer, 8, &got));
  EXPECT_EQ(got, 0u);
  EXPECT_FALSE(file.Read(nullptr, 8, &got));
  EXPECT_EQ(ErrorEntries(), (Codes{ErrorStack::kLargeFileNoBuffer}));
  EXPECT_FALSE(file.Write(buffer, 1, &got));  // opened for reading only
  EXPECT_EQ(ErrorEntries(), (Codes{6, ErrorStack::kSystemErrorMarker}));
}

// Records the block sizes the copy asks for.
class RecordingLargeFile : public LargeFile {
 public:
  std::vector<std::uint32_t> reads;
  bool Read(void* buffer, std::uint32_t count, std::uint32_t* bytesRead) override {
    reads.push_back(count);
    return LargeFile::Read(buffer, count, bytesRead);
  }
};

TEST_F(DivFileTest, LargeFileCopies) {
  const std::string data = Pattern(20000);
  tree_.Write("src", data);
  RecordingLargeFile source;
  ASSERT_TRUE(source.Open(tree_.U("src"), "rb"));
  LargeFile target;
  ASSERT_TRUE(target.Open(tree_.U("dst"), "wb"));
  std::uint64_t copied = 0;
  EXPECT_TRUE(target.CopyFrom(source, 10000, &copied));
  EXPECT_EQ(copied, 10000u);
  EXPECT_EQ(source.reads, (std::vector<std::uint32_t>{4096, 4096, 1808}));
  EXPECT_TRUE(target.CopyFrom(source, 0, &copied));
  EXPECT_EQ(copied, 0u);
  EXPECT_TRUE(target.CopyAllFrom(source, &copied));
  EXPECT_EQ(copied, 10000u);
  EXPECT_FALSE(target.CopyAllFrom(source, nullptr));
  target.Close();
  EXPECT_TRUE(tree_.Read("dst") == data);
}

}  // namespace
