// Sheet data: rows of every column type against a sheet layout, the enable
// file's id ranges, the sheet's parameter text, and a sheet's blocks read
// from their data, offsets and enable files through the resource module
// (then seen through the text code's sheet view). The first input byte picks
// the reader, the rest is its data.
//
// Block input: flags (bits 0-1 cache: all, map, list, small map; bit 2
// fixed-size rows; bit 3 an offsets file; bit 4 an enable file; bit 5 a
// second block over the same files; bit 6 with the all-rows cache: the
// blocks declare the largest count, 2^31 - 1, instead; the on-demand caches
// keep a declared count the files never confirm, and the text view lists
// the enabled ids up to it), first id, declared count, the second
// block's first id, the offsets and enable files' sizes (u16 LE each), the
// offsets file, the enable file, and the data file.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Excel/ExcelEntry.h"
#include "Component/source/Excel/ExcelModule.h"
#include "Component/source/Excel/ExcelSheet.h"
#include "Component/source/Resource/FileThread.h"
#include "Component/source/Resource/ResourceModule.h"
#include "Component/source/Resource/ResourceTestSupport.h"
#include "Component/source/Text/Localize/ExcelSheetSource.h"
#include "Component/source/Xml/DOMParser.h"
#include "Component/source/Xml/DOM_Node.h"
#include "support/ServeFileThread.h"
#include "tools/Sheet/SheetWriter.h"

