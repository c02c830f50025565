#include "yorb/Misc/NativePath.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using Yorb::Misc::ToNativePath;
namespace fs = std::filesystem;

namespace {

TEST(NativePathTest, SeparatorsAndLetterCase) {
  const TestSupport::TempFolder temp("native_path_");
  const fs::path dir = temp.Path();
  fs::create_directories(dir / "Data" / "Sub");
  std::ofstream(dir / "Data" / "Sub" / "File.DAT") << "x";
  const std::string root = dir.string();
  struct Case {
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {root + "\\Data\\Sub\\File.DAT", root + "/Data/Sub/File.DAT"},
      {root + "\\data\\SUB\\file.dat", root + "/Data/Sub/File.DAT"},
      {root + "/DATA/sub/new.txt", root + "/Data/Sub/new.txt"},
      {root + "/missing/DATA", root + "/missing/DATA"},
      {root + "/Data/Sub/file.dat", root + "/Data/Sub/File.DAT"},
      {root + "/Data/Sub/Other.dat", root + "/Data/Sub/Other.dat"},
      {root + "/Data//sub/FILE.dat", root + "/Data/Sub/File.DAT"},
      {root + "/Data/Sub/..", root + "/Data/Sub/.."},
      {root + "/data/sub/../SUB/file.DAT", root + "/Data/Sub/../Sub/File.DAT"},
      {root + "/Data/SUB", root + "/Data/Sub"},
      {root + "\\data\\", root + "/Data/"},
      {"relative\\path", "relative/path"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ToNativePath(c.input), c.expected) << c.input;
}

TEST(NativePathTest, NamesEqualIgnoringLetterCaseOnly) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {"", "", true},
      {"File.DAT", "file.dat", true},
      {"0000000a.log", "0000000A.LOG", true},
      {"0000000a.log", "0000000b.log", false},
      {"a-long-folder-name/Part", "A-LONG-FOLDER-NAME/part", true},
      {"a-long-folder-name/Part", "a-long-folder-nbme/Part", false},
      {"a-long-folder-name/Part", "a-long-folder-name/Pars", false},
      // Bytes apart by the case bit alone but not letters: never equal.
      {"@", "`", false},
      {"[x]", "{x}", false},
      {"12345678^", "12345678~", false},
      {"abc", "abcd", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Yorb::Misc::EqualsIgnoringCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(Yorb::Misc::EqualsIgnoringCase(c.b, c.a), c.equal) << c.b << " / " << c.a;
  }
}

}  // namespace
