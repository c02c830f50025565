// Writes work sync data for tests and fuzz seeds:
//
//   worksync int16|int24|int32|int8 <value> <output>
//   worksync array <byte count> <chunk data bytes> <output prefix>   (bytes 0, 1, 2, ... one file per chunk)
//   worksync request <first> <second> <value A> <value B> <output>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tools/WorkSync/WorkSyncWriter.h"

namespace {

bool WriteFile(const std::string& path, const Tools::WorkSync::Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::fprintf(stderr, "worksync: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

int Usage() {
  std::fprintf(stderr,
               "usage: worksync int8|int16|int24|int32 <value> <output>\n"
               "       worksync array <byte count> <chunk data bytes> <output prefix>\n"
               "       worksync request <first> <second> <value A> <value B> <output>\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  namespace WS = Tools::WorkSync;
  if (argc < 2) return Usage();
  const std::string mode = argv[1];
  if ((mode == "int8" || mode == "int16" || mode == "int24" || mode == "int32") && argc == 4) {
    const auto value = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 0));
    WS::Bytes bytes;
    if (mode == "int8") bytes = WS::Integer8(static_cast<std::uint8_t>(value));
    if (mode == "int16") bytes = WS::Integer16(static_cast<std::uint16_t>(value));
    if (mode == "int24") bytes = WS::Integer24(value);
    if (mode == "int32") bytes = WS::Integer32(value);
    return WriteFile(argv[3], bytes) ? 0 : 1;
  }
  if (mode == "array" && argc == 5) {
    const auto count = static_cast<std::size_t>(std::strtoul(argv[2], nullptr, 0));
    const auto chunk = static_cast<std::size_t>(std::strtoul(argv[3], nullptr, 0));
    WS::Bytes value(count);
    for (std::size_t i = 0; i < count; ++i) value[i] = static_cast<std::uint8_t>(i);
    const std::vector<WS::Bytes> chunks = WS::Chunks(value, chunk);
    for (std::size_t i = 0; i < chunks.size(); ++i) {
      if (!WriteFile(std::string(argv[4]) + "." + std::to_string(i), chunks[i])) return 1;
    }
    return 0;
  }
  if (mode == "request" && argc == 7) {
    const auto a = static_cast<std::uint16_t>(std::strtoul(argv[4], nullptr, 0));
    const auto b = static_cast<std::uint16_t>(std::strtoul(argv[5], nullptr, 0));
    return WriteFile(argv[6], WS::UpdateRequest(argv[2], argv[3], a, b)) ? 0 : 1;
  }
  return Usage();
}
