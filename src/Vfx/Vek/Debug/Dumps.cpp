#include "src/Vfx/Vek/Debug/Dumps.h"

#include <cstdio>

#include "src/Vfx/Common/Memory/MemoryMap.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {
namespace {

constexpr std::int32_t kTotalIndent = 128;
constexpr std::int32_t kResourceDumpHeight = 64;

void Line(ITextOutput* output, std::int32_t x, std::int32_t& y, const char* text) {
  DrawShadowedText(output, x, y, text);
  y += kDebugLineHeight;
}

const char* KindLabel(ResourceKind kind) {
  switch (kind) {
    case ResourceKind::kVeff:
      return "veff           ";
    case ResourceKind::kModel:
      return "model          ";
    case ResourceKind::kTexture:
      return "texture        ";
    case ResourceKind::kLeaf:
      return "leaf           ";
    case ResourceKind::kLeafins:
      return "leafins        ";
  }
  return "";
}

void PoolLine(char* out, std::size_t size, const char* label, int pad, const PoolStatistics& pool) {
  std::snprintf(out, size, "%s(%p)%*skey/linkkey(%6d/%6d), count/max/cap(%6d/%6d/%6d)", label, pool.pool, pad,
                "", pool.heads, pool.nodes, pool.nodes + 2 * pool.heads, pool.peak, pool.capacity);
}

}  // namespace

std::int32_t DumpMemory(ITextOutput* output, const Common::Memory::MemoryMap& map, std::int32_t x,
                        std::int32_t y) {
  char text[160];
  Line(output, x, y, "memory info         type,        size,     alloc,   totalAlloc");
  std::int64_t bytes = 0, blocks = 0, ever = 0;
  for (int c = 0; c < Common::Memory::MemoryMap::kCategoryCount; ++c) {
    const auto& counters = map.GetCategoryCounters(c);
    bytes += counters.liveBytes;
    blocks += counters.liveBlocks;
    ever += counters.everRecorded;
  }
  std::snprintf(text, sizeof text, "total   %8lld   %8lld   %8lld", static_cast<long long>(bytes),
                static_cast<long long>(blocks), static_cast<long long>(ever));
  Line(output, x + kTotalIndent, y, text);
  for (int c = 0; c < Common::Memory::MemoryMap::kCategoryCount; ++c) {
    const auto& counters = map.GetCategoryCounters(c);
    if (counters.everRecorded == 0) continue;
    std::snprintf(text, sizeof text, "%3d     %8u   %8u   %8u", c, counters.liveBytes, counters.liveBlocks,
                  counters.everRecorded);
    Line(output, x + kTotalIndent, y, text);
  }
  return y;
}

std::int32_t DumpResources(ITextOutput* output, const std::vector<ResourceKindTotals>& kinds,
                           const PoolStatistics& referencePool, const PoolStatistics& unitPool,
                           std::int32_t x, std::int32_t y) {
  ResourceKindTotals sum;
  for (const ResourceKindTotals& kind : kinds) {
    sum.count += kind.count;
    sum.size += kind.size;
    sum.bin += kind.bin;
  }
  char text[200];
  std::int32_t line = y;
  std::snprintf(text, sizeof text, "resource intermediate data         count(%4d), size(%8d), bin(%8d)",
                sum.count, sum.size, sum.bin);
  Line(output, x, line, text);
  PoolLine(text, sizeof text, "reference pool", 14, referencePool);
  Line(output, x, line, text);
  PoolLine(text, sizeof text, "UnitInstance pool", 11, unitPool);
  Line(output, x, line, text);
  return y + kResourceDumpHeight;
}

std::int32_t DumpResourceKind(ITextOutput* output, ResourceKind kind, const ResourceKindTotals& totals,
                              std::int32_t x, std::int32_t y) {
  char text[160];
  std::snprintf(text, sizeof text, "%scount(%4d), size(%8d), bin(%8d)", KindLabel(kind), totals.count,
                totals.size, totals.bin);
  Line(output, x, y, text);
  return y;
}

std::int32_t DumpEffectLine(ITextOutput* output, const EffectLineRecord& effect, std::int32_t x,
                            std::int32_t y) {
  char text[256];
  std::snprintf(text, sizeof text, "Effect(%p), LeafId(x%08x), size(%7d), memo(%s), filename(...)",
                effect.effect, static_cast<unsigned>(effect.leafId), effect.memorySize,
                effect.memo != nullptr ? effect.memo : "unknown");
  Line(output, x, y, text);
  return y;
}

std::int32_t DumpGroup(ITextOutput* output, const void* group, const std::vector<EffectLineRecord>& members,
                       std::int32_t x, std::int32_t y) {
  char text[96];
  std::snprintf(text, sizeof text, "GroupEffect(%p), count(%d)", group, static_cast<int>(members.size()));
  Line(output, x, y, text);
  for (const EffectLineRecord& member : members) y = DumpEffectLine(output, member, x + kDebugLineHeight, y);
  return y;
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
