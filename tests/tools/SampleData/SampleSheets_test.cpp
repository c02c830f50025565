// The sample data's main sheet list read by the program's data-sheet module
// over the resource module, in each of the four languages: the list stops
// loading (every listed sheet's enable file came in), and the rows the
// error dialogs and the interface texts read are there with the language's
// text.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Component/source/Excel/ExcelEntry.h"
#include "Component/source/Excel/ExcelModule.h"
#include "Component/source/Excel/ExcelSheet.h"
#include "tests/support/ResourceTestFiles.h"
#include "tools/SampleData/SampleSheets.h"
#include "yorb/Misc/Utf8String.h"

namespace SampleData {
namespace {

constexpr int kPumpRounds = 50;

// The text of a row's column once the module has read it; empty when the
// row does not come within the bounded pumps.
std::string CellText(Component::Excel::ExcelModule& sheets, ResourceTest::Files& io, const char* sheetName,
                     std::uint32_t id, std::uint32_t column, std::int32_t* kind = nullptr) {
  Component::Excel::ExcelSheet* sheet = sheets.GetSheet(Yorb::Misc::Utf8String(sheetName));
  if (sheet == nullptr) return "(no sheet)";
  Component::Excel::ExcelHandle* handle = sheet->GetEntry(id);
  if (handle == nullptr) return "(no row)";
  std::string text = "(not loaded)";
  for (int round = 0; round < kPumpRounds; ++round) {
    const Component::Excel::ExcelEntry* entry = handle->GetValue();
    if (entry != nullptr && entry->IsLoaded()) {
      text = entry->GetText(column).ToStdString();
      if (kind != nullptr) *kind = entry->GetInt(0) & 0xFF;
      break;
    }
    io.Pump();
    sheets.Update();
  }
  handle->Release();
  return text;
}

TEST(SampleSheetsTest, TheSheetModuleLoadsTheListInEachLanguageWithTheRowsItsReadersWaitFor) {
  for (std::int32_t language = 0; language < 4; ++language) {
    SCOPED_TRACE("language " + std::to_string(language));
    ResourceTest::DataRoot root;
    std::vector<SampleFile> files;
    AppendSheetFiles(&files);
    for (const SampleFile& file : files)
      root.WriteName("/" + file.path, std::string(file.bytes.begin(), file.bytes.end()));
    ResourceTest::Files io(2);
    Component::Excel::ExcelModule sheets(&io.Module());
    ASSERT_TRUE(sheets.LoadById(kMainSheetListFileId, Component::Excel::ExcelModule::kClientMode, &language));
    for (int round = 0; round < kPumpRounds && sheets.IsLoading(); ++round) {
      io.Pump();
      sheets.Update();
    }
    ASSERT_FALSE(sheets.IsLoading()) << "every listed sheet's enable file came in";
    for (const std::string& name : SampleSheetNames())
      EXPECT_NE(sheets.GetSheet(Yorb::Misc::Utf8String(name.c_str())), nullptr) << name;

    for (const SampleErrorRow& row : SampleErrorRows()) {
      SCOPED_TRACE("code " + std::to_string(row.code));
      std::int32_t kind = -1;
      CellText(sheets, io, "_text_error_type", row.code, 0, &kind);
      EXPECT_EQ(kind, row.kind);
      EXPECT_EQ(CellText(sheets, io, "xtx/_text_error", row.code, static_cast<std::uint32_t>(3 + language)),
                row.texts[language]);
    }
    EXPECT_EQ(CellText(sheets, io, "xtx/_text_ui", 2, static_cast<std::uint32_t>(language)), "OK");
    io.Pump();
  }
}

}  // namespace
}  // namespace SampleData
