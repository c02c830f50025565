#include "yorb/File/ReadLog.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "TempTree.h"
#include "yorb/File/LocalFile.h"

using Yorb::File::LocalFile;
using Yorb::File::ReadLog;

namespace {

// Every test leaves no recording on behind it.
class ReadLogTest : public ::testing::Test {
 protected:
  void TearDown() override { ReadLog::Stop(); }
  TempTree tree_;
};

TEST_F(ReadLogTest, KeepsEachFileOnceInTheOrderFirstReadWithItsBytesSummed) {
  ReadLog::Add("before", 10);  // nothing is on yet
  ReadLog::Start();
  EXPECT_TRUE(ReadLog::IsRecording());
  ReadLog::Add("b", 3);
  ReadLog::Add("a", 5);
  ReadLog::Add("b", 4);
  ReadLog::Add("empty", 0);
  const std::vector<ReadLog::Entry> entries = ReadLog::Stop();
  EXPECT_FALSE(ReadLog::IsRecording());
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].path, "b");
  EXPECT_EQ(entries[0].bytes, 7u);
  EXPECT_EQ(entries[0].reads, 2u);
  EXPECT_EQ(entries[1].path, "a");
  EXPECT_EQ(entries[1].bytes, 5u);
  EXPECT_EQ(entries[2].path, "empty");
  EXPECT_EQ(entries[2].bytes, 0u);
  ReadLog::Add("after", 1);
  EXPECT_TRUE(ReadLog::Stop().empty()) << "a stopped recording keeps nothing";
}

TEST_F(ReadLogTest, ANewRecordingStartsEmpty) {
  ReadLog::Start();
  ReadLog::Add("first", 1);
  ReadLog::Start();
  ReadLog::Add("second", 2);
  const std::vector<ReadLog::Entry> entries = ReadLog::Stop();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].path, "second");
}

TEST_F(ReadLogTest, HandlesNameTheirFileOnlyFromOpenToClose) {
  int first = 0;
  int second = 0;
  ReadLog::AddByHandle(&first, 1);  // not opened under a recording
  ReadLog::Start();
  ReadLog::Opened(&first, "one");
  ReadLog::AddByHandle(&first, 8);
  ReadLog::AddByHandle(&second, 100);  // never opened: no path to give it
  ReadLog::Closed(&first);
  // A later file under the same handle is another file.
  ReadLog::AddByHandle(&first, 50);
  ReadLog::Opened(&first, "two");
  ReadLog::AddByHandle(&first, 2);
  const std::vector<ReadLog::Entry> entries = ReadLog::Stop();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].path, "one");
  EXPECT_EQ(entries[0].bytes, 8u);
  EXPECT_EQ(entries[1].path, "two");
  EXPECT_EQ(entries[1].bytes, 2u);
}

// Files opened for reading count with what was read of them, in either mode;
// files written do not count, nor files opened before the recording.
TEST_F(ReadLogTest, LocalFileReportsTheFilesItReads) {
  tree_.Write("early.bin", "0123456789");
  tree_.Write("data.bin", "abcdefghij");
  tree_.Write("lines.txt", "one\r\ntwo\r\n");
  tree_.Write("unread.bin", "xyz");
  LocalFile early;
  ASSERT_TRUE(early.Open(tree_.U("early.bin"), "rb"));
  ReadLog::Start();
  char buffer[16] = {};
  EXPECT_EQ(early.Read(buffer, 4), 4u);
  LocalFile data;
  ASSERT_TRUE(data.Open(tree_.U("data.bin"), "rb"));
  EXPECT_EQ(data.Read(buffer, 4), 4u);
  EXPECT_EQ(data.Read(buffer, 16), 6u);
  data.Close();
  LocalFile lines;
  ASSERT_TRUE(lines.Open(tree_.U("lines.txt"), "rt"));
  Yorb::Misc::Utf8String line;
  ASSERT_TRUE(lines.ReadLine(line));
  LocalFile unread;
  ASSERT_TRUE(unread.Open(tree_.U("unread.bin"), "rb"));
  LocalFile written;
  ASSERT_TRUE(written.Open(tree_.U("out.bin"), "wb"));
  EXPECT_EQ(written.Write("123", 3), 3u);
  const std::vector<ReadLog::Entry> entries = ReadLog::Stop();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].path, tree_.Path("data.bin").string());
  EXPECT_EQ(entries[0].bytes, 10u);
  EXPECT_EQ(entries[1].path, tree_.Path("lines.txt").string());
  EXPECT_EQ(entries[1].bytes, 5u) << "the line's bytes as the file holds them";
  EXPECT_EQ(entries[2].path, tree_.Path("unread.bin").string());
  EXPECT_EQ(entries[2].bytes, 0u);
}

TEST_F(ReadLogTest, ReadersOnManyThreadsLoseNothing) {
  constexpr int kThreads = 4;
  constexpr int kReadsPerThread = 500;
  ReadLog::Start();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kReadsPerThread; ++i) ReadLog::Add("file" + std::to_string((t + i) % 3), 1);
    });
  for (std::thread& thread : threads) thread.join();
  std::uint64_t bytes = 0;
  std::uint64_t reads = 0;
  for (const ReadLog::Entry& entry : ReadLog::Stop()) {
    bytes += entry.bytes;
    reads += entry.reads;
  }
  EXPECT_EQ(bytes, static_cast<std::uint64_t>(kThreads * kReadsPerThread));
  EXPECT_EQ(reads, static_cast<std::uint64_t>(kThreads * kReadsPerThread));
}

}  // namespace
