#include "tools/Patch/TreePatch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Component/source/Patch/ZuDudezReader.h"
#include "tests/support/TempFolder.h"
#include "tools/Patch/ZuDudezWriter.h"

namespace Tools::Patch::tree_patch_test {

namespace fs = std::filesystem;
using TestSupport::TempFolder;
using Yorb::Misc::Utf8String;

// Every record the reader hands out, one line each.
class Lines {
 public:
  explicit Lines(Component::Patch::ZuDudezReader& reader) {
    reader.OnFileHeader.Set(this, &Lines::Header);
    reader.OnFreeSpace.Set(this, &Lines::Free);
    reader.OnOption1.Set(this, &Lines::Option1);
    reader.OnOption2.Set(this, &Lines::Option2);
    reader.OnEntryBegin.Set(this, &Lines::Entry);
    reader.OnBlockHeader.Set(this, &Lines::Block);
    reader.OnAddDirectory.Set(this, &Lines::AddDirectory);
    reader.OnDeleteDirectory.Set(this, &Lines::DeleteDirectory);
  }
  std::vector<std::string> lines;

  int Header(const Utf8String&, const Component::Patch::FileHeaderV2& header, void*) {
    lines.push_back("header " + std::to_string(header.version) + " " + std::to_string(header.entryCount));
    return 0;
  }
  int Free(const Component::Patch::ApplyFreeSpace&, void*) { return Add("free"); }
  int Option1(bool value, void*) { return Add(std::string("option1 ") + (value ? "1" : "0")); }
  int Option2(bool value, void*) { return Add(std::string("option2 ") + (value ? "1" : "0")); }
  int Entry(const Utf8String& path, unsigned int blocks, void*) {
    return Add("entry " + std::string(path.GetBuffer()) + " " + std::to_string(blocks));
  }
  int Block(const Component::Patch::DeltaDataHeaderV2& header, void*) {
    lines.push_back(std::string("block ") + header.operation + header.compression + " a" +
                    std::to_string(header.attributes) + " size " + std::to_string(header.newSize));
    return 1;
  }
  int AddDirectory(const Utf8String& path, void*) { return Add("adir " + std::string(path.GetBuffer())); }
  int DeleteDirectory(const Utf8String& path, void*) { return Add("deld " + std::string(path.GetBuffer())); }

 private:
  int Add(const std::string& line) {
    lines.push_back(line);
    return 0;
  }
};

void WriteMode(const fs::path& path, const std::string& content, mode_t mode) {
  TempFolder::Write(path, content);
  ::chmod(path.c_str(), mode);
}

class TreePatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteMode(old_ / "keep", "same", 0644);
    WriteMode(old_ / "change", "old", 0644);
    WriteMode(old_ / "plainer", "was executable", 0755);
    WriteMode(old_ / "drop/file", "gone", 0644);
    WriteMode(new_ / "keep", "same", 0644);
    WriteMode(new_ / "change", std::string(1000, 'n'), 0755);
    WriteMode(new_ / "plainer", "now plain", 0644);
    WriteMode(new_ / "add/ro", "read only", 0444);
  }

  std::vector<std::string> Read(const TreePatchOptions& options) {
    std::string error;
    EXPECT_TRUE(WriteTreePatch(old_.string(), new_.string(), patch_.string(), options, nullptr, &error))
        << error;
    Component::Patch::ZuDudezReader reader;
    Lines lines(reader);
    EXPECT_TRUE(reader.Read(Utf8String(patch_.string()), nullptr));
    return lines.lines;
  }

  TempFolder folder_{"corvane_tree_patch_"};
  fs::path old_ = folder_ / "old";
  fs::path new_ = folder_ / "new";
  fs::path patch_ = folder_ / "patch.zdz";
};

TEST_F(TreePatchTest, WritesEveryChunkAndBlockKindTheTreesCallFor) {
  TreePatchOptions options;
  options.ignoreMissing = 1;
  options.ignoreOldMismatch = 0;
  const std::vector<std::string> expected = {
      "header 2 4",
      "free",
      "option1 1",
      "option2 0",
      "adir add",
      "entry add/ro 1",
      "block AN a2 size 9",
      "entry change 1",
      "block MZ a1 size 1000",
      // Losing the executable attribute takes a delete first.
      "entry plainer 2",
      "block DN a0 size 0",
      "block AN a0 size 9",
      "entry drop/file 1",
      "block DN a0 size 0",
      "deld drop",
  };
  EXPECT_EQ(Read(options), expected);
}

TEST_F(TreePatchTest, VersionAndCompressionFollowTheOptions) {
  TreePatchOptions options;
  options.version = 1;
  options.compression = 'Z';
  options.freeSpace = false;
  const std::vector<std::string> lines = Read(options);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "header 1 4");
  EXPECT_EQ(lines[1], "adir add");
  // Version 1 carries no new size.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "block AZ a2 size 0"), lines.end());
}

TEST_F(TreePatchTest, ALinkInATreeIsRefused) {
  fs::create_symlink(old_ / "keep", new_ / "link");
  std::string error;
  EXPECT_FALSE(WriteTreePatch(old_.string(), new_.string(), patch_.string(), {}, nullptr, &error));
  EXPECT_NE(error.find("link"), std::string::npos);
}

}  // namespace Tools::Patch::tree_patch_test
