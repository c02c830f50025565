#include "Component/source/Lua/ModuleName.h"

#include <array>
#include <string>

namespace Component::Lua::GameEngine {

using Yorb::Misc::Utf8String;

namespace {
bool IsModuleNameByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '.';
}

// The 37 characters of program names and their images. Compiled programs
// name their globals through this table, so it never changes between builds.
constexpr char kProgramAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789_";
constexpr char kProgramImage[] = "q7w_e3rt9yu1iop5asdfg0hjk2lzx8cv4bnm6";
static_assert(sizeof kProgramAlphabet == 38 && sizeof kProgramImage == 38);

struct ProgramTable {
  std::array<char, 256> map{};
  ProgramTable() {
    for (int c = 0; c < 256; ++c) map[static_cast<std::size_t>(c)] = static_cast<char>(c);
    for (std::size_t i = 0; i + 1 < sizeof kProgramAlphabet; ++i)
      map[static_cast<unsigned char>(kProgramAlphabet[i])] = kProgramImage[i];
  }
};

const ProgramTable& ProgramCharacters() {
  static const ProgramTable table;
  return table;
}
}  // namespace

bool IsSafeModuleName(const char* bytes, std::size_t size) {
  if (!bytes || size < 2 || size > kMaxModuleNameBytes || bytes[0] != '/') return false;
  std::size_t start = 1;
  for (std::size_t i = 1; i <= size; ++i) {
    if (i < size && bytes[i] != '/') {
      if (!IsModuleNameByte(bytes[i])) return false;
      continue;
    }
    const std::size_t length = i - start;
    if (length == 0) return false;
    if (length == 1 && bytes[start] == '.') return false;
    if (length == 2 && bytes[start] == '.' && bytes[start + 1] == '.') return false;
    start = i + 1;
  }
  return true;
}

bool IsSafeModuleName(const Utf8String& name) {
  return IsSafeModuleName(name.GetBuffer(), static_cast<std::size_t>(name.GetByteLength()));
}

Utf8String MakeResourceName(const Utf8String& root, const Utf8String& name, const Utf8String& extension) {
  Utf8String path(root);
  path += name;
  path += extension;
  return path;
}

char SubstituteProgramCharacter(char c) {
  return ProgramCharacters().map[static_cast<unsigned char>(c)];
}

Utf8String ProgramNameFromPath(const Utf8String& path) {
  std::string text(path.GetBuffer(), static_cast<std::size_t>(path.GetByteLength()));
  const std::size_t cut = text.rfind(".prog");
  const bool suffix = cut != std::string::npos;
  if (suffix) text.resize(cut);
  for (char& c : text) {
    if (c == '/' || c == '_') continue;
    if (c == '.') {
      c = '_';
      continue;
    }
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    c = SubstituteProgramCharacter(c);
  }
  if (suffix) text += "_p";
  return Utf8String(text.c_str(), static_cast<int>(text.size()));
}

}  // namespace Component::Lua::GameEngine
