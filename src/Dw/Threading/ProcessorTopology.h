#pragma once

// The machine's processors as the back-end choice and thread pinning see
// them: logical processors, physical cores, and for each logical processor k
// (its bit in the affinity mask) the value core index + 256 * its rank within
// that core.

#include <cstdint>
#include <vector>

namespace YORB::Ulka::Engine::Dw::RenderInterface {

struct ProcessorTopology {
  static constexpr int kTableSize = 64;
  static constexpr std::size_t kMaxCoreRecords = 64;

  std::uint32_t logicalCount = 0;  // 0 until filled
  std::uint32_t physicalCoreCount = 0;
  std::uint32_t table[kTableSize] = {};

  // Fills the record from one processor mask per physical core (in the
  // system's order; empty when the system gives no core information, or more
  // than kMaxCoreRecords) and the system's processor count.
  void Fill(const std::vector<std::uint64_t>& coreMasks, std::uint32_t systemProcessors);
};

// Reads the cores of this machine (Linux: sysfs topology), one mask per core.
std::vector<std::uint64_t> ReadCoreMasks();

namespace GRC {
// Fills the process-wide topology once (thread-safe) and returns it.
const ProcessorTopology& QueryProcessorTopology();
}  // namespace GRC

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
