#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Dw/Animation/AnimationResourceNode.h"
#include "src/Dw/Animation/ICurve.h"
#include "src/Dw/Animation/MotionCurveContainer.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Memory/ISpace.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {
class Scheduler;
class CutSceneResourceData;
}  // namespace YORB::Ulka::Engine::Cut::Scheduler

namespace YORB::Ulka::Engine::Cut::Plugins {

// A part-handle of the cut data's relocatable block over some of its bytes
// (null when the data has no handle or the space gives no part).
class CutDataPart {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Cut.Plugins";
  CutDataPart() = default;
  ~CutDataPart() { Release(); }
  CutDataPart(const CutDataPart&) = delete;
  CutDataPart& operator=(const CutDataPart&) = delete;
  Memory::Alternative::IHandle* Take(const Scheduler::Scheduler* scheduler, const std::uint8_t* bytes,
                                     std::size_t size);
  void Release();
  Memory::Alternative::IHandle* Get() const { return part_; }

 private:
  Memory::Alternative::IHandle* parent_ = nullptr;
  Memory::Alternative::IHandle* part_ = nullptr;
};

// An entry of an indexed table of the cut ("@FCURVE", "Light"): its name
// (16 bytes at 0), its data size (u32 at 16) and its data (from 32), all
// inside the table; false when it is not.
struct CutTableEntry {
  enum class Table { kCurves, kLights };
  static constexpr std::size_t kNameSize = 16;
  static constexpr std::size_t kSizeOffset = 16;
  static constexpr std::size_t kDataOffset = 32;
  char name[kNameSize + 1] = {};
  const std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  bool Find(const Scheduler::Scheduler* scheduler, Table table, std::int64_t index);
};

// The animation a keyed clip opens over an entry of its cut's curve table
// ("@FCURVE": name at 0, u32 size at 16, data from 32). When the cut data
// lives in a relocatable block the node gets a part-handle of it, so it
// follows the block; otherwise it copies the bytes. Groups and channels are
// found by name; what is missing stays null.
class KeyedCurves {
 public:
  using ICurve = Dw::Animation::ICurve;
  using CurveList = Dw::Animation::CurveList;
  static constexpr const char* kNodeName = "fcr";

  KeyedCurves() = default;
  ~KeyedCurves() { Close(); }
  KeyedCurves(const KeyedCurves&) = delete;
  KeyedCurves& operator=(const KeyedCurves&) = delete;

  // Opens entry `index` of the cut's curve table; false (and nothing held)
  // when the entry is missing, lies outside the table or is not animation.
  bool Open(const Scheduler::Scheduler* scheduler, std::int64_t index,
            CutTableEntry::Table table = CutTableEntry::Table::kCurves,
            std::uint32_t type = Dw::Animation::kTypeCutCurve, const char* name = kNodeName);
  // Deletes the node and gives the part-handle back.
  void Close();
  bool IsOpen() const { return node_.Get() != nullptr; }
  Dw::Animation::AnimationResourceNode* GetNode() const { return node_.Get(); }

  // Group index by name, or -1.
  std::int32_t FindGroupIndex(const char* name) const;
  const CurveList* GetGroup(std::int64_t index) const;
  const CurveList* FindGroup(const char* name) const { return GetGroup(FindGroupIndex(name)); }
  static const ICurve* FindChannel(const CurveList* group, const char* name) {
    return group != nullptr ? group->FindByName(name) : nullptr;
  }

 private:
  Dw::SceneGraph::Held<Dw::Animation::AnimationResourceNode> node_;
  CutDataPart part_;
};

// The channel names keyed clips bind.
inline constexpr const char* kChannelNames[6] = {"tx", "ty", "tz", "rx", "ry", "rz"};

// Evaluates a bound channel at x; false (and the field left alone) when the
// channel is not bound.
inline bool EvaluateChannel(const Dw::Animation::ICurve* curve, float x, float& out) {
  if (curve == nullptr) return false;
  out = curve->Evaluate(x);
  return true;
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
