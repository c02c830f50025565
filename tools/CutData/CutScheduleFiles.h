#pragma once

// Records of the clips and actors of action-, motion- and sub-schedules,
// and writers of action-curve ('acb') and motion-curve ('mcb') schedules
// (8-byte chunk headers). Record helpers give the bytes after the 16-byte
// clip header, or a whole actor record.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/CutData/CutDataFiles.h"

namespace CutDataFiles {

// ACTION_CLIP_DATA and MOTION_CLIP_DATA (the motion clip adds a message number).
struct SubClipSpec {
  std::int32_t resource = 0;
  std::uint8_t flags = 0;
  std::int8_t loopBase = 0;
  std::int8_t loopExtra = 0;
  std::int32_t endTime = 0;
  std::int32_t startOffset = 0;
  std::int32_t length = 0;
  std::uint16_t speed = 100;
  std::int32_t message = 0;  // motion clips only
};
Bytes ActionClipRecord(const SubClipSpec& spec);
Bytes MotionClipRecord(const SubClipSpec& spec);
// SCHEDULE_CLIP_DATA: resource index, then the proxy mapping bytes.
Bytes ScheduleClipRecord(std::int32_t resource, const std::vector<std::uint8_t>& mapping);
// MOTIONENDBLEND_CLIP_DATA: the target clip's position.
Bytes MotionEndBlendRecord(std::int16_t target);
// MOTIONLABEL_CLIP_DATA.
Bytes MotionLabelRecord();

// The first actor of a motion-curve schedule.
struct MotionActorSpec {
  std::uint8_t kind = 0;
  std::int32_t resource = 0;  // the motion's entry in the schedule's table
  std::uint8_t layerCount = 0;
  std::uint8_t byte9 = 0;
  std::uint16_t value10 = 0;
  std::uint8_t flags = 0;
};
Actor MotionActorRecord(const MotionActorSpec& spec);

// A layer actor: entries {value, first byte, key}.
struct LayerEntrySpec {
  std::uint8_t value = 0;
  std::uint8_t first = 0;
  std::uint16_t key = 0;
};
Actor LayerActorRecord(std::uint8_t kind, bool active, const std::vector<LayerEntrySpec>& entries);

// An actor with a resource number at offset 32 (model actors) and, for
// schedule actors, the proxy mapping from offset 36.
Actor ModelActorRecord(std::uint8_t kind, const std::string& name, std::int32_t resource);
Actor ScheduleActorRecord(std::uint8_t kind, const std::string& name, std::int32_t resource,
                          const std::vector<std::uint8_t>& mapping);

// A writer of action- or motion-curve data: 8-byte chunk headers, one block
// of `length` ticks, no tracks.
CutFileWriter CurveScheduleWriter(std::uint32_t length);

}  // namespace CutDataFiles
