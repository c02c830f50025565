#include "Application/Lua/Script/Client/BehaviorLog/BehaviorLogger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace Application::Lua::Script::Client::BehaviorLog::behavior_logger_test {

using Yorb::Misc::Utf8String;

std::string Str(const Utf8String& s) {
  return std::string(s.GetBuffer(), s.GetByteLength());
}

constexpr IndividualIndex kOwner = 0x5FF80001u;
constexpr IndividualIndex kMissingOwner = 0x5FF80009u;

// Names and texts that arrive when the test says so, in any order.
class Services : public LogTextServices {
 public:
  struct TextRequest {
    std::string source;
    std::string sheet;
    std::int32_t row;
    std::unique_ptr<StringListener> listener;
  };
  bool FindTextOwner(IndividualIndex owner, Text& sheetName) override {
    if (owner != kOwner) return false;
    sheetName = "ctl/log";
    return true;
  }
  void RequestName(std::int32_t nameId, std::unique_ptr<NameListener> listener) override {
    names.emplace_back(nameId, std::move(listener));
  }
  void RequestCharacterName(Component::Lua::GameEngine::LuaControlBase*,
                            std::unique_ptr<NameListener> listener) override {
    names.emplace_back(-7, std::move(listener));
  }
  void RequestString(const DisplayNameRecord& source, const Text& sheet, IndividualIndex, std::int32_t row,
                     const TextRequestArguments&, std::unique_ptr<StringListener> listener) override {
    if (auto it = immediate.find(row); it != immediate.end()) {
      listener->OnGetString(Utf8String(it->second.c_str()));
      return;
    }
    texts.push_back({Str(source.name), Str(sheet), row, std::move(listener)});
  }
  // Answers the text request for the row (and forgets it).
  void GiveText(std::int32_t row, const char* text) {
    for (auto it = texts.begin(); it != texts.end(); ++it) {
      if (it->row != row) continue;
      std::unique_ptr<StringListener> listener = std::move(it->listener);
      texts.erase(it);
      listener->OnGetString(Utf8String(text));
      return;
    }
    ADD_FAILURE() << "no text request for row " << row;
  }
  void GiveName(std::int32_t id, const char* name) {
    for (auto it = names.begin(); it != names.end(); ++it) {
      if (it->first != id) continue;
      std::unique_ptr<NameListener> listener = std::move(it->second);
      names.erase(it);
      listener->OnGetName(DisplayNameRecord{DisplayNameRecord::kTextName, Utf8String(name), 0, true});
      return;
    }
    ADD_FAILURE() << "no name request for id " << id;
  }
  std::map<std::int32_t, std::string> immediate;
  std::vector<std::pair<std::int32_t, std::unique_ptr<NameListener>>> names;
  std::vector<TextRequest> texts;
};

class Output : public LogOutput {
 public:
  void Write(std::uint16_t category, const Utf8String& source, const Utf8String& text,
             bool message) override {
    lines.push_back(std::to_string(category) + "|" + Str(source) + "|" + Str(text) + (message ? "|m" : ""));
  }
  std::vector<std::string> lines;
};

class Reporter : public LogTimeoutReporter {
 public:
  void ReportTextMacroTimeout(const Utf8String& sheet, std::int32_t row) override {
    reports.push_back(Str(sheet) + ":" + std::to_string(row));
  }
  std::vector<std::string> reports;
};

class BehaviorLoggerTest : public ::testing::Test {
 protected:
  Services services;
  Output output;
  Reporter reporter;
  std::uint32_t now = 1000;
  std::unique_ptr<BehaviorLogger> logger =
      std::make_unique<BehaviorLogger>(services, output, reporter, [this] { return now; });
};

// The first call's name and text come after the second call's text: the
// lines still leave in call order, each as soon as its head is finished;
// a text that is there at once is written during its call.
TEST_F(BehaviorLoggerTest, LinesLeaveInCallOrderWhateverOrderTheirTextsFinish) {
  logger->LogWithSourceNameId(42, 100, kOwner, 10, {}, false);
  logger->LogWithSourceText(Utf8String("Bob"), 3, kOwner, 11, {}, false);
  logger->LogCharacterRecord(nullptr, 70, kOwner, 12, {});
  ASSERT_EQ(services.texts.size(), 1u) << "the named entry waits for its name before its text";
  services.GiveText(11, "second");
  services.GiveName(-7, "Carl");
  services.GiveText(12, "third");
  logger->Update();
  EXPECT_TRUE(output.lines.empty());
  services.GiveName(42, "Alice");
  ASSERT_EQ(services.texts.size(), 1u);
  EXPECT_EQ(services.texts[0].source, "Alice") << "the source fills the text's source slots";
  EXPECT_EQ(services.texts[0].sheet, "ctl/log");
  services.GiveText(10, "first");
  logger->Update();
  const std::vector<std::string> expected = {"100|Alice|first", "3|Bob|second", "70||third"};
  EXPECT_EQ(output.lines, expected) << "a character record takes no source column";

  services.immediate[20] = "at once";
  logger->LogWithoutSource(9, kOwner, 20, {}, true);
  EXPECT_EQ(output.lines.back(), "9||at once|m");
  EXPECT_EQ(logger->GetPendingCount(), 0u);
}

