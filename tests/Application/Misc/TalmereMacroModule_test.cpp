// The macro module's chunk stream: its records, its round trip through a
// user file, and the parse of damaged streams.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Misc/TalmereMacroModule.h"
#include "UserFileSupport.h"
#include "yorb/Crypt/SimpleString.h"

namespace UserFileTest = Application::Misc::UserFileTest;

namespace {

using Application::Misc::TalmereMacroModule;
using Yorb::Misc::Utf8String;

constexpr std::uint32_t kCharacter = 111;

// One record: tag, 16-bit little-endian length, data.
std::string Record(char tag, const std::string& data) {
  std::string out(1, tag);
  out.push_back(static_cast<char>(data.size() & 0xFF));
  out.push_back(static_cast<char>(data.size() >> 8));
  return out + data;
}

std::string Text(const std::string& text) {
  return text + std::string(1, '\0');
}

// A stream written by hand: macro k has title "m<k>", icon k and its first
// line "line <k>", the other lines empty.
std::string HandStream(int macros = TalmereMacroModule::kMacroCount) {
  std::string out;
  for (int k = 0; k < macros; ++k) {
    out += Record('T', Text("m" + std::to_string(k)));
    char icon[16];
    std::snprintf(icon, sizeof icon, "%07X", static_cast<unsigned>(k));
    out += Record('I', Text(icon));
    out += Record('L', Text("line " + std::to_string(k)));
    for (int l = 1; l < 10; ++l) out += Record('L', Text(""));
  }
  return out;
}

std::string Bytes(const std::vector<std::uint8_t>& v) {
  return std::string(v.begin(), v.end());
}

class MacroModuleTest : public ::testing::Test {
 protected:
  MacroModuleTest() : macros_(&files_.Module()) { macros_.SetCharacterId(kCharacter); }

  bool ParseText(const std::string& stream) {
    return macros_.Parse(reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size());
  }

