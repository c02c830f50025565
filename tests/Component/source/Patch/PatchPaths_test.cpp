#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Component/source/Patch/PatchErrors.h"
#include "Component/source/Patch/PatchTree.h"
#include "Component/source/Patch/ZuDudezApply.h"
#include "tests/Component/source/Patch/PatchTestSupport.h"

namespace Component::Patch::patch_paths_test {

namespace fs = std::filesystem;
using PatchTest::MakeBlock;
using TestSupport::TempFolder;
using Tools::Patch::ZuDudezWriter;
using Yorb::Misc::ErrorStack;
using Yorb::Misc::Utf8String;

struct PathCase {
  const char* name;
  std::string path;
  bool accepted;
  std::vector<std::string> parts;
};

const PathCase kPaths[] = {
    {"plain", "a/b/c.txt", true, {"a", "b", "c.txt"}},
    {"backslashes", "a\\b\\c.txt", true, {"a", "b", "c.txt"}},
    {"dots inside names", "a..b/.c/d.", true, {"a..b", ".c", "d."}},
    {"empty", "", false, {}},
    {"absolute", "/etc/passwd", false, {}},
    {"absolute with backslash", "\\etc\\passwd", false, {}},
    {"drive", "C:/Windows/x", false, {}},
    {"drive relative", "c:x", false, {}},
    {"parent", "../outside", false, {}},
    {"parent inside", "a/../../outside", false, {}},
    {"parent with backslash", "a\\..\\..\\x", false, {}},
    {"dot", "./a", false, {}},
    {"empty part", "a//b", false, {}},
    {"trailing separator", "a/b/", false, {}},
    {"only dots", "..", false, {}},
    {"NUL", std::string("a\0/../../x", 10), false, {}},
};

TEST(PatchPathTest, OnlyPlainRelativePathsSplit) {
  for (const PathCase& c : kPaths) {
    std::vector<std::string> parts;
    EXPECT_EQ(SplitPatchPath(Utf8String(c.path.data(), static_cast<int>(c.path.size())), parts), c.accepted)
        << c.name;
    if (c.accepted) EXPECT_EQ(parts, c.parts) << c.name;
  }
}

// A root with a file and a folder beside it ("outside") that no patch may
// touch, and links planted inside the root that point there.
class HostilePatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TempFolder::Write(outside_ / "secret.txt", "secret");
    TempFolder::Write(root_ / "plain.txt", "plain");
    fs::create_directories(root_ / "dir");
    fs::create_symlink(outside_, root_ / "linkdir");
    fs::create_symlink(outside_ / "secret.txt", root_ / "linkfile");
    fs::create_symlink(outside_ / "secret.txt", root_ / "dir/inner");
  }

  bool ApplyBytes(const std::vector<std::uint8_t>& bytes, std::int32_t mode) {
    PatchTest::WriteFile(patch_, bytes);
    ZuDudezApply apply(Utf8String(patch_.string()), Utf8String(root_.string()), -1, -1);
    apply.GetLog().SetSink([](const char*) {});
    return apply.ApplyPatch(mode, nullptr);
  }

  std::vector<std::string> OutsideListing() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder_.Path())) {
      const std::string name = fs::relative(entry.path(), folder_.Path()).generic_string();
      if (name.starts_with("root") || name == "patch.zdz") continue;
      names.push_back(name + "=" + (entry.is_regular_file() ? TempFolder::Read(entry.path()) : ""));
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::vector<std::string> RootListing() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      names.push_back(fs::relative(entry.path(), root_).generic_string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TempFolder folder_{"corvane_patch_paths_"};
  fs::path outside_ = folder_ / "outside";
  fs::path root_ = folder_ / "root";
  fs::path patch_ = folder_ / "patch.zdz";
};

struct HostileCase {
  const char* name;
  char chunk;  // 'A' add entry, 'M' modify entry, 'D' delete entry, 'd' add directory, 'r' remove directory
  std::string path;
  ErrorStack::Code expected;
};

const HostileCase kHostile[] = {
    {"add through a parent step", 'A', "../outside/new.txt", PatchError::kUnsafePath},
    {"add at an absolute path", 'A', "/tmp/corvane_patch_absolute.txt", PatchError::kUnsafePath},
    {"add at a drive path", 'A', "C:\\x.txt", PatchError::kUnsafePath},
    {"add with a NUL cut", 'A', std::string("ok.txt\0/../../x", 15), PatchError::kUnsafePath},
    {"delete through a parent step", 'D', "dir/../../outside/secret.txt", PatchError::kUnsafePath},
    {"add directory outside", 'd', "../outside/made", PatchError::kUnsafePath},
    {"remove directory outside", 'r', "..\\outside", PatchError::kUnsafePath},
    {"remove the root itself", 'r', ".", PatchError::kUnsafePath},
    {"add below a linked folder", 'A', "linkdir/new.txt", PatchError::kLinkInPath},
    {"replace a linked file", 'A', "linkfile", PatchError::kLinkInPath},
    {"modify a linked file", 'M', "linkfile", PatchError::kLinkInPath},
    {"delete a linked file", 'D', "dir/inner", PatchError::kLinkInPath},
    {"delete below a linked folder", 'D', "linkdir/secret.txt", PatchError::kLinkInPath},
    {"add directory below a link", 'd', "linkdir/made", PatchError::kLinkInPath},
    {"remove a linked folder", 'r', "linkdir", PatchError::kLinkInPath},
};

TEST_F(HostilePatchTest, HostilePathsAndPlantedLinksTouchNothingOutsideTheRoot) {
  const std::vector<std::string> outside = OutsideListing();
  const std::vector<std::string> inside = RootListing();
  for (const HostileCase& c : kHostile) {
    for (const std::int32_t mode : {Apply::kModeApply, Apply::kModeCheckThenApply}) {
      ZuDudezWriter writer(2);
      writer.WriteFileHeader(1);
      switch (c.chunk) {
        case 'A':
          writer.WriteEntry(c.path, {MakeBlock('A', "", "planted")});
          break;
        case 'M':
          writer.WriteEntry(c.path, {MakeBlock('M', "secret", "planted")});
          break;
        case 'D':
          writer.WriteEntry(c.path, {MakeBlock('D', "secret", "")});
          break;
        case 'd':
          writer.WriteAddDirectory(c.path);
          break;
        default:
          writer.WriteDeleteDirectory(c.path);
          break;
      }
      EXPECT_FALSE(ApplyBytes(writer.GetBytes(), mode)) << c.name << " mode " << mode;
      EXPECT_TRUE(ErrorStack::Contains(c.expected))
          << c.name << " mode " << mode << " " << ErrorStack::GetLast();
      EXPECT_EQ(OutsideListing(), outside) << c.name;
      EXPECT_EQ(RootListing(), inside) << c.name;
    }
  }
  EXPECT_FALSE(fs::exists("/tmp/corvane_patch_absolute.txt"));
}

TEST_F(HostilePatchTest, ALinkPlantedAsTheTemporaryFileIsReplacedNotFollowed) {
  fs::create_symlink(outside_ / "secret.txt", root_ / "plain.txt.tmp");
  ZuDudezWriter writer(2);
  writer.WriteFileHeader(1);
  writer.WriteEntry("plain.txt", {MakeBlock('M', "plain", "patched", 'Z')});
  ASSERT_TRUE(ApplyBytes(writer.GetBytes(), Apply::kModeCheckThenApply)) << ErrorStack::GetLast();
  EXPECT_EQ(TempFolder::Read(root_ / "plain.txt"), "patched");
  EXPECT_EQ(TempFolder::Read(outside_ / "secret.txt"), "secret");
  EXPECT_FALSE(fs::exists(fs::symlink_status(root_ / "plain.txt.tmp")));
}

TEST_F(HostilePatchTest, ADirectoryRemovalTakesOnlyAnEmptyDirectory) {
  TempFolder::Write(root_ / "full/keep.txt", "keep");
  fs::create_directories(root_ / "empty");
  ZuDudezWriter writer(2);
  writer.WriteFileHeader(0);
  writer.WriteDeleteDirectory("full");
  writer.WriteDeleteDirectory("empty");
  PatchTest::WriteFile(patch_, writer.GetBytes());
  ZuDudezApply apply(Utf8String(patch_.string()), Utf8String(root_.string()), -1, -1);
  std::string log;
  apply.GetLog().SetSink([&](const char* text) { log += text; });
  ASSERT_TRUE(apply.ApplyPatch(Apply::kModeApply, nullptr));
  EXPECT_EQ(TempFolder::Read(root_ / "full/keep.txt"), "keep");
  EXPECT_FALSE(fs::exists(root_ / "empty"));
  EXPECT_EQ(log,
            "DELETE DIRECTORY full\n    ERROR\n\n"
            "DELETE DIRECTORY empty\n    SUCCESS\n\n");
}

}  // namespace Component::Patch::patch_paths_test
