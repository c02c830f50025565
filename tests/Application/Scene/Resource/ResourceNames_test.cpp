#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Application/Scene/Resource/ResourceKey.h"
#include "Application/Scene/Resource/ResourceNodeName.h"
#include "Application/Scene/Resource/ResourcePathRule.h"
#include "Application/Scene/Resource/UlkaActorSetResourceEvent.h"
#include "yorb/File/DataPath.h"

namespace {

using Application::Scene::CopyNodeName;
using Application::Scene::MakeResourceKey;

TEST(CopyNodeName, KeepsTheLastFifteenCharactersAndAlwaysEndsWithNul) {
  struct Case {
    const char* label;
    const char* text;
    std::string expected;  // all 16 bytes
  };
  const Case cases[] = {
      {"short name padded", "ResourceRoot", std::string("ResourceRoot\0\0\0\0", 16)},
      {"exactly fifteen", "abcdefghijklmno", std::string("abcdefghijklmno\0", 16)},
      {"sixteen loses the first", "abcdefghijklmnop", std::string("bcdefghijklmnop\0", 16)},
      {"twenty keeps the tail", "01234567890123456789", std::string("567890123456789\0", 16)},
      {"empty", "", std::string(16, '\0')},
      {"null", nullptr, std::string(16, '\0')},
  };
  for (const Case& c : cases) {
    char field[16];
    std::memset(field, 'x', sizeof field);
    CopyNodeName(field, c.text, sizeof field);
    EXPECT_EQ(std::string(field, sizeof field), c.expected) << c.label;
  }
}

// Expected keys: printf '%s\0' "<digest input>" | md5sum | xxd -r -p | basenc --base64url
TEST(MakeResourceKey, MatchesMd5sumAndBasencOfTheLastFiveSeparatedComponents) {
  struct Case {
    const char* label;
    const char* path;
    const char* key;
  };
  const Case cases[] = {
      {"empty path", "", "k7iFrf4NoInN9jSQT9WfcQ=="},
      {"two separators: whole path", "a/b/c", "QJ09shoQzatHZbrr2SsnNQ=="},
      {"three separators: whole path", "/data/x0/5e", "rEwa9m4Tw3T6tJRkrkCH-A=="},
      {"four separators: whole path", "/client/cut/man0l000/man0l000.bin", "8EgAR-u7QoA--dIPeQY3Aw=="},
      {"five separators: whole path", "a/b/c/d/e/f", "PejLA_UAUgnEmfzXy9Fvwg=="},
      {"six separators drop the first component", "/a/b/c/d/e/f", "PejLA_UAUgnEmfzXy9Fvwg=="},
      {"six separators, seven components", "x/client/chara/pc/c001/skl/0001", "au1C0wbjMsAp4lj8eVYqHg=="},
      {"eight separators keep the last five", "/1/2/3/4/5/6/7/8", "RyYKrtPZz4kitRVm4wudHg=="},
      {"backslashes are not separators", "C:\\data\\x0\\5e", "_ZIAKG__wvFBfGTpgkqXhg=="},
  };
  for (const Case& c : cases) {
    char buffer[64];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(MakeResourceKey(c.path, buffer, sizeof buffer), Application::Scene::kResourceKeyLength)
        << c.label;
    EXPECT_STREQ(buffer, c.key) << c.label;
  }
}

TEST(MakeResourceKey, ASmallBufferGetsTheKeysStartAndANul) {
  char buffer[9];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(MakeResourceKey("a/b/c", buffer, sizeof buffer), 8u);
  EXPECT_STREQ(buffer, "QJ09shoQ");
  char one[1] = {'x'};
  EXPECT_EQ(MakeResourceKey("a/b/c", one, sizeof one), 0u);
  EXPECT_EQ(one[0], '\0');
  EXPECT_EQ(MakeResourceKey("a/b/c", nullptr, 10), 0u);
}

TEST(ResourcePathRule, NormalFormFoldsSeparatorsRunsAndCase) {
  EXPECT_EQ(Application::Scene::NormaliseResourcePath("C:\\Data\\\\Client//CUT/x.Bin"),
            "c:/data/client/cut/x.bin");
  EXPECT_EQ(Application::Scene::NormaliseResourcePath(""), "");
}

// The identity test of a set entry: the data root followed by the entry's
// path against the path the resource module stored.
TEST(ResourceIdentity, DataRootAndEntryPathNameTheResourceWhateverTheSeparatorsAndCase) {
  const Yorb::Misc::Utf8String previous = Yorb::File::GetDataRoot();
  Yorb::File::SetDataRoot(Yorb::Misc::Utf8String("/srv/Corvane/data"));
  struct Case {
    const char* label;
    const char* entryPath;
    const char* resourcePath;
    bool same;
  };
  const Case cases[] = {
      {"byte for byte", "/client/cut/a.bin", "/srv/Corvane/data/client/cut/a.bin", true},
      {"backslashes in the entry", "\\client\\cut\\a.bin", "/srv/Corvane/data/client/cut/a.bin", true},
      {"letter case differs", "/Client/CUT/A.bin", "/srv/corvane/DATA/client/cut/a.bin", true},
      {"doubled separator", "//client/cut/a.bin", "/srv/Corvane/data/client/cut/a.bin", true},
      {"mixed in both", "\\client/Cut\\a.BIN", "\\srv\\corvane/data\\client\\cut/a.bin", true},
      {"another file", "/client/cut/b.bin", "/srv/Corvane/data/client/cut/a.bin", false},
      {"another root", "/client/cut/a.bin", "/srv/other/data/client/cut/a.bin", false},
      {"prefix only", "/client/cut/a.bin", "/srv/Corvane/data/client/cut/a.bin.old", false},
  };
  using Application::Scene::Actor::UlkaActorSetResourceEvent;
  for (const Case& c : cases) {
    EXPECT_EQ(UlkaActorSetResourceEvent::IsSameFile(Yorb::Misc::Utf8String(c.entryPath),
                                                    Yorb::Misc::Utf8String(c.resourcePath)),
              c.same)
        << c.label;
  }
  Yorb::File::SetDataRoot(previous);
}

}  // namespace
