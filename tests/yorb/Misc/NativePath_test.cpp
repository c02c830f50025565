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

}  // namespace
