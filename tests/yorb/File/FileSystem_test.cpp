#include "yorb/File/FileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "TempTree.h"
#include "platform/Kernel/Environment.h"
#include "yorb/File/DataPath.h"
#include "yorb/File/LocalFile.h"

using namespace Yorb::File;
using Yorb::Misc::ErrorStack;
using Yorb::Misc::Utf8String;
using Codes = std::vector<ErrorStack::Code>;

namespace {

class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { ErrorStack::Clear(); }
  TempTree tree_;
};

std::vector<std::string> Sorted(const std::vector<Utf8String>& list) {
  std::vector<std::string> out;
  for (const Utf8String& s : list) out.push_back(s.GetBuffer());
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(FileSystemTest, ListingsGiveFullPathsWithBackslash) {
  tree_.Write("s/a.lua", "1");
  tree_.Write("s/B.LUA", "22");
  tree_.Write("s/c.txt", "333");
  tree_.Write("s/noext", "4444");
  std::filesystem::create_directories(tree_.Path("s/sub.lua"));
  const std::string dir = tree_.Path("s").string();
  std::vector<Utf8String> list;
  EXPECT_EQ(ListFiles(list, Utf8String(dir), Utf8String("*.lua")), 2);
  EXPECT_EQ(Sorted(list), (std::vector<std::string>{dir + "\\B.LUA", dir + "\\a.lua"}));
  EXPECT_EQ(ListDirectories(list, Utf8String(dir), Utf8String("*")), 1);
  EXPECT_EQ(Sorted(list), (std::vector<std::string>{dir + "\\sub.lua"}));
  EXPECT_EQ(ListFiles(list, Utf8String(dir), Utf8String("*.*")), 4);
  EXPECT_EQ(SumFileSizes(Utf8String(dir), Utf8String("*")), 10u);
  EXPECT_EQ(ListFiles(list, Utf8String(dir + "/missing"), Utf8String("*")), 0);
}

TEST_F(FileSystemTest, AttributesAndReadOnly) {
  tree_.Write("f.exe", "x");
  std::uint32_t attributes = 0;
  EXPECT_TRUE(GetFileAttributesOf(tree_.U("f.exe"), attributes));
  EXPECT_FALSE(IsReadOnlyAttributes(attributes));
  EXPECT_TRUE(SetFileAttributesOf(tree_.U("f.exe"), kAttributeReadOnly));
  EXPECT_TRUE(IsReadOnlyFile(tree_.U("f.exe")));
  EXPECT_TRUE(GetFileAttributesOf(tree_.U("f.exe"), attributes));
  EXPECT_TRUE(IsReadOnlyAttributes(attributes));
  EXPECT_FALSE(IsReadOnlyAttributes(kInvalidAttributes));
  EXPECT_FALSE(IsReadOnlyAttributes(kAttributeReadOnly | kAttributeDirectory));
  EXPECT_FALSE(GetFileAttributesOf(tree_.U("missing"), attributes));
  EXPECT_EQ(attributes, kInvalidAttributes);
  EXPECT_FALSE(GetFileAttributesOf(Utf8String(tree_.Root().string()), attributes));
  EXPECT_FALSE(SetReadOnly(Utf8String(tree_.Root().string()), true));
  EXPECT_TRUE(IsExecutableFile(tree_.U("f.exe")));
  EXPECT_TRUE(IsExecutablePath(tree_.U("f.exe"), false));
  EXPECT_FALSE(IsExecutableFile(tree_.U("missing.exe")));
}

TEST_F(FileSystemTest, MoveKeepsOrReplacesTarget) {
  tree_.Write("a", "A");
  tree_.Write("b", "B");
  EXPECT_FALSE(MoveLocalFile(tree_.U("a"), tree_.U("b"), false, 0));
  EXPECT_EQ(ErrorEntries(), (Codes{183, ErrorStack::kSystemErrorMarker}));
  EXPECT_TRUE(MoveLocalFileReplacing(tree_.U("a"), tree_.U("b"), false, 0));
  EXPECT_EQ(tree_.Read("b"), "A");
  EXPECT_FALSE(MoveLocalFile(tree_.U("a"), tree_.U("c"), false, 0));
  EXPECT_EQ(ErrorEntries(), (Codes{ErrorStack::kFileNotFound}));
  EXPECT_TRUE(MoveLocalFile(tree_.U("b"), tree_.U("c"), false, 0));
  EXPECT_EQ(tree_.Read("c"), "A");
}

TEST_F(FileSystemTest, TimesSizesAndDigest) {
  tree_.Write("abc", "abc");
  EXPECT_TRUE(SetModifiedTime(tree_.U("abc"), 1234567890));
  EXPECT_EQ(GetModifiedTime(tree_.U("abc")), 1234567890);
  EXPECT_EQ(GetModifiedTime(tree_.U("missing")), 0);
  std::uint32_t size = 0;
  EXPECT_TRUE(GetLocalFileSize(tree_.U("abc"), size));
  EXPECT_EQ(size, 3u);
  std::uint8_t digest[20];
  ASSERT_TRUE(ComputeFileSha1(tree_.U("abc"), digest));
  EXPECT_EQ(digest[0], 0xA9);
  EXPECT_EQ(digest[19], 0x9D);
  EXPECT_FALSE(ComputeFileSha1(tree_.U("missing"), digest));
}

TEST_F(FileSystemTest, DocumentsFolderFillsOnlyAnEmptyString) {
  Platform::SetDocumentsFolderOverride(tree_.Root().string());
  Utf8String path("keep");
  EXPECT_FALSE(GetDocumentsFolder(path));
  EXPECT_STREQ(path.GetBuffer(), "keep");
  Utf8String empty;
  EXPECT_TRUE(GetDocumentsFolder(empty));
  EXPECT_EQ(empty.ToStdString(), tree_.Root().string());
  Platform::SetDocumentsFolderOverride(std::nullopt);

  EXPECT_EQ(FileSystemCodeOf("NTFS"), 1);
  EXPECT_EQ(FileSystemCodeOf("FAT16"), 12);
  EXPECT_EQ(FileSystemCodeOf("EXFAT"), 13);
  EXPECT_EQ(FileSystemCodeOf("ntfs"), -1);
  EXPECT_EQ(FileSystemCodeOf("ext4"), -1);
}

TEST_F(FileSystemTest, EnvironmentTexts) {
  const char* previous = std::getenv("TEMP");
  const std::string saved = previous ? previous : "";
  ::setenv("TEMP", tree_.Root().c_str(), 1);
  Utf8String text;
  EXPECT_TRUE(GetTempDirectory(text));
  EXPECT_EQ(text.ToStdString(), tree_.Root().string());
  if (previous) {
    ::setenv("TEMP", saved.c_str(), 1);
  } else {
    ::unsetenv("TEMP");
  }
  ::unsetenv("YORB_NOT_SET");
  EXPECT_FALSE(GetEnvironmentText("YORB_NOT_SET", text));
}

TEST_F(FileSystemTest, ResolvePlatformFilePathInPlainLayout) {
  const Utf8String oldRoot = GetDataRoot();
  SetDataRoot(Utf8String(tree_.Root().string()));
  tree_.Write("client/chara/skl", "x");
  Utf8String out;
  EXPECT_TRUE(ResolvePlatformFilePath(out, Utf8String("\\client\\chara\\skl"), Utf8String(".bin")));
  EXPECT_STREQ(out.GetBuffer(), "\\client\\chara\\skl");
  EXPECT_FALSE(ResolvePlatformFilePath(out, Utf8String("\\client\\none"), Utf8String(".bin")));

  // The named layout looks for the platform variants.
  SetPlainDataLayout(false);
  tree_.Write("m/model.x86le.bin", "x");
  Utf8String path("\\m\\model");
  EXPECT_TRUE(ResolvePlatformFilePathInPlace(path, Utf8String(".bin")));
  EXPECT_STREQ(path.GetBuffer(), "\\m\\model.x86le.bin");
  tree_.Write("m/model.win32.bin", "x");
  EXPECT_TRUE(ResolvePlatformFilePath(out, Utf8String("\\m\\model"), Utf8String(".bin")));
  EXPECT_STREQ(out.GetBuffer(), "\\m\\model.win32.bin");
  SetPlainDataLayout(true);
  SetDataRoot(oldRoot);
}

}  // namespace
