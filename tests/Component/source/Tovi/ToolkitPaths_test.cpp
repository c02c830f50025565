// The toolkit's path helpers: slashes, relative paths between directories
// and the file names joined to the base directory.

#include "Component/source/Tovi/ToolkitPaths.h"

#include <gtest/gtest.h>

namespace {

struct PathCase {
  const char* name;
  const char* from;
  const char* to;
  const char* expected;
};

TEST(ToolkitPathsTest, NormalizeSlashesTurnsEverySlash) {
  EXPECT_EQ(Tovi::NormalizeSlashes("system/common//default.style"), "system\\common\\\\default.style");
  EXPECT_EQ(Tovi::NormalizeSlashes("a\\b/c"), "a\\b\\c");
  EXPECT_EQ(Tovi::NormalizeSlashes(""), "");
}

TEST(ToolkitPathsTest, MakeRelativePathClimbsAndDescends) {
  const PathCase cases[] = {
      {"same directory", "c:\\game\\bin\\", "c:\\game\\bin\\", ""},
      {"into a child", "c:\\game\\", "c:\\game\\data\\", "data\\"},
      {"up to the parent", "c:\\game\\bin\\", "c:\\game\\", "..\\"},
      {"share only the first segment", "c:\\game\\bin\\x64\\", "c:\\data\\tovi\\",
       "..\\..\\..\\data\\tovi\\"},
      {"segments compare without case", "C:\\Game\\BIN\\", "c:\\game\\data\\", "..\\data\\"},
      {"slashes are normalised", "/srv/game/bin/", "/srv/game/data/", "..\\data\\"},
      {"no closing separator", "c:\\game\\bin", "c:\\game\\data", "..\\data"},
      {"a longer segment is no match", "c:\\gam\\", "c:\\game\\", "..\\game\\"},
      {"nothing in common", "d:\\x\\", "c:\\y\\", "..\\..\\c:\\y\\"},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Tovi::MakeRelativePath(c.from, c.to), c.expected);
  }
}

TEST(ToolkitPathsTest, ResolveDataPathJoinsTheBaseDirectory) {
  struct Case {
    const char* name;
    const char* file;
    const char* base;
    const char* working;
    const char* expected;
  };
  const Case cases[] = {
      {"no base directory", "system/common/default.style", "", "c:\\game\\",
       "client\\tovi\\system\\common\\default.style"},
      {"base beside the working directory", "a.skin", "c:\\game\\data\\", "c:\\game\\bin\\",
       "..\\data\\a.skin"},
      {"base without a closing separator", "a.skin", "/srv/data", "/srv/bin/", "..\\data\\a.skin"},
      {"base is the working directory", "a.skin", "c:\\game\\", "C:\\GAME\\", "a.skin"},
      {"no working directory", "a.skin", "/srv/data/", "", "\\srv\\data\\a.skin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Tovi::ResolveDataPath(c.file, c.base, c.working), c.expected);
  }
}

TEST(ToolkitPathsTest, WorkingDirectoryIsInTheToolkitsForm) {
  const std::string working = Tovi::WorkingDirectory();
  ASSERT_FALSE(working.empty());
  EXPECT_EQ(working.back(), '\\');
  EXPECT_EQ(working.find('/'), std::string::npos);
  EXPECT_EQ(Tovi::MakeRelativePath(working, working), "");
}

}  // namespace
