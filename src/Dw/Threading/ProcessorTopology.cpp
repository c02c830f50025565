#include "src/Dw/Threading/ProcessorTopology.h"

#include <unistd.h>

#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace YORB::Ulka::Engine::Dw::RenderInterface {

void ProcessorTopology::Fill(const std::vector<std::uint64_t>& coreMasks, std::uint32_t systemProcessors) {
  for (std::uint32_t& entry : table) entry = 0;
  std::uint32_t logical = 0;
  const bool useCores = !coreMasks.empty() && coreMasks.size() <= kMaxCoreRecords;
  if (useCores) {
    for (std::size_t c = 0; c < coreMasks.size(); ++c) {
      std::uint32_t handled = 0;
      for (int k = 0; k < 32; ++k) {
        if (!((coreMasks[c] >> k) & 1)) continue;
        table[k] = static_cast<std::uint32_t>(c) + 256 * handled;
        ++handled;
        ++logical;
      }
    }
  }
  logicalCount = logical != 0 ? logical : systemProcessors;
  physicalCoreCount = useCores ? static_cast<std::uint32_t>(coreMasks.size()) : systemProcessors / 2;
}

std::vector<std::uint64_t> ReadCoreMasks() {
  // (package, core) -> mask, kept in the order of each core's first processor.
  std::map<std::pair<int, int>, std::size_t> index;
  std::vector<std::uint64_t> masks;
  const long processors = sysconf(_SC_NPROCESSORS_CONF);
  for (long cpu = 0; cpu < processors && cpu < 64; ++cpu) {
    const std::string base = "/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/topology/";
    std::ifstream coreFile(base + "core_id"), packageFile(base + "physical_package_id");
    int core = -1, package = -1;
    if (!(coreFile >> core) || !(packageFile >> package)) return {};
    auto [it, inserted] = index.try_emplace({package, core}, masks.size());
    if (inserted) masks.push_back(0);
    masks[it->second] |= 1ull << cpu;
  }
  return masks;
}

namespace GRC {

const ProcessorTopology& QueryProcessorTopology() {
  static ProcessorTopology topology;
  static std::once_flag once;
  std::call_once(once, [] {
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    topology.Fill(ReadCoreMasks(), processors > 0 ? static_cast<std::uint32_t>(processors) : 1);
  });
  return topology;
}

}  // namespace GRC

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
