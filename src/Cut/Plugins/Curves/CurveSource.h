#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Dw/Animation/AnimationResourceNode.h"
#include "src/Dw/Animation/MotionCurveContainer.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Memory/ISpace.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {
class Scheduler;
}

namespace YORB::Ulka::Engine::Cut::Plugins {

using CurveList = Dw::Animation::CurveList;
using ICurve = Dw::Animation::ICurve;

// The curves a clip reads from its cut: an animation resource node over a
// part of the cut data, held while the clip runs. The node reads a child
// block of the cut data's memory block, so it follows the data when the
// memory system moves it; without a block (or when the space gives no
// child blocks) it reads a copy. Tracks and curves are looked up by name
// at every use: the node may rebuild its curves when it is bound again.
class CurveSource {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Cut.Plugins";
  static constexpr const char* kLocalName = "frc";
  static constexpr const char* kTableName = "fcr";
  // A curve-table entry: u32 data size at 16, the data from 32.
  static constexpr std::size_t kTableSizeOffset = 16;
  static constexpr std::size_t kTableDataOffset = 32;

  CurveSource() = default;
  ~CurveSource() { Close(); }
  CurveSource(const CurveSource&) = delete;
  CurveSource& operator=(const CurveSource&) = delete;

  // Over data resource `index` of the cut; false (and closed) when the
  // index names no data resource or the node cannot be made.
  bool OpenLocal(Scheduler::Scheduler* scheduler, std::int64_t index, const char* name = kLocalName);
  // Over entry `index` of the cut's curve table ("@FCURVE").
  bool OpenCurveTable(Scheduler::Scheduler* scheduler, std::int64_t index, const char* name = kTableName);
  // Over bytes of the cut data at `offset` (checked against the data).
  bool OpenRange(Scheduler::Scheduler* scheduler, std::size_t offset, std::size_t size, std::uint32_t type,
                 const char* name);
  // Over `size` bytes at `offset` of a memory block (the block's current
  // bytes are `base`; without a block the node reads a copy of them).
  bool OpenBlock(Memory::Alternative::IHandle* block, const std::uint8_t* base, std::size_t offset,
                 std::size_t size, std::uint32_t type, const char* name);
  // Drops the node and gives the child block back.
  void Close();

  bool IsOpen() const { return static_cast<bool>(node_); }
  Dw::Animation::AnimationResourceNode* GetNode() const { return node_.Get(); }
  // The first motion's node (track) of that name; null when absent.
  const CurveList* FindTrack(const char* track) const;
  static const ICurve* FindCurve(const CurveList* track, const char* curve);
  // The curve's value at the frame; false (out untouched) when it is absent.
  bool Sample(const char* track, const char* curve, float frame, float* out) const;
  static bool Sample(const CurveList* track, const char* curve, float frame, float* out);

 private:
  bool Open(Scheduler::Scheduler* scheduler, std::size_t offset, std::size_t size, std::uint32_t type,
            const char* name);

  Dw::SceneGraph::Held<Dw::Animation::AnimationResourceNode> node_;
  Memory::Alternative::IHandle* parent_ = nullptr;
  Memory::Alternative::IHandle* child_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
