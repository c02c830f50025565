#include "tools/Sheet/SheetWriter.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "yorb/Crypt/ShuffleString.h"
#include "yorb/Crypt/SimpleString.h"
#include "yorb/Misc/HalfFloat.h"

namespace Tools::Sheet {

namespace {

void PutLittle(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutCounted(std::string& out, const std::string& bytes) {
  PutLittle(out, bytes.size(), 2);
  out += bytes;
}

void Attribute(std::string& out, const char* name, const std::string& value) {
  if (value.empty()) return;
  out += ' ';
  out += name;
  out += "=\"";
  out += EscapeXml(value);
  out += '"';
}

}  // namespace

std::string EncodeRow(const std::vector<std::string>& types, const std::vector<SheetValue>& values,
                      bool scrambleText) {
  std::string out;
  for (std::size_t i = 0; i < types.size(); ++i) {
    const SheetValue value = i < values.size() ? values[i] : SheetValue();
    const std::string& type = types[i];
    if (type == "bool" || type == "s8" || type == "u8") {
      PutLittle(out, static_cast<std::uint64_t>(value.integer), 1);
    } else if (type == "s16" || type == "u16") {
      PutLittle(out, static_cast<std::uint64_t>(value.integer), 2);
    } else if (type == "s32" || type == "u32") {
      PutLittle(out, static_cast<std::uint64_t>(value.integer), 4);
    } else if (type == "f16") {
      PutLittle(out, Yorb::Misc::FloatToHalf(value.real), 2);
    } else if (type == "float") {
      std::uint32_t bits = 0;
      std::memcpy(&bits, &value.real, sizeof(bits));
      PutLittle(out, bits, 4);
    } else if (type == "str") {
      if (scrambleText) {
        std::string encoded(value.bytes.size() + 1, '\0');
        const std::int32_t n = Yorb::Crypt::SimpleString().Encode(
            value.bytes.data(), static_cast<std::uint32_t>(value.bytes.size()), encoded.data(),
            static_cast<std::uint32_t>(encoded.size()));
        encoded.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        PutCounted(out, encoded);
      } else {
        PutCounted(out, value.bytes + std::string(1, '\0'));
      }
    } else if (type == "bin") {
      PutCounted(out, value.bytes);
    }
  }
  return out;
}

BlockFiles BuildBlock(const std::vector<std::string>& rows) {
  BlockFiles files;
  for (const std::string& row : rows) {
    files.data += row;
    PutLittle(files.offsets, files.data.size(), 4);
  }
  return files;
}

std::string BuildEnable(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& ranges) {
  std::string out;
  for (const auto& [first, count] : ranges) {
    PutLittle(out, first, 4);
    PutLittle(out, count, 4);
  }
  return out;
}

std::string EscapeXml(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c; break;
    }
  }
  return out;
}

std::string BuildSheetList(const std::vector<SheetDefinition>& sheets) {
  std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<sheets>\n";
  for (const SheetDefinition& sheet : sheets) {
    out += "  <sheet";
    if (!sheet.infoFile.empty()) {
      Attribute(out, "infofile", sheet.infoFile);
      out += "/>\n";
      continue;
    }
    Attribute(out, "name", sheet.name);
    Attribute(out, "mode", sheet.mode);
    Attribute(out, "lang", sheet.lang);
    Attribute(out, "param", sheet.param);
    Attribute(out, "column_max", sheet.columnMax);
    Attribute(out, "column_count", sheet.columnCount);
    Attribute(out, "cache", sheet.cache);
    Attribute(out, "type", sheet.cacheType);
    out += ">\n";
    out += "    <type>";
    for (const std::string& type : sheet.types) out += "<t>" + EscapeXml(type) + "</t>";
    out += "</type>\n    <index>";
    for (const std::string& index : sheet.indexes) out += "<i>" + EscapeXml(index) + "</i>";
    out += "</index>\n    <block>\n";
    for (const BlockDefinition& block : sheet.blocks) {
      out += "      <b";
      Attribute(out, "begin", block.begin);
      Attribute(out, "count", block.count);
      Attribute(out, "offset", block.offset);
      Attribute(out, "enable", block.enable);
      out += ">" + EscapeXml(block.data) + "</b>\n";
    }
    out += "    </block>\n  </sheet>\n";
  }
  out += "</sheets>\n";
  return out;
}

std::string ScrambleSheetList(const std::string& text) {
  std::string out(text.size() + 1, '\0');
  const std::int32_t n = Yorb::Crypt::ShuffleString().Encode(text.data(), static_cast<std::uint32_t>(text.size()),
                                                              out.data(), static_cast<std::uint32_t>(out.size()));
  out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return out;
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::error_code error;
  const std::filesystem::path target(path);
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
  std::ofstream out(target, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::string DataFilePath(const std::string& root, std::uint32_t fileId) {
  char name[32];
  std::snprintf(name, sizeof(name), "/data/%02X/%02X/%02X/%02X.DAT", fileId >> 24, (fileId >> 16) & 0xFF,
                (fileId >> 8) & 0xFF, fileId & 0xFF);
  return root + name;
}

}  // namespace Tools::Sheet
