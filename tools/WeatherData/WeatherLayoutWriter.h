#pragma once

// Writer of weather and sky layouts: a weather layout's time lines over one
// day (cut data carrying the weather clips, in the layout image as
// time-line objects with one whole-life instance each) and a sky's sun, the
// BGParts object "sky0_sun" placed where the sun stands. The draw
// environments, lights and models of both come from the layout writer
// (tools/LayoutData); the clip records from the cut-data writer
// (tools/CutData).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/LayoutData/KindRecordWriter.h"
#include "tools/LayoutData/LayoutFiles.h"

namespace Tools::WeatherData {

using Bytes = std::vector<std::uint8_t>;

// Engine ticks of one frame (30 frames a second).
inline constexpr std::int32_t kTicksPerFrame = 10000;
inline constexpr char kSunObjectName[] = "sky0_sun";
inline constexpr char kTimeLineClassPath[] = "BaseObjects/TimeLine/TimeLineBaseObject";
inline constexpr char kExAlphaClipClass[] = "LayTalmereExAlphaClip";
inline constexpr char kSystemActorKind[] = "LaySystemActor";
// The curve group and channels an extra-alpha clip samples.
inline constexpr char kExAlphaGroup[] = "Alpha";
inline constexpr const char* kExAlphaChannels[3] = {"tx", "ty", "tz"};

// A value straight from `start` at the day's first frame to `end` at its
// last.
struct DayLine {
  float start = 0.0f;
  float end = 0.0f;
  // The value at frame `frame` of a day of `dayFrames` frames, in double
  // precision.
  double At(double frame, std::int32_t dayFrames) const {
    return start + (static_cast<double>(end) - start) * frame / dayFrames;
  }
};

// An extra-alpha clip: its name (what the sky's models are known by) and
// its three components over the day.
struct ExAlphaClipDescription {
  std::string name;
  std::array<DayLine, 3> alpha{};
};

// One time line over a day: a block of `dayFrames` frames on the layout's
// system actor, the clips running the whole day.
struct DayTimeLineDescription {
  std::int32_t dayFrames = 240;
  std::vector<ExAlphaClipDescription> exAlpha;
};

// The cut data of the time line (its curves in one data resource).
Bytes WriteDayTimeLineCut(const DayTimeLineDescription& description);

// A time-line base object (kind 7) embedding `cut` and one whole-life
// instance of it named like it; answers the instance's record (for a
// block's children).
LayoutFiles::RecordRef AddTimeLine(LayoutFiles::LayoutWriter& writer, const std::string& name,
                                   const Bytes& cut);

// The sky's sun: the BGParts object "sky0_sun" of `model`, placed at `at`.
LayoutFiles::RecordRef AddSkySun(LayoutFiles::LayoutWriter& writer,
                                 const Tools::LayoutData::ModelDescription& model,
                                 const std::array<float, 3>& at);

}  // namespace Tools::WeatherData
