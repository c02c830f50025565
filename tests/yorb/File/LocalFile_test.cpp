#include "yorb/File/LocalFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "TempTree.h"
#include "yorb/File/FileSystem.h"
#include "yorb/Misc/ErrorStack.h"

using Yorb::File::LocalFile;
using Yorb::Misc::ErrorStack;
using Yorb::Misc::Utf8String;
using Codes = std::vector<ErrorStack::Code>;

namespace {

class LocalFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ErrorStack::Clear(); }
  TempTree tree_;
};

TEST_F(LocalFileTest, ExistsOnlyForFiles) {
  tree_.Write("a.txt", "x");
  EXPECT_TRUE(LocalFile::Exists(tree_.U("a.txt")));
  EXPECT_FALSE(LocalFile::Exists(Utf8String(tree_.Root().string())));
  EXPECT_FALSE(LocalFile::Exists(tree_.U("missing")));
}

TEST_F(LocalFileTest, PathsTakeBothSeparatorsAndFindNamesThatDifferInCase) {
  tree_.Write("Dir/Sub/File.DAT", "content");
  std::string windowsStyle = tree_.Root().string() + "\\dir\\SUB\\file.dat";
  LocalFile file;
  ASSERT_TRUE(file.Open(Utf8String(windowsStyle), "rb"));
  EXPECT_EQ(file.GetSize(), 7u);
  char buffer[8] = {};
  EXPECT_EQ(file.Read(buffer, 7), 7u);
  EXPECT_STREQ(buffer, "content");
  // A new file in an existing directory of another case lands in that directory.
  LocalFile created;
  ASSERT_TRUE(created.Open(Utf8String(tree_.Root().string() + "\\DIR\\new.txt"), "wb"));
  created.Close();
  EXPECT_TRUE(std::filesystem::exists(tree_.Path("Dir/new.txt")));
}

