#pragma once

// Records of the layout system's own clips (the bytes after the 16-byte clip
// header), for layout time lines, tests and the fuzz seeds: collision on or
// off, the effect and sound clips and the animation clip. Times are engine
// ticks except the sound clip's fade-in (frames of 1/30 second).

#include <cstdint>
#include <string>

#include "tools/CutData/EngineClipRecords.h"

namespace CutDataFiles::LayoutObjectClips {

// LAY_COLLISIONONOFF_CLIP_DATA (20 bytes): the enable byte at 16.
Bytes CollisionOnOffRecord(bool enable);
// LAY_VFX_CLIP_DATA (28 bytes): end at 16, keep at 20, spawn at 21.
Bytes VfxRecord(std::int32_t end, bool keep, bool spawn);
// LAY_SE_CLIP_DATA (28 bytes): end at 16, fade-in frames at 22.
Bytes SeRecord(std::int32_t end, std::int16_t fadeInFrames);
// LAY_ANIMATION_CLIP_DATA_ (40 bytes): the name in 16 bytes at 16 (cut to
// 16 characters; a 16-character name has no terminator), end at 32.
Bytes AnimationRecord(const std::string& name, std::int32_t end);

}  // namespace CutDataFiles::LayoutObjectClips
