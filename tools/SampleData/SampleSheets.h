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
#include "tools/Sheet/SheetWriter.h"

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

// A sheet of the set: its definition in the list and its block files
// ((path inside the data set, bytes) each).
struct SheetMade {
  Tools::Sheet::SheetDefinition definition;
  std::vector<std::pair<std::string, std::string>> files;
};
// The rows of one block by id from firstId on; an empty string is an id
// without a row.
struct SampleSheetBlock {
  std::uint32_t firstId = 0;
  std::vector<std::string> rows;
};
// A sheet whose columns are 0, 1, ... of `types`, with its blocks' data,
// offsets and enable files under the sheet folder (named after the sheet,
// numbered when it has more than one block). The enable files enable the
// ids that have a row; a block without rows has an empty range. Cache size
// 0 reads every row at once; a bounded cache reads rows as they are asked.
// kFixedRowsOneEnable: rows of one size and blocks without gaps, no offsets
// files, and the first block's enable file holds every block's range.
enum class SheetLayout { kBlocksWithOffsets, kFixedRowsOneEnable };
SheetMade MakeSampleSheet(const std::string& name, const std::vector<std::string>& types,
                          const std::vector<SampleSheetBlock>& blocks, std::uint32_t cacheSize,
                          SheetLayout layout);
// Appends the list (by file id) and every sheet's block files.
void AppendSheetListFiles(std::uint32_t listFileId, const std::vector<SheetMade>& sheets,
                          std::vector<SampleFile>* files);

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
// A block as a sheet list names it (file names as written, with their
// leading "/").
struct ListedBlock {
  std::string sheet;
  std::int64_t begin = 0;
  std::int64_t count = 0;
  std::string data;
  std::string offsets;
  std::string enable;
};
// Every block of every sheet, in list order; false when the list does not
// parse or has no sheets element.
bool ListedBlocksOf(const Bytes& bytes, std::vector<ListedBlock>* out);
// A file a list names, under the data set's root; false when missing.
bool ReadListedFile(const std::string& root, const std::string& named, std::string* bytes);
// The same for a list that must hold the sheets `names`, in order.
std::string CheckListedSheets(const Bytes& bytes, const std::string& root,
                              const std::vector<std::string>& names);

}  // namespace SampleData
