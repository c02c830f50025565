#pragma once

// The main sheet list of the sample data (file 0x01030000) and the sheets it
// lists: the interface texts "xtx/_text_ui", the error kinds
// "_text_error_type", the error texts "xtx/_text_error" and the key
// configuration "key_config", each with its block's data, offsets and enable
// files (tools/Sheet). The data-sheet module counts a list as loading until
// every listed sheet's enable file is in, and the start-up screens wait for
// that: a listed sheet without an enable file would hold the run for good.
// The texts come in the four languages from a small table of templates.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/SampleData/SampleContent.h"

namespace SampleData {

inline constexpr std::uint32_t kMainSheetListFileId = 0x01030000u;
// The sheets' block files lie below this folder of the data set.
inline constexpr char kSheetFolder[] = "data/sheet";

// An error code of the sample sheets and the dialog its kind names (1 the
// OK dialog, 2 the Yes/No dialog).
struct SampleErrorRow {
  std::uint32_t code;
  std::uint8_t kind;
  const char* texts[4];  // Japanese, English, German, French
};
const std::vector<SampleErrorRow>& SampleErrorRows();

// The sheet names the list holds, in list order.
std::vector<std::string> SampleSheetNames();

// Appends the list and every listed sheet's files.
void AppendSheetFiles(std::vector<SampleFile>* files);
// The self-check's kind of a sheet path; false for other paths.
bool KindOfSheetPath(const std::string& path, FileKind* kind);
// The list read back: it parses, lists every sheet of SampleSheetNames, and
// each block's enable file is in the data set under `root` with at least one
// range (its offsets and data files too when it has rows). Each problem
// names the file. Empty when none.
std::string CheckSheetList(const Bytes& bytes, const std::string& root);

}  // namespace SampleData
