#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "src/Vfx/Vek/Graph/UnitBounds.h"
#include "src/Vfx/VekControl/ControlCommand.h"

namespace YORB::Ulka::Engine::Vfx::VekControl {

// Numbers of the function slots the effects core calls.
enum class FunctionSlot : std::uint8_t {
  Initialize = 0,
  Finalize = 1,
  Update = 4,
  Draw = 5,
  Loop = 6,
  Event = 8,
  MatrixRequest = 9,
  DrawPrepare = 10,
  Parameter = 12,
  DeferredBirth = 13,
  Command = 16,
  PostUpdate = 18,
  DebugPrint = 19,
  LinkDefault = 21,
  ControlValue = 22,
  Prepare = 25,
  Teardown = 26,
};

// Bits of a descriptor's flags word (ORed into a unit's module flags).
inline constexpr std::uint32_t kModuleFlagGenesis = 0x2000;     // births from genesis curves
inline constexpr std::uint32_t kModuleFlagPrepare = 0x2000000;  // the unit waits for preparation

struct ControlModuleDescriptor;

// A leaf instance's parameter merged with its parent leaf's: the module
// writes the whole merged record at `write` (at most `room` bytes, 16-byte
// aligned) and its size into `written`.
struct ParameterMerge {
  const ControlModuleDescriptor* parentModule = nullptr;
  const ControlModuleDescriptor* module = nullptr;
  std::uint8_t* write = nullptr;
  std::uint32_t room = 0;
  std::uint32_t written = 0;
};

// The functions of one module. `data` is the control's instance data,
// `owner` the control node that runs it (`Vek::Control::ControlNode`, which
// leads to its unit and effect); a null slot means the module has no such
// function.
struct ControlModuleFunctions {
  void (*initialize)(void* data, void* owner) = nullptr;
  void (*finalize)(void* data, void* owner) = nullptr;
  void (*update)(void* data, void* owner, float frames) = nullptr;
  void (*draw)(void* data, void* owner) = nullptr;
  void (*loop)(void* data, void* owner, float loopLength) = nullptr;
  void (*event)(void* data, void* owner, const void* eventRecord) = nullptr;
  void (*matrixRequest)(void* data, void* owner) = nullptr;
  void (*drawPrepare)(void* data, void* owner) = nullptr;
  void (*parameter)(void* data, void* owner, std::intptr_t value) = nullptr;
  // One birth a genesis curve asked for, `frames` (ticks) before the end of
  // the step it was asked in (0 for births run after the step). False when
  // the birth failed: the effect's other queued births are dropped.
  // `withinStep`: asked within the step the control is about to be updated
  // for (the age counts from its birth to that step's end); otherwise asked
  // after the step (age 0, the next update is its first whole step).
  bool (*deferredBirth)(void* data, void* owner, float frames, bool withinStep) = nullptr;
  // The control's parameter block from the effect file, right after each
  // initialisation, as it stands (unaligned, any size): the module checks
  // what it reads. False: refused, the module keeps its defaults.
  bool (*parameterBlock)(void* data, const std::uint8_t* block, std::uint32_t size) = nullptr;
  // Called with null data for the descriptor commands.
  std::intptr_t (*command)(void* data, ControlCommand& command) = nullptr;
  void (*postUpdate)(void* data, void* owner) = nullptr;
  void (*debugPrint)(void* data, void* owner, void* textCursor) = nullptr;
  const void* (*linkDefault)(void* data, void* owner) = nullptr;
  std::uint8_t (*controlValue)(void* data, std::intptr_t a, std::intptr_t b) = nullptr;
  std::uint8_t (*prepare)(void* data, void* owner) = nullptr;
  void (*teardown)(void* data, void* owner) = nullptr;
  // Fills the control's bounds (a transform and a box in its space); after
  // the update dispatch the unit folds every such record into its own.
  void (*bounds)(const void* data, void* owner, Vek::Graph::UnitBounds& out) = nullptr;
  // Merges a leaf instance's parameter `value` with its parent leaf's
  // `parentValue` of the same id; false keeps `value` as it is.
  bool (*parameterMerge)(ParameterMerge& merge, std::intptr_t parentValue, std::intptr_t value) = nullptr;
};

// Link and reference tables list the positions of address members in a
// module's data struct (offsetof), so that they stay right whatever the
// address width.
struct ControlOffsetTable {
  const std::size_t* offsets = nullptr;
  std::uint32_t count = 0;
};

// One entry of a module's value-slot table: the current value of the curve
// that drives the slot (1 to 4 floats, `components` of them), written by the
// effects core when the control is built, before its links and its
// initialisation. Null: nothing drives the slot.
struct ValueSlot {
  const float* value = nullptr;
  std::uint32_t components = 0;
};

// The static record that describes one control module, in the order the
// effects core reads it. The core copies the records it is given; `baseLink`
// and `index` are written into its copies.
struct ControlModuleDescriptor {
  std::array<std::uint8_t, 4> versionBytes{};
  std::uint32_t versionWord = 0;
  std::uint32_t flags = 0;  // ORed into a unit's module flags
  std::uint32_t dataSize = 0;
  std::uint32_t dataAlignment = 0;
  std::uint32_t instanceSize = 0;
  // Positions of the ValueSlot members of the module's data, slot 0 first;
  // the count is the module's value-slot count.
  ControlOffsetTable valueSlotTable;
  ControlOffsetTable linkTable;
  // Per link: the bytes the module reads through it (null: no minimum). A
  // link is only made to a control, or a default output, of a module whose
  // data is at least that large, so that a record linking a matrix to a
  // vector leaves the link at its default instead of reading past the data.
  const std::uint32_t* linkSizes = nullptr;
  ControlOffsetTable referenceTable;
  const char* classPath = nullptr;
  std::int32_t moduleNumber = 0;
  const char* baseClassPath = nullptr;
  std::uint32_t eventMask = 0;
  ControlModuleFunctions functions;
  const void* defaultOutput = nullptr;
  const ControlModuleDescriptor* baseLink = nullptr;
  std::int32_t index = -1;
  // Draw data that must outlive the control: the first drawDataSize bytes
  // of its data are kept in a snapshot when its effect lets its units go,
  // and handed to this function (with the copy) at the effect's final
  // release. No function: nothing is kept.
  std::uint32_t drawDataSize = 0;
  void (*drawDataDestructor)(void* drawData) = nullptr;
};

// A family of modules: the family's class path stands for its first module;
// a second class path, when present, is an older name of that module.
struct FamilyControlInfo {
  const char* familyPath = nullptr;
  const char* firstModulePath = nullptr;
  std::int32_t firstModuleNumber = 0;
  const char* secondModulePath = nullptr;
  std::int32_t secondModuleNumber = 0;
  const ControlModuleDescriptor* descriptor = nullptr;  // filled in by the effects core
};

struct ControlModuleTable {
  const ControlModuleDescriptor* descriptors = nullptr;
  std::uint32_t count = 0;
  const FamilyControlInfo* families = nullptr;
  std::uint32_t familyCount = 0;
};

}  // namespace YORB::Ulka::Engine::Vfx::VekControl
