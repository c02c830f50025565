// The slash-command parser against a small command sheet: the name columns
// of each language, the target sheets' kept rows and the argument split.

#include "Application/Misc/ShellCommandModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Application/Misc/ShellTokens.h"

namespace Application::Misc::shell_command_module_test {
namespace {

using Text = Yorb::Misc::Utf8String;

struct FakeRow {
  std::int32_t id;
  std::uint8_t targetKind;
  std::uint8_t argCount;
  std::map<std::uint8_t, std::string> names;
};

class FakeKeeper : public ShellTargetKeeper {
 public:
  explicit FakeKeeper(const std::map<std::int32_t, std::string>* names) : names_(names) {}
  bool Keep(std::int32_t rowId) override { return kept_.insert(rowId).second; }
  bool Release(std::int32_t rowId) override { return kept_.erase(rowId) > 0; }
  void ReleaseAll() override { kept_.clear(); }
  void Update() override { ++updates; }
  std::optional<std::int32_t> FindKept(std::string_view text) override {
    for (std::int32_t id : kept_) {
      const auto found = names_->find(id);
      if (found != names_->end() && found->second == text) return id;
    }
    return std::nullopt;
  }
  int updates = 0;

 private:
  const std::map<std::int32_t, std::string>* names_;
  std::set<std::int32_t> kept_;
};

class FakeSheets : public ShellCommandSheets {
 public:
  std::optional<ShellCommandRow> FindCommandRow(std::uint8_t column, std::string_view name) override {
    for (const FakeRow& row : rows) {
      const auto found = row.names.find(column);
      if (found != row.names.end() && found->second == name)
        return ShellCommandRow{row.id, row.targetKind, row.argCount};
    }
    return std::nullopt;
  }
  std::unique_ptr<ShellTargetKeeper> CreateKeeper(std::int32_t targetKind) override {
    if (targetKind != 1 || !commandSheetThere) return nullptr;
    return std::make_unique<FakeKeeper>(&targets);
  }

