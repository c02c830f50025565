// The program's four string tables, embedded as the build embeds them, decode
// to the texts of the project's text tables.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Application/Shell/Main.h"
#include "TestFolder.h"
#include "platform/Shell/Module.h"
#include "tools/StringTable/StringTableData.h"
#include "yorb/StringTable/PexStringTable.h"

namespace ApplicationTest = Application::ApplicationTest;

namespace Application::Main {
namespace {

using ApplicationTest::TestFolder;

std::map<int, std::u16string> SourceTexts(const char* file) {
  std::vector<StringTable::StringTableEntry> entries;
  std::string error;
  EXPECT_TRUE(StringTable::ParseStringTableText(TestFolder::Read(std::string(STRING_TABLE_DIR) + "/" + file),
                                                &entries, &error))
      << error;
  std::map<int, std::u16string> texts;
  for (const auto& entry : entries) texts[entry.id] = entry.text;
  return texts;
}

class StringTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Yorb::StringTable::SetStringTableSource(Platform::GetModuleHandleA(nullptr), Main::kStringTableIds);
  }
};

TEST_F(StringTablesTest, EachLanguageDecodesToItsTextTable) {
  const char* const files[4] = {"japanese.txt", "english.txt", "german.txt", "french.txt"};
  for (int language = 0; language < 4; ++language) {
    SCOPED_TRACE(files[language]);
    ASSERT_TRUE(Yorb::StringTable::LoadStringTable(language));
    std::map<int, std::u16string> expected = SourceTexts(files[language]);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Yorb::StringTable::ProgramStringTable().Count(), expected.size());
    for (const auto& [id, text] : expected) EXPECT_EQ(Yorb::StringTable::GetStringTableText(id), text) << id;
  }
}

TEST_F(StringTablesTest, ALaterLoadReplacesTheWholeTable) {
  ASSERT_TRUE(Yorb::StringTable::LoadStringTable(1));
  EXPECT_EQ(std::u16string(Yorb::StringTable::GetStringTableText(127)), u"Data corrupted.");
  ASSERT_TRUE(Yorb::StringTable::LoadStringTable(2));
  EXPECT_EQ(std::u16string(Yorb::StringTable::GetStringTableText(127)), u"Die Daten sind defekt. ");
  EXPECT_EQ(std::u16string(Yorb::StringTable::GetStringTableText(126)), u"Auswertung: ");
  EXPECT_EQ(std::u16string(Yorb::StringTable::GetStringTableText(99)), u"");
  EXPECT_EQ(std::u16string(Yorb::StringTable::GetStringTableText(134)), u"");
}

TEST_F(StringTablesTest, LanguageOutsideTheTableLoadsNothing) {
  EXPECT_FALSE(Yorb::StringTable::LoadStringTable(4));
  EXPECT_FALSE(Yorb::StringTable::LoadStringTable(-1));
  EXPECT_EQ(std::u16string(Yorb::StringTable::GetStringTableText(100)), u"");
}

}  // namespace
}  // namespace Application::Main
