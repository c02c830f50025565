#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Tools::Sheet {

// Writers of the data-sheet files: the sheet list (XML, plain or scrambled
// with the shuffle codec) and a block's data, offsets and enable files.

// One value of a row, written by its column type ("bool", "s8", "u8", "s16",
// "u16", "s32", "u32", "f16", "float", "str", "bin").
struct SheetValue {
  std::int64_t integer = 0;
  float real = 0.0f;
  std::string bytes;  // "str" and "bin"

  static SheetValue Int(std::int64_t v) {
    SheetValue value;
    value.integer = v;
    return value;
  }
  static SheetValue Real(float v) {
    SheetValue value;
    value.real = v;
    return value;
  }
  static SheetValue Bytes(std::string v) {
    SheetValue value;
    value.bytes = std::move(v);
    return value;
  }
};

// The bytes of one row. Texts are written with their terminating NUL inside
// their counted bytes, or scrambled with the string codec when scrambleText.
std::string EncodeRow(const std::vector<std::string>& types, const std::vector<SheetValue>& values,
                      bool scrambleText = false);

// A block's files from its rows in id order; an empty row (id without a row)
// is an empty string.
struct BlockFiles {
  std::string data;
  std::string offsets;  // u32 LE end offset per row
};
BlockFiles BuildBlock(const std::vector<std::string>& rows);
// u32 LE (first id, count) pairs.
std::string BuildEnable(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& ranges);

struct BlockDefinition {
  std::string data;     // file id (decimal) or file name
  std::string begin;    // first id
  std::string count;    // rows
  std::string offset;   // offsets file, may be empty
  std::string enable;   // enable file, may be empty
};

struct SheetDefinition {
  std::string name;
  std::string param;
  std::string lang;
  std::string mode;
  std::string columnMax;
  std::string columnCount;
  std::string cache;
  std::string cacheType;
  std::string infoFile;  // an include: only this is written
  std::vector<std::string> types;
  std::vector<std::string> indexes;
  std::vector<BlockDefinition> blocks;
};

// The sheet list's XML text ("<sheets>" holding one "sheet" per definition).
std::string BuildSheetList(const std::vector<SheetDefinition>& sheets);
// The same text scrambled with the shuffle codec (marker byte at the end).
std::string ScrambleSheetList(const std::string& text);
// XML text of an attribute value or element text, with the five named
// references.
std::string EscapeXml(const std::string& text);

// Writes bytes to a file, making its folders; false on failure.
bool WriteFileBytes(const std::string& path, const std::string& bytes);
// The path of a data file id under a data root ("<root>/data/AA/BB/CC/DD.DAT").
std::string DataFilePath(const std::string& root, std::uint32_t fileId);

}  // namespace Tools::Sheet
