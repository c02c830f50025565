#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Application/Main/Element/Window/Debug/DebugTargets.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Main::Element::Window::Debug {

// Debug files are read whole; anything larger than this is refused (the
// lists they hold are a few kilobytes).
inline constexpr std::size_t kMaxDebugFileBytes = std::size_t{16} << 20;

// Reads the whole file in binary mode; false (and `out` empty) when it
// cannot be opened or read, or is larger than the limit.
bool ReadDebugFile(const Yorb::Misc::Utf8String& path, std::string& out);

// The debug folders below the application's root: "<root>/debug/client/"
// followed by the sub-folder.
Yorb::Misc::Utf8String DebugClientFolder(const DebugFolders& folders, const char* subFolder);

// A position marker of the browse lists: a name and a position.
class PositionMarkerData {
 public:
  virtual ~PositionMarkerData() = default;
  Yorb::Misc::Utf8String name;
  DebugVector4 position;
};

// A position marker of the effect-test lists: position, rotation in
// degrees and scale.
class PosMarkerData {
 public:
  virtual ~PosMarkerData() = default;
  Yorb::Misc::Utf8String name;
  DebugVector4 position;
  DebugVector4 rotation;
  DebugVector4 scale;
};

// A marker list file: the title on the first line, then per marker its
// name and one number per line (3 or 9); an empty name ends the list. Only
// the first field of each line counts.
Yorb::Misc::Utf8String ParseMarkerListTitle(const char* text, std::size_t length);
std::vector<std::unique_ptr<PositionMarkerData>> ParsePositionMarkers(const char* text, std::size_t length);
std::vector<std::unique_ptr<PosMarkerData>> ParsePosMarkers(const char* text, std::size_t length);
// The title of a marker list file; empty when it cannot be read.
Yorb::Misc::Utf8String ReadMarkerListTitle(const Yorb::Misc::Utf8String& path);

// A scheduler list: a name and up to eight key:value pairs.
struct EffectSchedulerList {
  static constexpr std::size_t kMaxPairs = 8;
  struct Pair {
    Yorb::Misc::Utf8String key;
    Yorb::Misc::Utf8String value;
  };
  Yorb::Misc::Utf8String name;
  Pair pairs[kMaxPairs];
  // -1 in a record that was never filled.
  std::int32_t count = -1;
};

// A scheduler-list file: "#" and empty lines skipped, "ListEnd" ends it,
// "ListName" starts a list, any other line is a key:value pair of the
// current list. A list of more than eight lines keeps its first eight; a
// line without ":" is a key with an empty value.
std::vector<EffectSchedulerList> ParseSchedulerLists(const char* text, std::size_t length);

}  // namespace Application::Main::Element::Window::Debug
