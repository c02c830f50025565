#include "yorb/File/LocalDir.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "TempTree.h"
#include "yorb/File/FileSystem.h"

using namespace Yorb::File;
using Yorb::Misc::ErrorStack;
using Yorb::Misc::Utf8String;
using Codes = std::vector<ErrorStack::Code>;
namespace fs = std::filesystem;

namespace {

class LocalDirTest : public ::testing::Test {
 protected:
  void SetUp() override { ErrorStack::Clear(); }
  TempTree tree_;
};

struct RecordingFind : FindListener {
  std::vector<std::pair<std::string, bool>> seen;
  bool answer = true;
  bool OnFind(const Utf8String& path, bool matched, bool) override {
    seen.emplace_back(path.GetBuffer(), matched);
    return answer;
  }
};

struct RecordingRemove : RemoveListener {
  std::vector<std::string> seen;
  bool OnRemove(const Utf8String& path, bool, bool) override {
    seen.push_back(path.GetBuffer());
    return true;
  }
};

struct StoppingCopy : CopyListener {
  int calls = 0;
  bool OnCopy(const Utf8String&, const Utf8String&, bool) override {
    ++calls;
    return false;
  }
};

TEST_F(LocalDirTest, CreateMakesEveryMissingParent) {
  const Utf8String path(tree_.Root().string() + "\\a\\b/c");
  EXPECT_TRUE(LocalDir::Create(path));
  EXPECT_TRUE(fs::is_directory(tree_.Path("a/b/c")));
  EXPECT_TRUE(LocalDir::Create(path));
  EXPECT_TRUE(LocalDir::Exists(path));
  EXPECT_FALSE(LocalDir::Create(Utf8String()));
  tree_.Write("file", "x");
  EXPECT_FALSE(LocalDir::Create(tree_.U("file")));
  EXPECT_FALSE(LocalDir::Create(tree_.U("file/below")));
}

TEST_F(LocalDirTest, IsEmptyAndNonRecursiveRemoval) {
  fs::create_directories(tree_.Path("d/empty"));
  EXPECT_TRUE(LocalDir::IsEmpty(tree_.U("d/empty")));
  EXPECT_FALSE(LocalDir::IsEmpty(tree_.U("d")));
  EXPECT_TRUE(LocalDir::IsEmpty(tree_.U("missing")));
  EXPECT_FALSE(LocalDir::RemoveDirectory(tree_.U("d"), false, nullptr, nullptr));
  EXPECT_EQ(ErrorEntries(), (Codes{145, ErrorStack::kSystemErrorMarker}));
  EXPECT_TRUE(LocalDir::RemoveDirectory(tree_.U("d/empty"), false, nullptr, nullptr));
}

TEST_F(LocalDirTest, WildcardMatch) {
  struct Case {
    const char* text;
    const char* pattern;
    bool expected;
  };
  const Case cases[] = {
      {"C:\\x\\a.dat", "*.dat", true},
      {"C:\\x\\a.dat", "a.dat", false},
      {"ab", "a?", true},
      {"a", "a?", false},
      {"", "*", true},
      {"", "", true},
      {"abc", "a*c", true},
      {"abcbd", "a*b?", true},
      {"A.DAT", "*.dat", false},
      {"aaa", "*a*a*a*", true},
      {"aa", "*a*a*a*", false},
      {"x", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WildcardMatch(c.text, c.pattern), c.expected) << c.text << " ~ " << c.pattern;
  }
}

TEST_F(LocalDirTest, FindCountsMatchingFilesRecursively) {
  tree_.Write("f/a.dat", "");
  tree_.Write("f/b.txt", "");
  tree_.Write("f/sub/c.dat", "");
  tree_.Write("f/sub/deeper/d.dat", "");
  std::int32_t count = -1;
  EXPECT_TRUE(LocalDir::Find(tree_.U("f"), Utf8String("*.dat"), nullptr, &count));
  EXPECT_EQ(count, 3);

  RecordingFind listener;
  FindListener* ref = &listener;
  EXPECT_TRUE(LocalDir::Find(tree_.U("f"), Utf8String("*.dat"), &ref, &count));
  EXPECT_EQ(listener.seen.size(), 6u);  // four files and two directories

  listener.answer = false;
  EXPECT_FALSE(LocalDir::Find(tree_.U("f"), Utf8String("*.dat"), &ref, &count));
  EXPECT_EQ(ErrorEntries(), (Codes{ErrorStack::kSearchStopped}));

  EXPECT_FALSE(LocalDir::Find(tree_.U("missing"), Utf8String("*"), nullptr, &count));
  EXPECT_EQ(ErrorEntries(), (Codes{ErrorStack::kSearchDirectoryMissing}));
}

// A tree holding links to a directory and a file outside it.
class SymlinkTreeTest : public LocalDirTest {
 protected:
  void SetUp() override {
    LocalDirTest::SetUp();
    tree_.Write("outside/keep.dat", "precious");
    tree_.Write("outside/inner/keep2.dat", "precious");
    tree_.Write("tree/own.dat", "mine");
    tree_.Write("tree/sub/own2.dat", "mine");
    fs::create_directory_symlink(tree_.Path("outside"), tree_.Path("tree/sub/linkdir"));
    fs::create_symlink(tree_.Path("outside/keep.dat"), tree_.Path("tree/linkfile.dat"));
    // A read-only target must not be made writable through the link.
    SetReadOnly(Utf8String(tree_.Path("outside/keep.dat").string()), true);
  }
  void ExpectOutsideUntouched() {
    EXPECT_EQ(tree_.Read("outside/keep.dat"), "precious");
    EXPECT_EQ(tree_.Read("outside/inner/keep2.dat"), "precious");
    EXPECT_TRUE(IsReadOnlyFile(Utf8String(tree_.Path("outside/keep.dat").string())));
  }
};

TEST_F(SymlinkTreeTest, RemoveDeletesLinksNotTheirTargets) {
  RecordingRemove listener;
  RemoveListener* ref = &listener;
  std::int32_t count = -1;
  EXPECT_TRUE(LocalDir::RemoveDirectory(tree_.U("tree"), true, &ref, &count));
  EXPECT_FALSE(fs::exists(tree_.Path("tree")));
  EXPECT_EQ(count, 4);  // two files and two links
  ExpectOutsideUntouched();
  // A link given as the directory itself is not walked.
  fs::create_directory_symlink(tree_.Path("outside"), tree_.Path("alias"));
  EXPECT_FALSE(LocalDir::RemoveDirectory(tree_.U("alias"), true, nullptr, &count));
  EXPECT_FALSE(LocalDir::RemoveContents(tree_.U("alias"), nullptr, &count));
  ExpectOutsideUntouched();
}

TEST_F(SymlinkTreeTest, FindDoesNotDescendIntoLinks) {
  std::int32_t count = -1;
  EXPECT_TRUE(LocalDir::Find(tree_.U("tree"), Utf8String("*.dat"), nullptr, &count));
  EXPECT_EQ(count, 3);  // own.dat, own2.dat and the link named linkfile.dat
}

TEST_F(SymlinkTreeTest, CopySkipsLinks) {
  std::int32_t count = -1;
  EXPECT_TRUE(LocalDir::Copy(tree_.U("tree"), tree_.U("copy"), false, nullptr, &count));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(tree_.Read("copy/own.dat"), "mine");
  EXPECT_EQ(tree_.Read("copy/sub/own2.dat"), "mine");
  EXPECT_FALSE(fs::exists(tree_.Path("copy/linkfile.dat")));
  EXPECT_FALSE(fs::exists(tree_.Path("copy/sub/linkdir")));
  ExpectOutsideUntouched();
}

TEST_F(LocalDirTest, CopyOverwriteRulesAndListenerStop) {
  tree_.Write("src/a.txt", "new");
  tree_.Write("src/b.txt", "new");
  tree_.Write("dst/a.txt", "old");
  std::int32_t count = -1;
  EXPECT_TRUE(LocalDir::Copy(tree_.U("src"), tree_.U("dst"), false, nullptr, &count));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(tree_.Read("dst/a.txt"), "old");
  EXPECT_EQ(tree_.Read("dst/b.txt"), "new");
  EXPECT_TRUE(LocalDir::Copy(tree_.U("src"), tree_.U("dst"), true, nullptr, &count));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(tree_.Read("dst/a.txt"), "new");

  StoppingCopy listener;
  CopyListener* ref = &listener;
  EXPECT_TRUE(LocalDir::Copy(tree_.U("src"), tree_.U("dst2"), false, &ref, &count));
  EXPECT_EQ(listener.calls, 1);
  EXPECT_EQ(count, 1);

  EXPECT_FALSE(LocalDir::Copy(tree_.U("missing"), tree_.U("x"), false, nullptr, &count));
  EXPECT_EQ(ErrorEntries(), (Codes{ErrorStack::kCopySourceMissing}));
  EXPECT_FALSE(LocalDir::Copy(tree_.U("src"), Utf8String(), false, nullptr, &count));
  EXPECT_EQ(ErrorEntries(), (Codes{ErrorStack::kCopyTargetEmpty}));
}

TEST_F(LocalDirTest, RemoveContentsKeepsTheDirectory) {
  tree_.Write("r/a", "1");
  tree_.Write("r/s/b", "2");
  SetReadOnly(tree_.U("r/s/b"), true);  // force clears it
  std::int32_t count = -1;
  EXPECT_TRUE(LocalDir::RemoveContents(tree_.U("r"), nullptr, &count));
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(fs::is_directory(tree_.Path("r")));
  EXPECT_TRUE(fs::is_empty(tree_.Path("r")));
  EXPECT_FALSE(LocalDir::RemoveContents(tree_.U("missing"), nullptr, &count));
  EXPECT_EQ(ErrorEntries(), (Codes{ErrorStack::kRemoveDirectoryMissing}));
}

TEST_F(LocalDirTest, SpaceRenameAndCurrentDirectory) {
  std::uint64_t free = 0;
  EXPECT_TRUE(LocalDir::GetFreeSpace(Utf8String(tree_.Root().string()), free));
  EXPECT_GT(free, 0u);
  std::uint32_t cluster = 0;
  EXPECT_TRUE(LocalDir::GetClusterSize(Utf8String(tree_.Root().string()), cluster));
  EXPECT_GT(cluster, 0u);
  EXPECT_FALSE(LocalDir::GetFreeSpace(tree_.U("missing"), free));
  EXPECT_EQ(ErrorEntries(), (Codes{2, ErrorStack::kSystemErrorMarker}));

  fs::create_directories(tree_.Path("old"));
  EXPECT_TRUE(LocalDir::Rename(tree_.U("old"), tree_.U("new")));
  EXPECT_TRUE(LocalDir::Exists(tree_.U("new")));
  EXPECT_TRUE(LocalDir::SetReadOnly(tree_.U("new"), true));
  EXPECT_TRUE(LocalDir::SetReadOnly(tree_.U("new"), false));
  EXPECT_FALSE(LocalDir::SetReadOnly(tree_.U("missing"), true));
  const fs::path before = fs::current_path();
  EXPECT_TRUE(LocalDir::SetCurrent(tree_.U("new")));
  EXPECT_EQ(fs::current_path(), fs::canonical(tree_.Path("new")));
  fs::current_path(before);
}

}  // namespace
