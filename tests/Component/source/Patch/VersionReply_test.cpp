#include "Component/source/Patch/VersionReply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Component::Patch::version_reply_test {

struct SplitCase {
  const char* name;
  std::string body;
  bool splits;
  std::vector<std::string> contents;
};

void PrintTo(const SplitCase& split, std::ostream* out) {
  *out << split.name;
}

const SplitCase kSplits[] = {
    {"TwoParts", "--b\r\nA: 1\r\n\r\nfirst--b\r\nA: 2\r\n\r\nsecond--b--\r\n", true, {"first", "second"}},
    // The CR LF before a delimiter belongs to the content.
    {"LineEndStays", "--b\r\nA: 1\r\n\r\nline\r\n--b--", true, {"line\r\n"}},
    {"EmptyContent", "--b\r\nA: 1\r\n\r\n--b--", true, {""}},
    {"BinaryContent",
     std::string("--b\r\nA: 1\r\n\r\n\0\xff-\0", 17) + "--b--",
     true,
     {std::string("\0\xff-\0", 4)}},
    {"NoClosingMark", "--b\r\nA: 1\r\n\r\nfirst--b\r\n", false, {}},
    {"NoFinalDelimiter", "--b\r\nA: 1\r\n\r\nfirst", false, {}},
    {"NoLineEndAfterDelimiter", "--bA: 1\r\n\r\nfirst--b--", false, {}},
    {"NoHeaderField", "--b\r\n\r\nfirst--b--", false, {}},
    {"HeaderWithoutColon", "--b\r\nbroken\r\n\r\nfirst--b--", false, {}},
    {"PreambleBeforeFirstDelimiter", "preamble--b\r\nA: 1\r\n\r\nfirst--b--", false, {}},
    {"Empty", "", false, {}},
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, PartsAreCutAtTheDelimiters) {
  const SplitCase& split = GetParam();
  std::vector<ReplyPart> parts;
  ASSERT_EQ(SplitMultipartBody(split.body.data(), split.body.size(), "--b", parts), split.splits);
  if (!split.splits) return;
  std::vector<std::string> contents;
  for (const ReplyPart& part : parts)
    contents.push_back(split.body.substr(part.contentOffset, part.contentLength));
  EXPECT_EQ(contents, split.contents);
}

INSTANTIATE_TEST_SUITE_P(Bodies, SplitTest, ::testing::ValuesIn(kSplits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VersionReplyTest, EachPartKeepsItsOwnHeaderFields) {
  const std::string body =
      "--b\r\nContent-Location: a.torrent\r\nX-Patch-Length: 7\r\n\r\nx--b\r\nOther: y\r\n\r\n--b--";
  std::vector<ReplyPart> parts;
  ASSERT_TRUE(SplitMultipartBody(body.data(), body.size(), "--b", parts));
  ASSERT_EQ(parts.size(), 2u);
  std::string value;
  EXPECT_TRUE(parts[0].header.Find("content-location", value));
  EXPECT_EQ(value, "a.torrent");
  EXPECT_FALSE(parts[1].header.Find("Content-Location", value));
}

struct TypeCase {
  const char* type;
  bool ok;
  const char* delimiter;
};

TEST(VersionReplyTest, TheDelimiterComesFromTheBoundaryParameter) {
  const TypeCase cases[] = {
      {"multipart/mixed; boundary=abc", true, "--abc"},
      {"multipart/mixed; boundary=\"abc\"", true, "--abc"},
      {"multipart/mixed;boundary = \tabc", true, "--abc"},
      {"Multipart/Mixed; Boundary=abc; charset=x", true, "--abc"},
      {"multipart/mixed", false, ""},
      {"multipart/mixed; boundary=", false, ""},
      {"multipart/mixed; boundary=\"abc", false, ""},
      {"multipart/mixed; boundary=\"\"", false, ""},
      {"text/plain; boundary=abc", false, ""},
  };
  for (const TypeCase& type : cases) {
    std::string delimiter;
    EXPECT_EQ(MultipartDelimiter(type.type, delimiter), type.ok) << type.type;
    if (type.ok) EXPECT_EQ(delimiter, type.delimiter) << type.type;
  }
}

TEST(VersionReplyTest, SchemesAndModulesAreNamedAsTheServerWritesThem) {
  EXPECT_EQ(ParseProtocolScheme("yorb.torrent"), 0);
  EXPECT_EQ(ParseProtocolScheme("P101.TORRENT"), 0);
  EXPECT_EQ(ParseProtocolScheme("HTTP"), 1);
  EXPECT_EQ(ParseProtocolScheme("readme.txt"), -1);
  EXPECT_EQ(ParseProtocolScheme("torrent."), -1);
  EXPECT_EQ(ParsePatchModule("ZuDudez"), 0);
  EXPECT_EQ(ParsePatchModule("RTPatch"), 1);
  EXPECT_EQ(ParsePatchModule("VcdPatch"), 2);
  EXPECT_EQ(ParsePatchModule("zududez"), -1);
}

TEST(VersionReplyTest, OnlyPlainFileNamesAreAccepted) {
  for (const char* name : {"P101.torrent", "reply.body", "a..b", ".hidden"})
    EXPECT_TRUE(IsPlainFileName(name)) << name;
  for (const char* name : {"", ".", "..", "../x", "a/b", "/etc/passwd", "a\\b", "C:x", "a\nb"})
    EXPECT_FALSE(IsPlainFileName(name)) << name;
}

}  // namespace Component::Patch::version_reply_test
