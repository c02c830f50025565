#include "yorb/Misc/StringFunctions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "yorb/Misc/Utf8StringBasicStream.h"

using namespace Yorb::Misc;

namespace {

std::vector<std::string> Texts(const std::vector<Utf8String>& fields) {
  std::vector<std::string> out;
  for (const auto& f : fields) out.emplace_back(f.GetBuffer(), f.GetByteLength());
  return out;
}

TEST(Split, StringFieldsAndQuoted) {
  std::vector<Utf8String> fields;
  EXPECT_EQ(SplitString(Utf8String(",a,,b,"), Utf8String(","), fields), 2);
  EXPECT_EQ(Texts(fields), (std::vector<std::string>{"a", "b"}));

  fields.clear();
  EXPECT_EQ(SplitFields(Utf8String(",a,,b,"), Utf8String(","), fields), -1);
  EXPECT_EQ(Texts(fields), (std::vector<std::string>{"", "a", "b", ""}));

  fields.clear();
  SplitFields(Utf8String("name,\tvalue"), Utf8String(",\t"), fields);
  EXPECT_EQ(Texts(fields), (std::vector<std::string>{"name", "value"}));

  fields.clear();
  EXPECT_EQ(SplitFields(Utf8String(""), Utf8String(","), fields), 0);
  EXPECT_TRUE(fields.empty());

  fields.clear();
  SplitQuoted(Utf8String("run \"two words\" last"), Utf8String(" \""), fields);
  EXPECT_EQ(Texts(fields), (std::vector<std::string>{"run", "two words", "last"}));

  fields.clear();
  Utf8String::Split(Utf8String("a\xC3\xA9"
                               "b|c"),
                    Utf8String("\xC3\xA9|"), fields);
  EXPECT_EQ(Texts(fields), (std::vector<std::string>{"a", "b|c"}));
  EXPECT_EQ(Texts(SplitString(Utf8String("x y"), Utf8String(" "))), (std::vector<std::string>{"x", "y"}));
}

TEST(Collation, AccentsOrderedOrFolded) {
  const Utf8String elanAccent("\xC3\x89lan");
  EXPECT_EQ(CompareCollatedStrings(elanAccent, Utf8String("elan"), true), 0);
  EXPECT_EQ(CompareCollatedStrings(elanAccent, Utf8String("Elan"), false), -1);
  EXPECT_EQ(CompareCollatedStrings(elanAccent, Utf8String("Alan"), false), 1);
  EXPECT_EQ(CompareCollated("abc", "ABC", false), 0);
  EXPECT_EQ(CompareCollated("ab", "abc", false), -1);
  EXPECT_EQ(CompareCollated("abc", "ab", true), 1);
  EXPECT_EQ(CompareCollated("\xC3\xA7", "d", true), -1);    // ç folds onto c
  EXPECT_EQ(CompareCollated("\xE2\x82", "\xE2", true), 1);  // cut-off sequence stays in bounds
  EXPECT_EQ(CompareCollated("\x80", "\x80", false), 0);
}

TEST(Paths, Parts) {
  struct Case {
    const char* path;
    const char *file, *base, *ext, *dir, *dirSep;
  };
  const Case cases[] = {
      {"data/model.bin", "model.bin", "model", "bin", "data", "data/"},
      {"c:\\x\\y.tar.gz", "y.tar.gz", "y.tar", "gz", "c:\\x", "c:\\x\\"},
      {"bare", "bare", "bare", "", "bare", "bare"},
      {"dir.d/file", "file", "file", "d/file", "dir.d", "dir.d/"},
  };
  for (const Case& c : cases) {
    const Utf8String p(c.path);
    EXPECT_TRUE(GetFileName(p).Equals(c.file)) << c.path;
    EXPECT_TRUE(GetBaseName(p).Equals(c.base)) << c.path;
    EXPECT_TRUE(GetExtension(p).Equals(c.ext)) << c.path;
    EXPECT_TRUE(GetDirectory(p).Equals(c.dir)) << c.path;
    EXPECT_TRUE(GetDirectoryWithSeparator(p).Equals(c.dirSep)) << c.path;
  }
  Utf8String p("data/model.bin");
  ReplaceExtension(p, Utf8String(".win32"));
  EXPECT_TRUE(p.Equals("data/model.win32"));
  Utf8String q("noext");
  ReplaceExtension(q, Utf8String(".txt"));
  EXPECT_TRUE(q.Equals("noext.txt"));
  Utf8String d("a/b/");
  RemoveTrailingSeparator(d);
  EXPECT_TRUE(d.Equals("a/b"));
  RemoveTrailingSeparator(d);
  EXPECT_TRUE(d.Equals("a/b"));
  Utf8String n("a/b\\c");
  NormalizeBackslashes(n);
  EXPECT_TRUE(n.Equals("a\\b\\c"));
  NormalizeSeparators(n, '/');
  EXPECT_TRUE(n.Equals("a/b/c"));
  NormalizeSeparators(n, ':');
  EXPECT_TRUE(n.Equals("a/b/c"));
}

TEST(Utf8StringStream, CollectsTextInOrder) {
  Utf8StringBasicStream stream;
  const std::string text(200, 'k');
  stream << text;
  stream.GetStreamBuf()->Flush();
  EXPECT_EQ(stream.GetStreamBuf()->GetTarget().GetByteLength(), 200u);

  Utf8StringStream exact;
  exact << std::string(64, 'x');
  exact.GetStreamBuf()->Flush();
  exact.GetStreamBuf()->Flush();
  EXPECT_EQ(exact.GetStreamBuf()->GetTarget().GetByteLength(), 64u);

  Utf8StringStream mixed;
  mixed << 42 << ' ';
  mixed.Append("direct");
  mixed << u"\u00E9" << -7;
  mixed.flush();
  EXPECT_TRUE(mixed.GetString().Equals("42 direct\xC3\xA9-7"));
}

// Byte strings go to the target directly after a flush, so numbers written
// before them through the put area stay in front of them.
TEST(Utf8StringStream, ByteStringsFlushFirst) {
  Utf8StringStream stream;
  const std::uint32_t five = 5;
  const std::int32_t six = 6;
  stream << five << "a" << six;
  EXPECT_TRUE(stream.GetString().Equals("5a6"));

  Utf8StringStream empty;
  empty << 7;
  empty << "";
  EXPECT_TRUE(empty.GetStreamBuf()->GetTarget().Equals("7")) << "an empty string still flushes";

  Utf8StringStream wide;
  wide << u"\U0001F600";
  EXPECT_TRUE(wide.GetString().Equals("\xF0\x9F\x98\x80"));
  const std::uint64_t big = 0x8000000000000000ull;
  wide << big;
  EXPECT_TRUE(
      wide.GetString().Equals("\xF0\x9F\x98\x80"
                              "9223372036854775808"));
}

}  // namespace
