// Writes routed-event payloads of server commands for tests and fuzz seeds:
//
//   routedevent sample <type> <output>      the sample payload of one type
//   routedevent samples <folder>            every sample, as <folder>/<type>.bin
//   routedevent types                       the types that have a sample

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tools/RoutedEvent/RoutedEventWriter.h"

namespace {

bool WriteFile(const std::string& path, const Tools::RoutedEvent::Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::fprintf(stderr, "routedevent: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

int Usage() {
  std::fprintf(stderr,
               "usage: routedevent sample <type> <output>\n"
               "       routedevent samples <folder>\n"
               "       routedevent types\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  namespace RE = Tools::RoutedEvent;
  if (argc < 2) return Usage();
  const std::string mode = argv[1];
  if (mode == "types" && argc == 2) {
    for (std::uint32_t type : RE::SampleTypes()) std::printf("%u\n", type);
    return 0;
  }
  if (mode == "sample" && argc == 4) {
    const auto type = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 0));
    const RE::Bytes bytes = RE::Sample(type);
    if (bytes.empty()) {
      std::fprintf(stderr, "routedevent: no sample for type %u\n", type);
      return 1;
    }
    return WriteFile(argv[3], bytes) ? 0 : 1;
  }
  if (mode == "samples" && argc == 3) {
    bool ok = true;
    for (std::uint32_t type : RE::SampleTypes())
      ok = WriteFile(std::string(argv[2]) + "/" + std::to_string(type) + ".bin", RE::Sample(type)) && ok;
    return ok ? 0 : 1;
  }
  return Usage();
}