TEST_F(LocalFileTest, ReadModesPreferTheNameAsWrittenAndFallBackToOneOfAnotherCase) {
  tree_.Write("Pair/name.dat", "lower");
  tree_.Write("Pair/NAME.dat", "upper");
  tree_.Write("Only/Data.bin", "0123456789");
  struct Case {
    const char* label;
    std::string path;
    const char* mode;
    const char* expected;
  };
  const Case cases[] = {
      {"exact lower-case name", "Pair/name.dat", "rb", "lower"},
      {"exact upper-case name", "Pair\\NAME.dat", "rb", "upper"},
      {"name of another case, read", "only\\DATA.BIN", "rb", "0123456789"},
      {"name of another case, read and write", "ONLY/data.bin", "r+b", "0123456789"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LocalFile file;
    ASSERT_TRUE(file.Open(Utf8String(tree_.Root().string() + "/" + c.path), c.mode));
    EXPECT_EQ(file.GetSize(), std::strlen(c.expected));
    std::string content(64, '\0');
    content.resize(file.Read(content.data(), static_cast<std::uint32_t>(content.size())));
    EXPECT_EQ(content, c.expected);
  }
  // Writing through a name of another case changes the existing file.
  LocalFile file;
  ASSERT_TRUE(file.Open(Utf8String(tree_.Root().string() + "/ONLY/data.bin"), "r+b"));
  EXPECT_EQ(file.Write("AB", 2), 2u);
  EXPECT_EQ(file.Close(), 0);
  EXPECT_EQ(tree_.Read("Only/Data.bin"), "AB23456789");
  EXPECT_FALSE(std::filesystem::exists(tree_.Path("ONLY")));
}

TEST_F(LocalFileTest, SizeAtOpenIsTheWholeFileAndReadingStartsAtItsBeginning) {
  // Larger than the stream buffer, so that reads and lines cross its edge.
  std::string big;
  for (int i = 0; big.size() < 3 * LocalFile::kStreamBufferSize; ++i)
    big += "line " + std::to_string(i) + "\n";
  tree_.Write("big.txt", big);
  tree_.Write("empty.bin", "");
  std::filesystem::create_symlink(tree_.Path("big.txt"), tree_.Path("link.txt"));
  struct Case {
    const char* label;
    std::string path;
    std::uint32_t size;
  };
  const Case cases[] = {
      {"regular file", tree_.Path("big.txt").string(), static_cast<std::uint32_t>(big.size())},
      {"empty file", tree_.Path("empty.bin").string(), 0},
      {"link to a regular file", tree_.Path("link.txt").string(), static_cast<std::uint32_t>(big.size())},
      // Not regular files: measured by seeking, as the run-time library does.
      {"character device", "/dev/null", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LocalFile file;
    ASSERT_TRUE(file.Open(Utf8String(c.path), "rb"));
    EXPECT_EQ(file.GetSize(), c.size);
    EXPECT_EQ(file.Tell(), 0);
  }

  LocalFile file;
  ASSERT_TRUE(file.Open(tree_.U("big.txt"), "rb"));
  std::string content(big.size() + 16, '\0');
  const std::uint32_t first = 100;
  EXPECT_EQ(file.Read(content.data(), first), first);
  EXPECT_EQ(file.Read(content.data() + first, static_cast<std::uint32_t>(content.size() - first)),
            big.size() - first);
  content.resize(big.size());
  EXPECT_EQ(content, big);
  EXPECT_TRUE(file.Seek(0, SEEK_SET));
  std::string lines;
  Utf8String line;
  while (file.ReadLine(line)) lines += line.GetBuffer();
  EXPECT_EQ(lines, big);

  // The same object opened again serves the second file from its start.
  ASSERT_TRUE(file.Open(tree_.U("empty.bin"), "rb"));
  EXPECT_EQ(file.GetSize(), 0u);
  EXPECT_EQ(file.Read(content.data(), 1), 0u);
  ASSERT_TRUE(file.Open(tree_.U("big.txt"), "rb"));
  EXPECT_EQ(file.Read(content.data(), 7), 7u);
  EXPECT_EQ(content.substr(0, 7), "line 0\n");
}

TEST_F(LocalFileTest, FoldersDoNotOpenAsFiles) {
  tree_.Write("Dir/a.txt", "x");
  for (const char* mode : {"rb", "r", "r+b"}) {
    SCOPED_TRACE(mode);
    ErrorStack::Clear();
    LocalFile file;
    EXPECT_FALSE(file.Open(Utf8String(tree_.Path("Dir").string()), mode, 2));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(ErrorEntries(), (Codes{13, ErrorStack::kCrtErrorMarker}));  // EACCES
  }
}

// Writers open an existing file under its name as written without making a
// new one, and look for a name of another case only when none stands there.
TEST_F(LocalFileTest, WritersReplaceAnExistingFileOfAnyCaseAndMakeNewOnesBesideIt) {
  struct Case {
    const char* label;
    const char* existing;  // made with "old content" first; null for none
    const char* opened;
    const char* mode;
    const char* written;
    const char* file;  // the file holding the result
    const char* expected;
  };
  const Case cases[] = {
      {"exact name emptied and rewritten", "List/patch.list", "List/patch.list", "wb", "new",
       "List/patch.list", "new"},
      {"another case of the name rewritten in place", "List/Patch.LIST", "list/PATCH.list", "wb", "new",
       "List/Patch.LIST", "new"},
      {"another case of the name, read and write", "List/Patch.LIST", "LIST/patch.list", "w+b", "new",
       "List/Patch.LIST", "new"},
      {"another case of the name appended to", "List/Patch.LIST", "list\\patch.list", "ab", "+",
       "List/Patch.LIST", "old content+"},
      {"a new name made as written in a folder of another case", "List/other.txt", "LIST/New.list", "wb",
       "made", "List/New.list", "made"},
      {"a new name in a new folder path is refused", nullptr, "Missing/New.list", "wb", nullptr, nullptr,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const TempTree tree;
    if (c.existing) tree.Write(c.existing, "old content");
    LocalFile file;
    const bool opened = file.Open(tree.U(c.opened), c.mode);
    ASSERT_EQ(opened, c.expected != nullptr);
    if (!opened) continue;
    EXPECT_EQ(file.Write(c.written, static_cast<std::uint32_t>(std::strlen(c.written))),
              std::strlen(c.written));
    EXPECT_EQ(file.Close(), 0);
    EXPECT_EQ(tree.Read(c.file), c.expected);
    // Nothing was made under another spelling.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.Root())) {
      files += entry.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(files, c.existing && std::strcmp(c.existing, c.file) != 0 ? 2u : 1u);
  }
}

TEST_F(LocalFileTest, ReadOnlyFilesAndFoldersRefuseWritersAndKeepTheirContent) {
  tree_.Write("Keep/Locked.dat", "locked");
  tree_.Write("Keep/Dir/a.txt", "x");
  ASSERT_TRUE(Yorb::File::SetReadOnly(tree_.U("Keep/Locked.dat"), true));
  struct Case {
    const char* label;
    const char* path;
    const char* mode;
  };
  const Case cases[] = {
      {"read-only file, exact name", "Keep/Locked.dat", "wb"},
      {"read-only file, another case", "keep/LOCKED.dat", "wb"},
      {"read-only file, append", "Keep/Locked.dat", "ab"},
      {"read-only file, read and write", "Keep/locked.DAT", "r+b"},
      {"folder", "Keep/Dir", "wb"},
      {"folder of another case", "keep/DIR", "w+b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ErrorStack::Clear();
    LocalFile file;
    EXPECT_FALSE(file.Open(tree_.U(c.path), c.mode));
    EXPECT_EQ(ErrorEntries(), (Codes{13, ErrorStack::kCrtErrorMarker}));  // EACCES
  }
  EXPECT_TRUE(Yorb::File::SetReadOnly(tree_.U("Keep/Locked.dat"), false));
  EXPECT_EQ(tree_.Read("Keep/Locked.dat"), "locked");
}

TEST_F(LocalFileTest, OpeningMissingFileWithRetriesFailsOnceWithRuntimeError) {
  LocalFile file;
  EXPECT_FALSE(file.Open(tree_.U("missing.bin"), "rb", 3));
  EXPECT_EQ(ErrorEntries(), (Codes{2, ErrorStack::kCrtErrorMarker}));  // ENOENT
  EXPECT_FALSE(file.IsOpen());
}

TEST_F(LocalFileTest, TextModeWritesCrLfAndReadsItBack) {
  LocalFile file;
  ASSERT_TRUE(file.Open(tree_.U("t.txt"), "wt"));
  EXPECT_EQ(file.GetSize(), 0u);
  EXPECT_FALSE(file.IsReadable());
  EXPECT_TRUE(file.Printf("%s=%d%%\n", "rate", 50));
  EXPECT_TRUE(file.Printf("%s\n", "100% sure"));
  EXPECT_EQ(file.Write("end\n", 4), 4u);
  file.Close();
  EXPECT_EQ(tree_.Read("t.txt"), "rate=50%\r\n100% sure\r\nend\r\n");

  ASSERT_TRUE(file.Open(tree_.U("t.txt"), "rt"));
  Utf8String line;
  ASSERT_TRUE(file.ReadLine(line));
  EXPECT_STREQ(line.GetBuffer(), "rate=50%\n");
  char rest[64] = {};
  EXPECT_EQ(file.Read(rest, sizeof(rest) - 1), 14u);
  EXPECT_STREQ(rest, "100% sure\nend\n");
  EXPECT_FALSE(file.ReadLine(line));

  // Printf needs text mode.
  LocalFile binary;
  ASSERT_TRUE(binary.Open(tree_.U("b.bin"), "wb"));
  EXPECT_FALSE(binary.Printf("x"));
}

TEST_F(LocalFileTest, OperationsOnClosedFileReport10709) {
  LocalFile file;
  char buffer[4];
  struct Case {
    const char* name;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"Read", [&] { EXPECT_EQ(file.Read(buffer, 4), 0u); }},
      {"Write", [&] { EXPECT_EQ(file.Write("abcd", 4), 0u); }},
      {"CopyTo",
       [&] {
         LocalFile other;
         EXPECT_FALSE(file.CopyTo(other));
       }},
      {"CopyToPath", [&] { EXPECT_FALSE(file.CopyToPath(tree_.U("copy"))); }},
      {"GetSize", [&] { EXPECT_EQ(file.GetSize(), 0u); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorStack::Clear();
    c.call();
    EXPECT_EQ(ErrorEntries(), (Codes{ErrorStack::kFileNotOpen}));
  }
  EXPECT_EQ(file.Close(), 0);
}

TEST_F(LocalFileTest, CopyToPathCopiesFromCurrentPosition) {
  std::string content;
  for (int i = 0; i < 20000; ++i) content += static_cast<char>('a' + i % 26);
  tree_.Write("src.bin", content);
  LocalFile file;
  ASSERT_TRUE(file.Open(tree_.U("src.bin"), "rb"));
  ASSERT_TRUE(file.Seek(10, SEEK_SET));
  EXPECT_TRUE(file.CopyToPath(tree_.U("dst.bin")));
  EXPECT_EQ(tree_.Read("dst.bin"), content.substr(10));
}

TEST_F(LocalFileTest, RemoveClearsReadOnlyWhenAskedAndReportsMissingFiles) {
  tree_.Write("ro.txt", "x");
  ASSERT_TRUE(Yorb::File::SetReadOnly(tree_.U("ro.txt"), true));
  EXPECT_TRUE(Yorb::File::IsReadOnlyFile(tree_.U("ro.txt")));
  // Writers are refused, and removal without clearing fails with access denied.
  LocalFile writer;
  EXPECT_FALSE(writer.Open(tree_.U("ro.txt"), "ab"));
  EXPECT_EQ(ErrorEntries(), (Codes{13, ErrorStack::kCrtErrorMarker}));
  EXPECT_FALSE(LocalFile::Remove(tree_.U("ro.txt"), false, 0));
  EXPECT_EQ(ErrorEntries(), (Codes{5, ErrorStack::kSystemErrorMarker}));
  EXPECT_TRUE(LocalFile::Remove(tree_.U("ro.txt"), true, 0));
  EXPECT_FALSE(std::filesystem::exists(tree_.Path("ro.txt")));

  EXPECT_FALSE(LocalFile::Remove(tree_.U("ro.txt"), true, 2));
  EXPECT_EQ(ErrorEntries(), (Codes{ErrorStack::kFileNotFound}));
}

TEST_F(LocalFileTest, Utf8StringReadsAWholeOpenFile) {
  tree_.Write("bom.txt", "\xEF\xBB\xBFhello");
  LocalFile file;
  ASSERT_TRUE(file.Open(tree_.U("bom.txt"), "rb"));
  Utf8String text(file);
  EXPECT_STREQ(text.GetBuffer(), "hello");
}

}  // namespace
