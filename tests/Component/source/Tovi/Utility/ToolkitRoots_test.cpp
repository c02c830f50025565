#include "Component/source/Tovi/Utility/ToolkitRoots.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/Component/source/Tovi/Utility/ToolkitFileFixture.h"

namespace {

using namespace std::string_literals;
using Tovi::Utility::FileExists;
using Tovi::Utility::GetFileSize;
using Tovi::Utility::GetFullPath;
using Tovi::Utility::IsNameInsideRoot;
using Tovi::Utility::ToolkitFileTest;
using Yorb::Misc::Utf8String;

std::string Text(const Utf8String& text) {
  return text.GetBuffer();
}

class ToolkitRootsTest : public ToolkitFileTest {};

TEST_F(ToolkitRootsTest, GetFullPathPicksTheRootByTheNamesForm) {
  struct Case {
    const char* label;
    const char* currentDirectory;
    const char* name;
    std::string expected;  // after the data root
  };
  const Case cases[] = {
      {"plain name below the root", "", "style.xml", "\\client\\tovi\\style.xml"},
      {"nested plain name", "", "skin\\button.xml", "\\client\\tovi\\skin\\button.xml"},
      {"leading backslash from the data base", "", "\\skin\\a.xml", "\\client\\tovi\\skin\\a.xml"},
      {"leading backslash ignores the current directory", "CUR", "\\a.xml", "\\client\\tovi\\a.xml"},
      {"plain name in the current directory", "CUR", "a.xml", "CUR\\a.xml"},
      {"dots inside names are names", "", "a..b\\...\\x..", "\\client\\tovi\\a..b\\...\\x.."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string current = c.currentDirectory == "CUR"s ? Root() + "\\window" : "";
    Tovi::Utility::SetCurrentDirectory(Utf8String(current));
    std::string expected = c.expected;
    if (expected.starts_with("CUR")) {
      expected.replace(0, 3, current);
    } else {
      expected.insert(0, DataRoot());
    }
    EXPECT_EQ(Text(GetFullPath(Utf8String(c.name))), expected);
  }
}

TEST_F(ToolkitRootsTest, EverySetOfTheCurrentDirectoryCounts) {
  const std::uint32_t before = Tovi::Utility::GetCurrentDirectoryCounter();
  Tovi::Utility::SetCurrentDirectory(Utf8String("a"));
  Tovi::Utility::SetCurrentDirectory(Utf8String("a"));
  Tovi::Utility::SetCurrentDirectory(Utf8String());
  EXPECT_EQ(Tovi::Utility::GetCurrentDirectoryCounter(), before + 3);
  EXPECT_EQ(Text(Tovi::Utility::GetCurrentDirectory()), "");
}

TEST_F(ToolkitRootsTest, NamesThatCouldLeaveTheRootAreRefused) {
  struct Case {
    const char* label;
    std::string name;
    bool inside;
  };
  const Case cases[] = {
      {"parent alone", "..", false},
      {"parent first", "..\\secret.txt", false},
      {"parent deeper than the name goes", "a\\..\\..\\secret.txt", false},
      {"parent behind a slash", "a/../../secret.txt", false},
      {"parent last", "a\\..", false},
      {"parent after a leading backslash", "\\..\\..\\secret.txt", false},
      {"drive letter", "c:\\windows\\win.ini", false},
      {"drive-relative", "C:secret.txt", false},
      {"embedded NUL", "a.xml\0..\\x"s, false},
      {"plain name", "style.xml", true},
      {"current segment", ".\\style.xml", true},
      {"three dots", "...\\style.xml", true},
      {"dots in a name", "a..b..\\..style", true},
      {"empty", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(IsNameInsideRoot(c.name), c.inside);
  }
}

TEST_F(ToolkitRootsTest, RefusedNamesResolveToNothingAndReachNoFile) {
  WriteData("secret.txt", "secret");
  WriteToolkit("style.xml", "12345");
  const Utf8String escape("..\\..\\secret.txt");
  EXPECT_EQ(Text(GetFullPath(escape)), "");
  EXPECT_FALSE(FileExists(escape));
  EXPECT_EQ(GetFileSize(escape), 0u);
  // The same file by a name inside the data base directory's own form.
  Tovi::Utility::SetCurrentDirectory(Utf8String(DataRoot()));
  EXPECT_TRUE(FileExists(Utf8String("secret.txt")));
}

TEST_F(ToolkitRootsTest, ExistsAndSizeLookAtTheResolvedFile) {
  WriteToolkit("style.xml", "12345");
  EXPECT_TRUE(FileExists(Utf8String("style.xml")));
  EXPECT_TRUE(FileExists(Utf8String("\\style.xml")));
  EXPECT_EQ(GetFileSize(Utf8String("style.xml")), 5u);
  EXPECT_FALSE(FileExists(Utf8String("missing.xml")));
  EXPECT_EQ(GetFileSize(Utf8String("missing.xml")), 0u);
  // A directory is no file.
  EXPECT_FALSE(FileExists(Utf8String()));
}

}  // namespace