  UserFileTest::UserRoot root_;
  UserFileTest::Files files_;
  TalmereMacroModule macros_;
};

TEST_F(MacroModuleTest, TheStreamOfFreshMacrosIsTitleIconAndTenLinesEach) {
  macros_.GetMacro(0, 0).icon = 0x1A2;
  macros_.GetMacro(0, 0).title = Utf8String("Greet");
  macros_.GetMacro(0, 0).lines[0] = Utf8String("/wave");
  const std::string stream = Bytes(macros_.BuildStream());
  std::string expected =
      Record('T', Text("Greet")) + Record('I', Text("00001A2")) + Record('L', Text("/wave"));
  for (int l = 1; l < 10; ++l) expected += Record('L', Text(""));
  for (int k = 1; k < 100; ++k) {
    expected += Record('T', Text("")) + Record('I', Text("0000000"));
    for (int l = 0; l < 10; ++l) expected += Record('L', Text(""));
  }
  EXPECT_EQ(stream, expected);
}

TEST_F(MacroModuleTest, ParseReadsAHandWrittenStream) {
  ASSERT_TRUE(ParseText(HandStream()));
  EXPECT_STREQ(macros_.GetMacro(4, 19).title.GetBuffer(), "m99");
  EXPECT_EQ(macros_.GetMacro(4, 19).icon, 99);
  EXPECT_EQ(macros_.GetMacro(2, 3).icon, 43);
  EXPECT_STREQ(macros_.GetMacro(2, 3).lines[0].GetBuffer(), "line 43");
  EXPECT_STREQ(macros_.GetMacro(2, 3).lines[9].GetBuffer(), "");
}

TEST_F(MacroModuleTest, LongTextsAreCutOnLoad) {
  std::string stream = Record('T', Text(std::string(25, 't'))) + Record('I', Text("0000001")) +
                       Record('L', Text(std::string(120, 'l')));
  stream += HandStream().substr(HandStream(1).size());
  ASSERT_TRUE(ParseText(stream));
  EXPECT_EQ(macros_.GetMacro(0, 0).title.GetLength(), 20);
  EXPECT_EQ(macros_.GetMacro(0, 0).lines[0].GetLength(), 100);
  EXPECT_STREQ(macros_.GetMacro(0, 0).lines[1].GetBuffer(), "") << "missing L records leave lines empty";
}

TEST_F(MacroModuleTest, MissingOrMisplacedRecordsFailTheParse) {
  struct Case {
    const char* name;
    std::string stream;
    bool parses;
  };
  const std::string full = HandStream();
  const std::string one = HandStream(1);
  const std::vector<Case> cases = {
      {"complete", full, true},
      {"empty", "", false},
      {"the last macro missing", HandStream(99), false},
      {"icon before title", Record('I', Text("0000000")) + Record('T', Text("x")) + full.substr(one.size()),
       false},
      {"title without icon", Record('T', Text("x")) + Record('L', Text("y")) + full.substr(one.size()),
       false},
      {"a record running past the end", full + "T\xFF\x7F", true},
      {"cut in the middle of a record", full.substr(0, full.size() - 3), true},
      {"the last macro's lines missing", full.substr(0, full.size() - 9 * 4 - 11), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseText(c.stream), c.parses);
  }
  // The last macro keeps one line: the record that ends the stream is not
  // read again for the lines after it.
  ASSERT_TRUE(ParseText(full.substr(0, full.size() - 9 * 4)));
  EXPECT_STREQ(macros_.GetMacro(4, 19).lines[0].GetBuffer(), "line 99");
  EXPECT_STREQ(macros_.GetMacro(4, 19).lines[1].GetBuffer(), "");
}

TEST_F(MacroModuleTest, SaveAndLoadRoundTripThroughTheUserFile) {
  for (int page = 0; page < 5; ++page) {
    for (int index = 0; index < 20; ++index) {
      auto& macro = macros_.GetMacro(page, index);
      macro.icon = page * 1000 + index;
      macro.title = Utf8String::Format("T%d.%d \xC3\xA9", page, index);
      for (int l = 0; l < 10; ++l) macro.lines[l] = Utf8String::Format("/say %d %d %d", page, index, l);
    }
  }
  const std::string stream = Bytes(macros_.BuildStream());
  EXPECT_TRUE(macros_.Save(false)) << "not dirty: nothing is written";
  files_.Pump();
  EXPECT_TRUE(root_.Read(kCharacter, "mcr0").empty());
  ASSERT_TRUE(macros_.Save(true));
  files_.Pump();
  EXPECT_EQ(root_.Read(kCharacter, "mcr0"), UserFileTest::Scramble(stream));

  TalmereMacroModule loaded(&files_.Module());
  loaded.SetCharacterId(kCharacter);
  loaded.SetDirty(true);
  ASSERT_TRUE(loaded.Load(0));
  files_.Pump();
  EXPECT_TRUE(loaded.IsLoaded());
  EXPECT_FALSE(loaded.IsDirty());
  EXPECT_EQ(Bytes(loaded.BuildStream()), stream);
  EXPECT_STREQ(loaded.GetMacro(3, 7).lines[9].GetBuffer(), "/say 3 7 9");
  EXPECT_EQ(loaded.GetMacro(3, 7).icon, 3007);
}

TEST_F(MacroModuleTest, ADamagedFileResetsAndAMissingOneKeepsTheMacros) {
  macros_.GetMacro(1, 1).title = Utf8String("kept");
  ASSERT_TRUE(macros_.Load(3));  // no such file
  files_.Pump();
  EXPECT_TRUE(macros_.IsLoaded());
  EXPECT_EQ(macros_.GetFileNumber(), 3);
  EXPECT_STREQ(macros_.GetMacro(1, 1).title.GetBuffer(), "kept");

  root_.Write(kCharacter, "mcr1", UserFileTest::Scramble(HandStream(10)));
  ASSERT_TRUE(macros_.Load(1));
  files_.Pump();
  EXPECT_STREQ(macros_.GetMacro(1, 1).title.GetBuffer(), "");
  EXPECT_EQ(macros_.GetFileNumber(), 1);

  root_.Write(kCharacter, "mcr2", HandStream());  // not scrambled
  macros_.GetMacro(0, 0).title = Utf8String("x");
  ASSERT_TRUE(macros_.Load(2));
  files_.Pump();
  EXPECT_STREQ(macros_.GetMacro(0, 0).title.GetBuffer(), "");
}

}  // namespace
