// Wraps a Lua text file into a script container:
//
//   scriptpack <plain|scrambled> <header value> <input.lua> <output>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/ScriptPack/ScriptPackWriter.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: scriptpack <plain|scrambled> <header value> <input.lua> <output>\n");
    return 2;
  }
  const std::string mode = argv[1];
  const auto value = static_cast<std::int32_t>(std::strtol(argv[2], nullptr, 0));
  std::ifstream in(argv[3], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "scriptpack: cannot read %s\n", argv[3]);
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::uint8_t> bytes;
  if (mode == "plain") {
    bytes = Tools::ScriptPack::WritePlain(text, value);
  } else if (mode == "scrambled") {
    bytes = Tools::ScriptPack::WriteScrambled(text, value);
  } else {
    std::fprintf(stderr, "scriptpack: unknown mode %s\n", argv[1]);
    return 2;
  }
  std::ofstream out(argv[4], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "scriptpack: cannot write %s\n", argv[4]);
    return 1;
  }
  return 0;
}