// Empty texts, missing owners and cleared pools by pool: the message pool
// writes an empty line, the log pool writes nothing.
TEST_F(BehaviorLoggerTest, SuppressedEntriesFollowTheirPool) {
  struct Case {
    const char* name;
    bool message;
    bool missingOwner;
    bool clear;
    const char* text;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"empty text, log pool", false, false, false, "", {}},
      {"empty text, message pool", true, false, false, "", {"5|||m"}},
      {"missing owner, log pool", false, true, false, nullptr, {}},
      {"missing owner, message pool", true, true, false, nullptr, {"5|||m"}},
      {"cleared, log pool", false, false, true, "kept?", {}},
      {"cleared, message pool", true, false, true, "kept?", {"5|||m"}},
      {"plain, message pool", true, false, false, "hi", {"5|Src|hi|m"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    output.lines.clear();
    logger->LogWithSourceText(Utf8String("Src"), 5, c.missingOwner ? kMissingOwner : kOwner, 30, {},
                              c.message);
    if (c.clear) logger->SuppressPending();
    if (c.text != nullptr) services.GiveText(30, c.text);
    logger->Update();
    EXPECT_EQ(output.lines, c.expected);
    EXPECT_EQ(logger->GetPendingCount(), 0u);
  }
}

// A text that never comes: reported once after 30 seconds (not at 30), the
// entry then leaves empty and the entries behind it follow; the late text
// and later updates change nothing.
TEST_F(BehaviorLoggerTest, ATextThatNeverComesIsReportedOnceAndPassed) {
  logger->LogWithSourceText(Utf8String("Src"), 5, kOwner, 40, {}, true);
  logger->LogWithSourceText(Utf8String("Src"), 6, kOwner, 41, {}, false);
  services.GiveText(41, "behind");
  now += BehaviorLogger::kTimeoutSeconds;
  logger->Update();
  EXPECT_TRUE(reporter.reports.empty());
  EXPECT_TRUE(output.lines.empty());
  now += 1;
  logger->Update();
  logger->Update();
  EXPECT_EQ(reporter.reports, std::vector<std::string>{"ctl/log:40"});
  const std::vector<std::string> expected = {"5|||m", "6|Src|behind"};
  EXPECT_EQ(output.lines, expected);
  services.GiveText(40, "too late");
  logger->Update();
  EXPECT_EQ(output.lines.size(), 2u);

  // A clock set backwards counts as elapsed; an unresolved name reports an
  // empty sheet.
  logger->LogWithSourceNameId(8, 7, kOwner, 42, {}, false);
  now -= 100;
  logger->Update();
  EXPECT_EQ(reporter.reports.back(), ":42");
  EXPECT_EQ(logger->GetPendingCount(), 0u);
  services.GiveName(8, "late");  // finds its entry gone
  EXPECT_TRUE(services.texts.empty());
}

// Names and texts still held by the services after the logger is gone find
// nothing to write to (run under the address sanitizer).
TEST_F(BehaviorLoggerTest, LateDeliveriesAfterTheLoggerIsGoneDoNothing) {
  logger->LogWithSourceNameId(1, 5, kOwner, 50, {}, false);
  logger->LogWithSourceText(Utf8String("S"), 5, kOwner, 51, {}, false);
  logger.reset();
  services.GiveName(1, "gone");
  services.GiveText(51, "gone");
  EXPECT_TRUE(output.lines.empty());
  EXPECT_TRUE(services.texts.empty());
}

// Text listeners live in slots that are used again once the services
// delete them: a slot reused for a new line writes only that line, a
// listener kept past its line's time-out or past the logger changes
// nothing, and a new logger is not reached by an old logger's listeners
// (run under the address sanitizer, which sees freed slots).
TEST_F(BehaviorLoggerTest, ReusedListenerSlotsReachOnlyTheirOwnLine) {
  logger->LogWithSourceText(Utf8String("A"), 1, kOwner, 80, {}, false);
  services.GiveText(80, "first");  // its listener is deleted, the slot free
  logger->LogWithSourceText(Utf8String("B"), 2, kOwner, 81, {}, false);
  logger->LogWithSourceText(Utf8String("C"), 3, kOwner, 82, {}, false);
  services.GiveText(82, "third");
  services.GiveText(81, "second");
  logger->Update();
  std::vector<std::string> expected = {"1|A|first", "2|B|second", "3|C|third"};
  EXPECT_EQ(output.lines, expected);

  // Kept past the time-out: the late text finds its line gone, the line
  // behind it is written once.
  logger->LogWithSourceText(Utf8String("D"), 4, kOwner, 83, {}, false);
  logger->LogWithSourceText(Utf8String("E"), 5, kOwner, 84, {}, false);
  services.GiveText(84, "fifth");
  now += BehaviorLogger::kTimeoutSeconds + 1;
  logger->Update();
  services.GiveText(83, "too late");
  logger->Update();
  expected.push_back("5|E|fifth");
  EXPECT_EQ(output.lines, expected);

  // An old logger's listener, answered while a new logger waits on a line
  // of the same number.
  logger->LogWithSourceText(Utf8String("F"), 6, kOwner, 85, {}, false);
  logger = std::make_unique<BehaviorLogger>(services, output, reporter, [this] { return now; });
  for (std::int32_t row = 0; row < 6; ++row) logger->LogWithoutSource(7, kOwner, 90 + row, {}, false);
  services.GiveText(85, "old logger");
  for (std::int32_t row = 5; row >= 0; --row) services.GiveText(90 + row, std::to_string(row).c_str());
  logger->Update();
  for (std::int32_t row = 0; row < 6; ++row) expected.push_back("7||" + std::to_string(row));
  EXPECT_EQ(output.lines, expected);
  EXPECT_EQ(logger->GetPendingCount(), 0u);
}

// Many lines over several chunks of listener slots and text room, texts
// finishing in a shuffled order, some empty, some longer than a chunk:
// each written line is its own text, in call order.
TEST_F(BehaviorLoggerTest, ManyShuffledTextsAreWrittenInCallOrderWithTheirOwnText) {
  constexpr std::int32_t kLines = 3000;
  std::vector<std::string> texts(kLines);
  for (std::int32_t i = 0; i < kLines; ++i) {
    if (i % 97 == 5)
      texts[i] = "";
    else if (i % 401 == 7)
      texts[i] = std::string(20000 + i, static_cast<char>('a' + i % 26));
    else
      texts[i] = "line " + std::to_string(i);
    logger->LogWithSourceText(Utf8String("S"), 1, kOwner, 1000 + i, {}, false);
  }
  std::vector<std::int32_t> order(kLines);
  for (std::int32_t i = 0; i < kLines; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(11));
  for (std::int32_t i : order) {
    services.GiveText(1000 + i, texts[i].c_str());
    logger->Update();
  }
  std::vector<std::string> expected;
  for (const std::string& text : texts) {
    if (!text.empty()) expected.push_back("1|S|" + text);
  }
  EXPECT_EQ(output.lines, expected);
  EXPECT_EQ(logger->GetPendingCount(), 0u);
}

// A filter that logs again while a line is written: the new line follows
// the one being written, and the lines still queued behind it keep their
// place before it.
TEST_F(BehaviorLoggerTest, ALineLoggedWhileWritingGoesBehindTheQueue) {
  class Reentrant : public LogOutput {
   public:
    void Write(std::uint16_t category, const Utf8String& source, const Utf8String& text,
               bool message) override {
      inner.Write(category, source, text, message);
      if (logger != nullptr && category == 1) logger->LogWithoutSource(3, kOwner, 61, {}, false);
    }
    Output inner;
    BehaviorLogger* logger = nullptr;
  } output;
  services.immediate[61] = "echo";
  BehaviorLogger reentrant(services, output, reporter, [this] { return now; });
  output.logger = &reentrant;
  reentrant.LogWithoutSource(1, kOwner, 60, {}, false);
  reentrant.LogWithoutSource(2, kOwner, 62, {}, false);
  services.GiveText(62, "second");
  services.GiveText(60, "first");
  reentrant.Update();
  const std::vector<std::string> expected = {"1||first", "2||second", "3||echo"};
  EXPECT_EQ(output.inner.lines, expected);
  EXPECT_EQ(reentrant.GetPendingCount(), 0u);
}

}  // namespace Application::Lua::Script::Client::BehaviorLog::behavior_logger_test
