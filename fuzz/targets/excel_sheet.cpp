// Sheet data: rows of every column type against a sheet layout, the enable
// file's id ranges and the sheet's parameter text. The first input byte
// picks the reader, the rest is its data.

#include <cstdint>
#include <memory>
#include <string>

#include "Component/source/Excel/ExcelEntry.h"
#include "Component/source/Excel/ExcelSheet.h"
#include "Component/source/Resource/FileThread.h"
#include "Component/source/Resource/ResourceModule.h"
#include "Component/source/Xml/DOMParser.h"
#include "Component/source/Xml/DOM_Node.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Layout layout;
  if (size < 1 || size > 1u << 18) return 0;
  const std::uint8_t* bytes = data + 1;
  const auto length = static_cast<std::uint32_t>(size - 1);
  switch (data[0] % 3) {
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
    default:
      layout.Make(std::string(reinterpret_cast<const char*>(bytes), length));
      break;
  }
  return 0;
}
