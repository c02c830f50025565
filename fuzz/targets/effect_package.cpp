// Effect packages: the ".veff.pkl" text the debug effect player's catalogue
// reads, parsed with and without a path marker. Every path the parser
// accepts must stay inside the root.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "src/Vfx/Vek/Debug/PackageCatalogue.h"

namespace {

using namespace YORB::Ulka::Engine::Vfx::Vek::Debug;

void CheckInsideRoot(const std::vector<PackageLine>& lines, const std::string& prefix) {
  for (const PackageLine& line : lines) {
    if (line.path.compare(0, prefix.size(), prefix) != 0) std::abort();
    if (line.path.size() > kMaxResolvedPath) std::abort();
    // No ".." part anywhere.
    std::size_t start = 0;
    while (start <= line.path.size()) {
      std::size_t end = line.path.find('/', start);
      if (end == std::string::npos) end = line.path.size();
      if (end - start == 2 && line.path.compare(start, 2, "..") == 0) std::abort();
      start = end + 1;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  std::vector<PackageLine> lines;
  std::string error;
  if (ParsePackageText(text, size, "root", "data", "/vfx/", lines, &error))
    CheckInsideRoot(lines, "root/data");
  if (ParsePackageText(text, size, "root", "", "", lines, &error)) CheckInsideRoot(lines, "root/");
  return 0;
}