namespace {

using namespace Component::Excel;
using Yorb::Misc::Utf8String;

std::int64_t Clock() {
  return 5000;
}

// A sheet of every column type, without blocks (no files are requested).
struct Layout {
  Layout() : thread(100, 1000), resources(&thread, 1000) {
    Tools::Sheet::SheetDefinition sheet;
    sheet.name = "f";
    sheet.types = {"u8", "str", "s16", "f16", "float", "bin", "bool", "s8", "u16", "s32", "u32"};
    for (std::size_t i = 0; i < sheet.types.size(); ++i) sheet.indexes.push_back(std::to_string(i));
    sheet.columnCount = std::to_string(sheet.types.size());
    sheet.columnMax = std::to_string(sheet.types.size());
    sheet.cache = "10";
    text = Tools::Sheet::BuildSheetList({sheet});
    parser.Parse(text.data(), static_cast<std::int32_t>(text.size()));
    element = parser.GetDocument()->GetElementsByName(Utf8String("sheet")).at(0);
  }
  std::unique_ptr<ExcelSheet> Make(const std::string& param) {
    return std::make_unique<ExcelSheet>(&resources, element, Utf8String("f"), Utf8String(param.c_str()),
                                        &Clock);
  }
  Component::Resource::FileThread thread;
  Component::Resource::ResourceModule resources;
  std::string text;
  Component::Xml::DOMParser parser;
  const Component::Xml::DOM_Node* element = nullptr;
};

// Reads a little-endian u16 and moves past it (0 when the input ran out).
std::uint32_t TakeU16(const std::uint8_t*& p, const std::uint8_t* end) {
  if (end - p < 2) {
    p = end;
    return 0;
  }
  const std::uint32_t v = p[0] | static_cast<std::uint32_t>(p[1]) << 8;
  p += 2;
  return v;
}

std::string Take(const std::uint8_t*& p, const std::uint8_t* end, std::uint32_t size) {
  const std::size_t n = std::min<std::size_t>(size, static_cast<std::size_t>(end - p));
  std::string bytes(reinterpret_cast<const char*>(p), n);
  p += n;
  return bytes;
}

// Reads every row of a sheet whatever its columns.
void ReadEntry(const ExcelEntry* entry, std::uint32_t columns) {
  if (entry == nullptr || !entry->IsLoaded()) return;
  for (std::uint32_t c = 0; c <= columns; ++c) {
    entry->GetInt(c);
    entry->GetUInt(c);
    entry->GetText(c);
    entry->GetBinary(c);
  }
}

// A fresh resource module per input: requests are shared and kept while
// alive, so one input's files never answer the next one's.
struct Files {
  Files() : thread(100, 1000), resources(&thread, 1000) {}
  void Pump() { ResourceTest::ServeUntilSettled(thread, resources, 20); }
  Component::Resource::FileThread thread;
  Component::Resource::ResourceModule resources;
};

void ReadBlocks(const std::uint8_t* p, const std::uint8_t* end) {
  static ResourceTest::DataRoot root;
  if (end - p < 4) return;
  const std::uint8_t flags = p[0];
  const int begin = p[1];
  const int count = p[2];
  const int secondBegin = p[3];
  p += 4;
  const std::uint32_t offsetsSize = TakeU16(p, end);
  const std::uint32_t enableSize = TakeU16(p, end);
  const std::string offsets = Take(p, end, offsetsSize);
  const std::string enable = Take(p, end, enableSize);
  const std::string data = Take(p, end, static_cast<std::uint32_t>(end - p));
  root.WriteName("/b.dat", data);
  root.WriteName("/b.off", offsets);
  root.WriteName("/b.enable", enable);

  static const char* const kCaches[] = {"0", "10", "4", "2"};
  Tools::Sheet::SheetDefinition sheet;
  sheet.name = "b";
  const bool fixed = (flags & 4) != 0;
  sheet.types =
      fixed ? std::vector<std::string>{"u32", "s16", "u16"} : std::vector<std::string>{"u32", "str", "bin"};
  sheet.indexes = {"0", "1", "2"};
  sheet.columnCount = "3";
  sheet.columnMax = "3";
  sheet.cache = kCaches[flags & 3];
  if ((flags & 3) == 2) sheet.cacheType = "list";
  const std::string offsetName = (flags & 8) != 0 ? "/b.off" : "";
  const std::string enableName = (flags & 16) != 0 ? "/b.enable" : "";
  // The ids walked below stay those of the byte count: a declared count is
  // only a claim the files may not hold.
  const std::string declared = (flags & 64) != 0 && (flags & 3) == 0
                                   ? std::to_string(std::numeric_limits<std::int32_t>::max())
                                   : std::to_string(count);
  sheet.blocks.push_back(
      Tools::Sheet::BlockDefinition{"/b.dat", std::to_string(begin), declared, offsetName, enableName});
  if ((flags & 32) != 0) {
    sheet.blocks.push_back(Tools::Sheet::BlockDefinition{"/b.dat", std::to_string(secondBegin), declared,
                                                         offsetName, enableName});
  }
  root.WriteName("/list.xml", Tools::Sheet::BuildSheetList({sheet}));

  Files files;
  ExcelModule module(&files.resources, &Clock);
  if (!module.AddSheetListByPath(Utf8String("/list.xml"))) return;
  files.Pump();
  ExcelSheet* loaded = module.FindSheet(Utf8String("b"));
  if (loaded == nullptr) return;
  // Rows on demand (map and list caches), then once more after they arrive.
  const int last = std::max(begin, secondBegin) + count + 2;
  for (int pass = 0; pass < 2; ++pass) {
    for (int id = 0; id <= last; ++id) {
      ExcelHandle* handle = loaded->GetEntry(static_cast<std::uint32_t>(id));
      if (handle == nullptr) continue;
      ReadEntry(handle->GetValue(), 3);
      handle->Release();
    }
    files.Pump();
    module.Update();
  }
  // The all-rows cache by ordinal and by text.
  for (std::int32_t ordinal = 0; ordinal < loaded->GetCacheSize(); ++ordinal) {
    std::int32_t id = 0;
    if (ExcelHandle* handle = loaded->GetEntryByOrdinal(static_cast<std::uint32_t>(ordinal), &id))
      ReadEntry(handle->GetValue(), 3);
  }
  std::int32_t found = 0;
  loaded->FindEntry(1, Utf8String("r"), &found);
  loaded->IsEnabled(static_cast<std::uint32_t>(begin));
  // The text code's view walks the enabled rows, as the completion module does.
  Component::Text::Localize::ExcelSheetSource source(&module);
  if (Component::Text::Localize::Sheet* view = source.FindSheet(Utf8String("b"))) {
    for (int id : view->GetRowIds()) {
      std::unique_ptr<Component::Text::Localize::SheetRow> row = view->GetRow(id);
      if (row == nullptr) continue;
      std::int64_t value = 0;
      Utf8String text;
      for (int c = 0; c < 4; ++c) {
        row->GetInteger(c, &value);
        row->GetText(c, &text);
      }
    }
  }
  files.Pump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Layout layout;
  if (size < 1 || size > 1u << 18) return 0;
  const std::uint8_t* bytes = data + 1;
  const auto length = static_cast<std::uint32_t>(size - 1);
  switch (data[0] % 4) {
    case 0: {
      static const std::unique_ptr<ExcelSheet> sheet = layout.Make("");
      ExcelEntry entry(bytes, length, sheet.get());
      if (entry.IsLoaded())
        for (std::uint32_t c = 0; c < 12; ++c) {
          entry.GetInt(c);
          entry.GetFloat(c);
          entry.GetText(c);
          entry.GetBinary(c);
        }
      break;
    }
    case 1: {
      auto sheet = layout.Make("");
      sheet->AppendEnabled(bytes, length);
      sheet->IsEnabled(0);
      sheet->IsEnabled(100);
      break;
    }
    case 2:
      layout.Make(std::string(reinterpret_cast<const char*>(bytes), length));
      break;
    default:
      ReadBlocks(bytes, bytes + length);
      break;
  }
  return 0;
}
