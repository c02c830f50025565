#include "yorb/File/DataPath.h"

#include <gtest/gtest.h>

#include "TempTree.h"
#include "yorb/File/LocalFile.h"

using namespace Yorb::File;
using Yorb::Misc::Utf8String;

namespace {

// Restores the process-wide data paths after each test.
class DataPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedData_ = GetDataRoot();
    savedUser_ = GetUserRoot();
  }
  void TearDown() override {
    SetDataRoot(savedData_);
    SetUserRoot(savedUser_);
    SetPlainDataLayout(true);
    ReleaseDataNameTable();
  }
  TempTree tree_;
  Utf8String savedData_;
  Utf8String savedUser_;
};

TEST_F(DataPathTest, PlainLayoutPaths) {
  EXPECT_STREQ(GetDataRoot().GetBuffer(), "c:\\talmere");
  SetDataRoot(Utf8String("R:"));
  struct Case {
    std::uint32_t id;
    const char* expected;
  };
  const Case cases[] = {{0x0A1B2C3D, "R:\\data\\0A\\1B\\2C\\3D.DAT"},
                        {0, "R:\\data\\00\\00\\00\\00.DAT"},
                        {0xFFFFFFFF, "R:\\data\\FF\\FF\\FF\\FF.DAT"}};
  for (const Case& c : cases) {
    Utf8String out("old");
    GetDataFilePath(out, c.id);
    EXPECT_STREQ(out.GetBuffer(), c.expected);
    EXPECT_STREQ(GetDataFilePath(c.id).GetBuffer(), c.expected);
    EXPECT_TRUE(DataFileExists(c.id));
  }
  SetUserRoot(Utf8String("U:"));
  Utf8String user;
  GetUserFilePath(user, 0x2A, Utf8String("a.dat"));
  EXPECT_STREQ(user.GetBuffer(), "U:\\user\\0000002A\\a.dat");
}

TEST_F(DataPathTest, DataFileOpensFromTreeAlsoWhenNameDiffersInCase) {
  tree_.Write("data/0A/1B/2C/3D.DAT", "plain");
  tree_.Write("data/0b/1c/2d/4e.dat", "lower");
  SetDataRoot(Utf8String(tree_.Root().string()));
  struct Case {
    std::uint32_t id;
    const char* content;
  };
  for (const Case& c : {Case{0x0A1B2C3D, "plain"}, Case{0x0B1C2D4E, "lower"}}) {
    LocalFile file;
    ASSERT_TRUE(file.Open(GetDataFilePath(c.id), "rb"));
    char buffer[16] = {};
    file.Read(buffer, sizeof(buffer) - 1);
    EXPECT_STREQ(buffer, c.content);
  }
}

TEST_F(DataPathTest, NamedLayoutFromNameTable) {
  tree_.Write("path.txt",
              "0x0099,0x0001,0x0000,\\early/ignored.mdl\r\n"  // before any header: ignored
              "/x[\\chara]\r\n"
              "0x0012,0x0003,0x0000,\\chara/body.mdl\r\n"
              "0x0012,0x0003,0x0001,\\chara/notaken.mdl\r\n"
              "0x0012,0x0003,0x0002,\\chara/body2.mdl\r\n"
              "0x0012,0x0005,0x0F00,\\chara/level15.mdl\r\n"
              "0x0012,0x0009,0x0040,\\chara/marker.mdl\r\n"
              "0x0012,0x0002\r\n"
              "/y[\\bg]\r\n"
              "0x0003,0x0000,0x0000,\\bg/a.lyb\r\n");
  ASSERT_TRUE(LoadDataNameTable(tree_.U("path.txt")));
  EXPECT_TRUE(IsPlainDataLayout());  // loading does not switch the layout
  SetPlainDataLayout(false);
  SetDataRoot(Utf8String("R:"));
  struct Case {
    std::uint32_t id;
    const char* expected;  // null: output unchanged
    bool exists;
  };
  const Case cases[] = {
      {0x00120003, "R:\\chara/body2.mdl", true},
      {0x00120000, "R:\\chara/", false},
      {0x00120002, "R:\\chara/", false},
      {0x00120005, "R:\\chara/", false},  // level 15 rejected, still raises the slot count
      {0x00120006, nullptr, false},       // 0x40 line ignored entirely
      {0x00030000, "R:\\bg/a.lyb", true},
      {0x00990001, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Utf8String out("unchanged");
    GetDataFilePath(out, c.id);
    EXPECT_STREQ(out.GetBuffer(), c.expected ? c.expected : "unchanged");
    EXPECT_STREQ(GetDataFilePath(c.id).GetBuffer(), c.expected ? c.expected : "");
    EXPECT_EQ(DataFileExists(c.id), c.exists);
  }
  EXPECT_FALSE(LoadDataNameTable(tree_.U("missing.txt")));

  // Paths of the table resolve back to their ids; a name the table does not
  // hold, or a plain-layout path, does not.
  struct Back {
    const char* path;
    std::uint32_t id;  // 0: does not resolve
  };
  const Back backs[] = {{"R:\\chara/body2.mdl", 0x00120003},
                        {"\\bg/a.lyb", 0x00030000},
                        {"R:\\chara/notaken.mdl", 0},
                        {"R:\\data\\0A\\1B\\2C\\3D.DAT", 0}};
  for (const Back& b : backs) {
    SCOPED_TRACE(b.path);
    std::uint32_t id = 0;
    EXPECT_EQ(FindDataFileId(Utf8String(b.path), &id), b.id != 0);
    EXPECT_EQ(id, b.id);
  }
}

// Every plain path the program makes resolves back to its id, with or
// without the root, either slash and either case; anything else does not.
TEST_F(DataPathTest, PlainPathsResolveBackToTheirIds) {
  SetDataRoot(Utf8String("R:\\game"));
  for (std::uint32_t id : {0x0A1B2C3Du, 0u, 0xFFFFFFFFu, 0x00C00002u}) {
    std::uint32_t back = 1;
    EXPECT_TRUE(FindDataFileId(GetDataFilePath(id), &back));
    EXPECT_EQ(back, id);
  }
  struct Case {
    const char* path;
    std::uint32_t id;  // 0xDEADBEEF: does not resolve
  };
  const Case cases[] = {
      {"data/0a/1b/2c/3d.dat", 0x0A1B2C3D},       {"R:/game/data/0A/1B/2C/3D.Dat", 0x0A1B2C3D},
      {"\\data\\FF\\00\\FF\\00.DAT", 0xFF00FF00}, {"data/0A/1B/2C/3D.BIN", 0xDEADBEEF},
      {"data/0A/1B/2C.DAT", 0xDEADBEEF},          {"data/0G/1B/2C/3D.DAT", 0xDEADBEEF},
      {"other/0A/1B/2C/3D.DAT", 0xDEADBEEF},      {"", 0xDEADBEEF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::uint32_t id = 0xDEADBEEF;
    EXPECT_EQ(FindDataFileId(Utf8String(c.path), &id), c.id != 0xDEADBEEF);
    EXPECT_EQ(id, c.id);
  }
  EXPECT_FALSE(FindDataFileId(Utf8String("data/00/00/00/00.DAT"), nullptr));
}

}  // namespace
