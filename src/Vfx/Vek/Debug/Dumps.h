#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "src/Vfx/Vek/Debug/DebugText.h"

namespace YORB::Ulka::Engine::Vfx::Common::Memory {
class MemoryMap;
}

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {

// Text dumps of the debug pages. Each draws shadowed lines 16 pixels apart
// and answers the y after its last line; addresses print with "%p".

// Live bytes, live blocks and blocks ever recorded per memory category;
// only categories that ever recorded a block get a line.
std::int32_t DumpMemory(ITextOutput* output, const Common::Memory::MemoryMap& map, std::int32_t x,
                        std::int32_t y);

// One resource kind of the external-resource manager: resource count, the
// sum of their memory sizes and of their data sizes.
struct ResourceKindTotals {
  std::int32_t count = 0;
  std::int32_t size = 0;
  std::int32_t bin = 0;
};
// A list pool: heads and nodes in use, peak and capacity.
struct PoolStatistics {
  const void* pool = nullptr;
  std::int32_t heads = 0;
  std::int32_t nodes = 0;
  std::int32_t peak = 0;
  std::int32_t capacity = 0;
};
enum class ResourceKind { kVeff, kModel, kTexture, kLeaf, kLeafins };

// The sum over the kinds, then the reference and unit-instance pools;
// answers y + 64.
std::int32_t DumpResources(ITextOutput* output, const std::vector<ResourceKindTotals>& kinds,
                           const PoolStatistics& referencePool, const PoolStatistics& unitPool,
                           std::int32_t x, std::int32_t y);
std::int32_t DumpResourceKind(ITextOutput* output, ResourceKind kind, const ResourceKindTotals& totals,
                              std::int32_t x, std::int32_t y);

// What the pool and resource page shows: the five kinds in `ResourceKind`
// order, and the external-resource manager's two pools.
struct ResourceDumpRecord {
  std::array<ResourceKindTotals, 5> kinds{};
  PoolStatistics referencePool;
  PoolStatistics unitPool;
};
// The resources dump, then each kind below the previous in the order veff,
// model, texture, leaf, leafins.
std::int32_t DumpResourcePage(ITextOutput* output, const ResourceDumpRecord& record, std::int32_t x,
                              std::int32_t y);

// One effect thread's timings of the last frame.
struct ThreadTimingRecord {
  std::int32_t root = 0;
  std::int32_t graph = 0;
  std::int32_t calc = 0;
  std::int32_t pdraw = 0;
};
// "multi thread on", the count, a header and one line per thread when more
// than one thread runs; else "multi thread off".
std::int32_t DumpThreads(ITextOutput* output, const std::vector<ThreadTimingRecord>& threads, std::int32_t x,
                         std::int32_t y);

// The first line of an effect's dump.
struct EffectLineRecord {
  const void* effect = nullptr;
  std::int32_t leafId = -1;  // the leaf's resource id word, -1 without a leaf resource
  std::int32_t memorySize = 0;
  const char* memo = nullptr;  // null: "unknown"
};
std::int32_t DumpEffectLine(ITextOutput* output, const EffectLineRecord& effect, std::int32_t x,
                            std::int32_t y);
// "GroupEffect(...)" and each member's effect line indented by 16.
std::int32_t DumpGroup(ITextOutput* output, const void* group, const std::vector<EffectLineRecord>& members,
                       std::int32_t x, std::int32_t y);

// What an effect's dump shows, read from the effect by its owner.
struct EffectDumpRecord {
  EffectLineRecord line;
  const void* data = nullptr;
  const void* exResource = nullptr;  // the external leaf resource; null: none
  const char* resourceId = nullptr;  // that resource's id as text
  std::int32_t contextList = 0;      // 1 waiting, 2 running, else 0
  std::uint32_t flag = 0;
  std::uint32_t invisible = 0;  // the committed visibility mask
  std::uint32_t signal = 0;
  bool playing = false;  // playing in the frame copy
  float alpha = 0.0f;
  std::int64_t delayFrames = 0;
  float frameRate = 0.0f;  // the world's frame rate / 300000
  std::int64_t elapsed = 0;
};
std::int32_t DumpEffect(ITextOutput* output, const EffectDumpRecord& effect, std::int32_t x, std::int32_t y);

struct TimingGroup;
struct UnitDumpRecord {
  const void* unit = nullptr;
  bool root = false;
  std::int32_t memorySize = 0;
  const void* data = nullptr;
  const void* instance = nullptr;
  const char* memo = nullptr;  // null: "..."
  std::int32_t unitList = 0;   // 1 or 3 name a list, else 0
  std::uint32_t flag = 0;
  std::int64_t elapsed = 0;
};
// Current and peak of the group's total, draw and gpu entries.
std::int32_t DumpUnit(ITextOutput* output, const TimingGroup& timing, const UnitDumpRecord& unit,
                      std::int32_t x, std::int32_t y);

class TextCursor;
struct ControlDumpRecord {
  const void* node = nullptr;
  const void* workBuffer = nullptr;  // the static work follows it at +16
  std::int32_t memorySize = 0;
  const void* data = nullptr;
  const void* instance = nullptr;
  const void* module = nullptr;
  const char* classPath = nullptr;
  // The module's debug print of the node; empty when the module has none.
  std::function<void(TextCursor&)> debugPrint;
};
// Three lines, then the module's own print through the cursor started at
// (x + 32, y + 48); answers y + 48.
std::int32_t DumpControl(ITextOutput* output, const TimingGroup& timing, const ControlDumpRecord& control,
                         TextCursor* cursor, std::int32_t x, std::int32_t y);

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