  bool commandSheetThere = true;
  std::vector<FakeRow> rows{
      {100, 0, 1, {{2, "/say"}, {3, "/iu"}, {5, "/speak"}, {6, "/talk"}}},
      {101, 1, 0, {{2, "/use"}, {7, "/benutzen"}}},
      {102, 0, 3, {{2, "/multi"}}},
      {103, 7, 0, {{2, "/odd"}}},
  };
  std::map<std::int32_t, std::string> targets{{5, "Potion"}, {6, "Ether Big"}, {9, "Potion"}};
};

TEST(ShellTokens, QuotesJoinWordsAndALeadingTokenEndsAtEitherDelimiter) {
  struct Case {
    const char* name;
    const char* line;
    std::vector<std::string> tokens;
  };
  const Case cases[] = {
      {"plain words", "/say hello there", {"/say", "hello", "there"}},
      {"quoted words", "/use \"Ether Big\" now", {"/use", "Ether Big", "now"}},
      {"many spaces", "/a   b", {"/a", "b"}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Text> tokens;
    SplitShellLine(Text(c.line), tokens);
    std::vector<std::string> got;
    for (const Text& t : tokens) got.emplace_back(t.GetBuffer());
    EXPECT_EQ(c.tokens, got);
  }
}

// The shell's tokenizer walks bytes where it can; the general splitter over
// the same two delimiters is its reference, malformed and multi-byte text
// included (a lead byte claims its continuation bytes, even a space).
// The general splitter's tokens and the ASCII answer against the byte walk.
void ExpectSameAsGeneralSplitter(const std::string& bytes) {
  SCOPED_TRACE(bytes);
  const Text line(bytes.data(), static_cast<int>(bytes.size()));
  std::vector<Text> expected;
  Text::Split(line, Text("\" "), expected);
  std::vector<Text> got;
  SplitShellLine(line, got);
  ASSERT_EQ(expected.size(), got.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(std::string(expected[i].GetBuffer(), expected[i].GetByteLength()),
              std::string(got[i].GetBuffer(), got[i].GetByteLength()))
        << i;
  EXPECT_EQ(
      std::none_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }),
      IsAsciiLine(line));
}

// The walk reads eight bytes at a time and the last part of a line as the
// eight bytes ending it: lines of every length up to a few words, with the
// delimiters and a multi-byte character anywhere in them.
TEST(ShellTokens, WordWalkMatchesTheGeneralSplitterAtEveryLengthAndPlace) {
  const char alphabet[] = {'a', 'b', ' ', '"', '\xC3', '\xA9'};
  std::mt19937 random(29);
  for (int n = 0; n < 3000; ++n) {
    const std::size_t length = static_cast<std::size_t>(n % 40);
    std::string bytes;
    // Most lines ASCII, so the word walk, not the character walk, runs.
    const std::size_t kinds = n % 3 == 0 ? 6 : 4;
    for (std::size_t i = 0; i < length; ++i) bytes += alphabet[random() % kinds];
    ExpectSameAsGeneralSplitter(bytes);
    if (HasFailure()) return;
  }
}

TEST(ShellTokens, MatchesTheGeneralSplitterOnAnyText) {
  const char* const lines[] = {
      "/say hello there",
      "  /say  \"a b\" c",
      "\"/quoted\" first",
      "/use \"Ether Big",
      "trailing \"",
      "/tell \xC3\xA9l\xC3\xA8ve \"caf\xC3\xA9 au lait\" fin",
      "/x \xE3 b \"c\xE3\" d",
      "/cut \xF0\x9F",
      "\"\"  \"\"",
      "plain chat line 42",
      "a",
      " ",
  };
  const Text delimiters("\" ");
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    std::vector<Text> expected;
    Text::Split(Text(line), delimiters, expected);
    std::vector<Text> got;
    SplitShellLine(Text(line), got);
    ASSERT_EQ(expected.size(), got.size());
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_EQ(std::string(expected[i].GetBuffer(), expected[i].GetByteLength()),
                std::string(got[i].GetBuffer(), got[i].GetByteLength()))
          << i;
    const std::string bytes(line);
    EXPECT_EQ(std::none_of(bytes.begin(), bytes.end(),
                           [](char c) { return static_cast<unsigned char>(c) >= 0x80; }),
              IsAsciiLine(Text(line)));
  }
}

class ShellCommandModuleTest : public ::testing::Test {
 protected:
  FakeSheets sheets_;
  ShellCommandModule module_{sheets_, 1};
};

TEST_F(ShellCommandModuleTest, ParseTable) {
  module_.Update();
  ASSERT_TRUE(module_.HasKeeper(1));
  EXPECT_FALSE(module_.HasKeeper(2)) << "its sheet is not there";
  ASSERT_TRUE(module_.KeepRow(Text("xtx/command"), 6));
  ASSERT_TRUE(module_.KeepRow(Text("xtx/command"), 9));
  EXPECT_FALSE(module_.KeepRow(Text("xtx/command"), 9)) << "kept already";
  EXPECT_FALSE(module_.KeepRow(Text("xtx/itemName"), 1)) << "no keeper yet";
  EXPECT_FALSE(module_.KeepRow(Text("xtx/other"), 1));

  struct Case {
    const char* name;
    const char* line;
    std::int32_t result;
    std::int32_t commandId;
    std::int32_t targetId;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"no slash", "hello there", 0, -1, 99, {}},
      {"empty line", "", 0, -1, 99, {}},
      {"unknown name", "/nothing at all", 0, -1, 99, {}},
      {"another language's name", "/benutzen Potion", 0, -1, 99, {}},
      {"common name, one argument of three words", "/say one two  three", 1, 100, -1, {"one two  three"}},
      {"this language's second name", "/talk hi", 1, 100, -1, {"hi"}},
      {"the command alone names no target", "/say", 1, 100, -1, {}},
      // The rest of the line from its first character that the token holds:
      // the space after the command is one of them.
      {"a target kept", "/use \"Ether Big\"", 2, 101, 6, {" \"Ether Big\""}},
      {"the first kept row of the name", "/use Potion", 2, 101, 9, {"Potion"}},
      {"a target not kept", "/use Elixir", 2, 101, -2, {"Elixir"}},
      {"a target kind alone", "/use", 2, 101, -1, {}},
      {"a kind without keeper", "/odd x", 2, 103, -2, {"x"}},
      {"three arguments from five words", "/multi a b c d e", 1, 102, -1, {"a", "b", "c d e"}},
      {"fewer words than arguments", "/multi a", 1, 102, -1, {"a"}},
      // Positions count characters: the two-byte one is one of them.
      {"a two-byte character", "/say h\xC3\xA9 there", 1, 100, -1, {"h\xC3\xA9 there"}},
      // The rest starts at the first character of its token's set from the
      // characters counted so far: counted as bytes it would start later.
      {"two-byte characters before the rest",
       "/multi \xC3\xA9 \xC3\xA8 \xC3\xA8 \xC3\xA9",
       1,
       102,
       -1,
       {"\xC3\xA9", "\xC3\xA8", "\xC3\xA8 \xC3\xA8 \xC3\xA9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::int32_t commandId = 42;
    std::int32_t targetId = 99;
    std::vector<Text> arguments;
    EXPECT_EQ(c.result, module_.Parse(Text(c.line), commandId, targetId, arguments));
    EXPECT_EQ(c.commandId, commandId);
    EXPECT_EQ(c.targetId, targetId);
    std::vector<std::string> got;
    for (const Text& t : arguments) got.emplace_back(t.GetBuffer());
    EXPECT_EQ(c.arguments, got);
  }
}

TEST_F(ShellCommandModuleTest, LanguagesChooseTheirNameColumnsAndKeepersUpdateEveryTick) {
  const struct {
    std::int32_t language;
    std::array<std::uint8_t, 2> columns;
  } cases[] = {{0, {3, 4}},  {1, {5, 6}},  {-1, {5, 6}}, {2, {7, 8}},
               {3, {9, 10}}, {4, {9, 10}}, {-5, {9, 10}}};
  for (const auto& c : cases) {
    module_.SetLanguage(c.language);
    EXPECT_EQ(c.columns, module_.GetNameColumns()) << c.language;
  }
  module_.SetLanguage(0);
  std::int32_t kind = -1;
  std::int32_t count = -1;
  EXPECT_EQ(100, module_.FindCommand(Text("/iu"), kind, count));
  EXPECT_EQ(-1, module_.FindCommand(Text("/talk"), kind, count));
  const std::int32_t german = 2;
  module_.OnLanguageChanged(nullptr, &german);
  EXPECT_EQ(101, module_.FindCommand(Text("/benutzen"), kind, count));
  EXPECT_EQ(1, kind);
  EXPECT_EQ(0, count);

  EXPECT_EQ(ShellCommandModule::kTargetNotFound, module_.FindTarget(Text("Potion"), 1)) << "no keeper yet";
  module_.Update();
  module_.Update();
  EXPECT_TRUE(module_.KeepRow(Text("xtx/command"), 5));
  EXPECT_EQ(5, module_.FindTarget(Text("Potion"), 1));
  EXPECT_EQ(ShellCommandModule::kNoTarget, module_.FindTarget(Text("Potion"), 0));
  EXPECT_TRUE(module_.ReleaseRow(Text("xtx/command"), 5));
  EXPECT_FALSE(module_.ReleaseRow(Text("xtx/itemName"), 5));
  EXPECT_EQ(ShellCommandModule::kTargetNotFound, module_.FindTarget(Text("Potion"), 1));
  module_.KeepRow(Text("xtx/command"), 5);
  module_.ReleaseAllRows(Text("xtx/command"));
  EXPECT_EQ(ShellCommandModule::kTargetNotFound, module_.FindTarget(Text("Potion"), 1));
}

}  // namespace
}  // namespace Application::Misc::shell_command_module_test
