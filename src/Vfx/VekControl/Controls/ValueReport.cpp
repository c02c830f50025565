#include "src/Vfx/VekControl/Controls/ValueReport.h"

#include <cmath>
#include <cstring>
#include <new>

#include "src/Vfx/IVfxObject/IActor.h"
#include "src/Vfx/VekControl/Controls/ModuleNumbers.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {
namespace {

constexpr std::size_t kValueReportSlots[] = {offsetof(ValueReportData, slot)};
constexpr std::size_t kValueReportReferences[] = {offsetof(ValueReportData, actor),
                                                  offsetof(ValueReportData, reporter)};
constexpr std::uint32_t kReportMaxComponents = 4;
constexpr std::uint32_t kReportVectorComponents = 3;
constexpr std::size_t kReportWordIndex = 1;  // the graph reads a word value from the source's second word

ValueReportData& ReportData(void* data) {
  return *static_cast<ValueReportData*>(data);
}

// Initialisation keeps the slot and the references, which the core writes
// before it.
void InitValueReport(void* data, void*) {
  ValueReportData& d = ReportData(data);
  std::memset(d.report, 0, sizeof d.report);
  d.kind = kFirstVectorKind;
}

void UpdateValueReportSlot(void* data, void*, float) {
  UpdateValueReport(ReportData(data));
}

bool ValueReportParameters(void* data, const std::uint8_t* block, std::uint32_t size) {
  return ReadValueReportBlock(ReportData(data), block, size);
}

std::intptr_t ValueReportCommand(void* data, ControlCommand& command) {
  if (data == nullptr || command.code != kValueReportGet) return 0;
  command.words[0].SetPointer(ReportData(data).report);
  return 0;
}

}  // namespace

bool ReadValueReportBlock(ValueReportData& data, const std::uint8_t* block, std::uint32_t size) {
  if (block == nullptr || size < sizeof(ValueReportBlock)) return false;
  ValueReportBlock b;
  std::memcpy(&b, block, sizeof b);
  if (b.kind < kFirstVectorKind || b.kind > kWordKind) return false;
  data.kind = b.kind;
  return true;
}

void BindValueReport(ValueReportData& data, IVfxObject::IActor* actor, EngineEffect* reporter) {
  data.actor = actor;
  data.reporter = reporter;
}

void UpdateValueReport(ValueReportData& d) {
  if (d.slot.value != nullptr && d.slot.components != 0) {
    const std::uint32_t n =
        d.slot.components > kReportMaxComponents ? kReportMaxComponents : d.slot.components;
    float v[kReportMaxComponents];
    std::memcpy(v, d.slot.value, n * sizeof(float));
    bool finite = true;
    for (std::uint32_t i = 0; i < n; ++i) finite = finite && std::isfinite(v[i]);
    if (finite) {
      if (d.kind == kWordKind) {
        d.report[kReportWordIndex] = v[0];
      } else if (n == 1) {
        for (std::uint32_t i = 0; i < kReportVectorComponents; ++i) d.report[i] = v[0];
      } else {
        for (std::uint32_t i = 0; i < n && i < kReportVectorComponents; ++i) d.report[i] = v[i];
      }
    }
  }
  if (d.actor == nullptr || d.reporter == nullptr) return;
  const GraphValue value{d.report, d.reporter, d.kind};
  d.actor->Notify(kNotifyGraphValue, reinterpret_cast<std::intptr_t>(&value));
}

const ControlModuleDescriptor& ValueReportDescriptor() {
  static const ControlModuleDescriptor d = [] {
    ControlModuleDescriptor r;
    r.dataSize = sizeof(ValueReportData);
    r.dataAlignment = alignof(ValueReportData);
    r.instanceSize = sizeof(ValueReportData);
    r.valueSlotTable = {kValueReportSlots, 1};
    r.referenceTable = {kValueReportReferences, 2};
    r.classPath = kValueReportPath;
    r.moduleNumber = kValueReportNumber;
    r.functions.initialize = InitValueReport;
    r.functions.update = UpdateValueReportSlot;
    r.functions.parameterBlock = ValueReportParameters;
    r.functions.command = ValueReportCommand;
    return r;
  }();
  return d;
}

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
