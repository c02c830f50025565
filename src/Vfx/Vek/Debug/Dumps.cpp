#include "src/Vfx/Vek/Debug/Dumps.h"

#include <cstdio>

#include "src/Common/FrameTicks.h"
#include "src/Vfx/Common/Memory/MemoryMap.h"
#include "src/Vfx/Vek/Debug/StateManager.h"
#include "src/Vfx/Vek/Debug/TextCursor.h"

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

std::int32_t DumpResourcePage(ITextOutput* output, const ResourceDumpRecord& record, std::int32_t x,
                              std::int32_t y) {
  std::vector<ResourceKindTotals> kinds(record.kinds.begin(), record.kinds.end());
  y = DumpResources(output, kinds, record.referencePool, record.unitPool, x, y);
  for (ResourceKind kind : {ResourceKind::kVeff, ResourceKind::kModel, ResourceKind::kTexture,
                            ResourceKind::kLeaf, ResourceKind::kLeafins}) {
    y = DumpResourceKind(output, kind, record.kinds[static_cast<std::size_t>(kind)], x, y);
  }
  return y;
}

std::int32_t DumpThreads(ITextOutput* output, const std::vector<ThreadTimingRecord>& threads, std::int32_t x,
                         std::int32_t y) {
  if (threads.size() <= 1) {
    Line(output, x, y, "multi thread off");
    return y;
  }
  char text[96];
  Line(output, x, y, "multi thread on");
  std::snprintf(text, sizeof text, "effect thread count(%d)", static_cast<int>(threads.size()));
  Line(output, x, y, text);
  Line(output, x, y, "thread.    root.   graph.    calc.   pdraw.");
  for (std::size_t i = 0; i < threads.size(); ++i) {
    const ThreadTimingRecord& thread = threads[i];
    std::snprintf(text, sizeof text, "     %2d  %6d,  %6d,  %6d,  %6d", static_cast<int>(i), thread.root,
                  thread.graph, thread.calc, thread.pdraw);
    Line(output, x, y, text);
  }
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

namespace {

constexpr double kTicksPerCurveFrame = static_cast<double>(Engine::Common::kTicksPerEffectFrame);
constexpr std::uint32_t kCullBit = 1u << 21;

const char* EffectProcessName(std::int32_t list) {
  static constexpr const char* kNames[] = {"All", "Exception", "Root", "Calc", "PreDraw"};
  return kNames[list == 1 || list == 2 ? list : 0];
}

const char* UnitProcessName(std::int32_t list) {
  static constexpr const char* kNames[] = {"All", "Exception", "Child", "Calc"};
  return kNames[list == 1 || list == 3 ? list : 0];
}

}  // namespace

std::int32_t DumpEffect(ITextOutput* output, const EffectDumpRecord& effect, std::int32_t x, std::int32_t y) {
  y = DumpEffectLine(output, effect.line, x, y);
  const std::int32_t inner = x + kDebugLineHeight;
  char text[320];
  if (effect.exResource != nullptr) {
    std::snprintf(text, sizeof text, "data(%p), exres(%p), %s", effect.data, effect.exResource,
                  effect.resourceId != nullptr ? effect.resourceId : "");
  } else {
    std::snprintf(text, sizeof text, "data(%p), node(x........), rid(...)", effect.data);
  }
  Line(output, inner, y, text);
  const std::int64_t rate = static_cast<std::int64_t>(effect.frameRate);
  const auto wait = static_cast<std::int32_t>(effect.delayFrames * rate / Engine::Common::kTicksPerSecond);
  std::snprintf(
      text, sizeof text,
      "process(%s), flag(x%08x), invisible(x%04x), signal(x%02x), play(%1d), cull(%1d), alpha(%.3f), "
      "draw(%1d), wait(%4d)",
      EffectProcessName(effect.contextList), effect.flag, effect.invisible, effect.signal,
      effect.playing ? 0 : 1, (effect.flag & kCullBit) != 0 ? 1 : 0, static_cast<double>(effect.alpha),
      effect.invisible == 0 ? 1 : 0, wait);
  Line(output, inner, y, text);
  std::snprintf(text, sizeof text, "stime(%03.1f)",
                static_cast<double>(effect.elapsed) / kTicksPerCurveFrame);
  Line(output, inner, y, text);
  return y;
}

std::int32_t DumpUnit(ITextOutput* output, const TimingGroup& timing, const UnitDumpRecord& unit,
                      std::int32_t x, std::int32_t y) {
  char text[256];
  const auto& e = timing.entries;
  const auto v = [&](int i) { return static_cast<int>(e[static_cast<std::size_t>(i)].value); };
  const auto p = [&](int i) { return static_cast<int>(e[static_cast<std::size_t>(i)].peak); };
  if (unit.root) {
    std::snprintf(text, sizeof text, "UnitNode(%p), size(%7d), root", unit.unit, unit.memorySize);
  } else {
    std::snprintf(text, sizeof text, "UnitNode(%p), size(%7d), total(%5d,%5d), draw(%5d,%5d), gpu(%5d,%5d)",
                  unit.unit, unit.memorySize, v(TimingGroup::kTotal), p(TimingGroup::kTotal),
                  v(TimingGroup::kDraw), p(TimingGroup::kDraw), v(TimingGroup::kGpu), p(TimingGroup::kGpu));
  }
  Line(output, x, y, text);
  std::snprintf(text, sizeof text, "Data::UnitData(%p), Data::UnitInstance(%p), memo(%s)", unit.data,
                unit.instance, unit.memo != nullptr ? unit.memo : "...");
  Line(output, x, y, text);
  std::snprintf(text, sizeof text, "process(%s), flag(x%02x), stime(%03.1f)", UnitProcessName(unit.unitList),
                unit.flag, static_cast<double>(unit.elapsed) / kTicksPerCurveFrame);
  Line(output, x, y, text);
  return y;
}

std::int32_t DumpControl(ITextOutput* output, const TimingGroup& timing, const ControlDumpRecord& control,
                         TextCursor* cursor, std::int32_t x, std::int32_t y) {
  constexpr std::ptrdiff_t kStaticWorkOffset = 16;
  constexpr std::int32_t kCursorIndent = 32;
  char text[320];
  const auto& e = timing.entries;
  const auto v = [&](int i) { return static_cast<int>(e[static_cast<std::size_t>(i)].value); };
  const auto p = [&](int i) { return static_cast<int>(e[static_cast<std::size_t>(i)].peak); };
  const void* staticWork = control.workBuffer != nullptr
                               ? static_cast<const char*>(control.workBuffer) + kStaticWorkOffset
                               : nullptr;
  std::int32_t line = y;
  std::snprintf(text, sizeof text,
                "ControlNode(%p), WorkBuffer(%p), StaticWork(%p), size(%7d), total(%5d,%5d), draw(%5d,%5d), "
                "gpu(%5d,%5d)",
                control.node, control.workBuffer, staticWork, control.memorySize, v(TimingGroup::kTotal),
                p(TimingGroup::kTotal), v(TimingGroup::kDraw), p(TimingGroup::kDraw), v(TimingGroup::kGpu),
                p(TimingGroup::kGpu));
  Line(output, x, line, text);
  std::snprintf(text, sizeof text, "Data::ControlData(%p), Data::ControlInstance(%p)", control.data,
                control.instance);
  Line(output, x, line, text);
  std::snprintf(text, sizeof text, "module(%p, %s)", control.module,
                control.classPath != nullptr ? control.classPath : "");
  Line(output, x, line, text);
  if (cursor != nullptr) {
    cursor->Start(x + kCursorIndent, y + 3 * kDebugLineHeight);
    if (control.debugPrint) control.debugPrint(*cursor);
  }
  return y + 3 * kDebugLineHeight;
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
