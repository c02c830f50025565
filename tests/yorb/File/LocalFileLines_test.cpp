#include <gtest/gtest.h>

#include <string>

#include "TempTree.h"
#include "yorb/File/LocalFile.h"

using Yorb::File::LocalFile;
using Yorb::Misc::Utf8String;

namespace {

TEST(LocalFileLinesTest, ReadsLinesWithTheirLineEndsUntilTheEnd) {
  TempTree tree;
  tree.Write("lines.txt", "first\nsecond\r\nlast");
  LocalFile file;
  ASSERT_TRUE(file.Open(tree.U("lines.txt"), "rb"));
  Utf8String line;
  ASSERT_TRUE(file.ReadLineUtf8(line));
  EXPECT_STREQ(line.GetBuffer(), "first\n");
  ASSERT_TRUE(file.ReadLineUtf8(line));
  EXPECT_STREQ(line.GetBuffer(), "second\r\n");  // binary mode keeps the bytes
  ASSERT_TRUE(file.ReadLineUtf8(line));
  EXPECT_STREQ(line.GetBuffer(), "last");
  EXPECT_FALSE(file.ReadLineUtf8(line));
  EXPECT_TRUE(line.IsEmpty());
}

TEST(LocalFileLinesTest, TextModeTurnsCrLfIntoLf) {
  TempTree tree;
  tree.Write("crlf.txt", "one\r\ntwo\r\n");
  LocalFile file;
  ASSERT_TRUE(file.Open(tree.U("crlf.txt"), "rt"));
  Utf8String line;
  ASSERT_TRUE(file.ReadLineUtf8(line));
  EXPECT_STREQ(line.GetBuffer(), "one\n");
}

TEST(LocalFileLinesTest, ALongLineComesIn8191ByteSteps) {
  TempTree tree;
  const std::string longLine(10000, 'x');
  tree.Write("long.txt", longLine + "\n");
  LocalFile file;
  ASSERT_TRUE(file.Open(tree.U("long.txt"), "rb"));
  Utf8String line;
  ASSERT_TRUE(file.ReadLineUtf8(line));
  EXPECT_EQ(line.GetByteLength(), 8191u);
  ASSERT_TRUE(file.ReadLineUtf8(line));
  EXPECT_EQ(line.GetByteLength(), 10000u - 8191u + 1u);
  EXPECT_FALSE(file.ReadLineUtf8(line));
}

TEST(LocalFileLinesTest, AClosedFileReadsNothing) {
  LocalFile file;
  Utf8String line("stale");
  EXPECT_FALSE(file.ReadLineUtf8(line));
  EXPECT_TRUE(line.IsEmpty());
}

}  // namespace
