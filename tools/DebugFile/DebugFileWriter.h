#pragma once

#include <array>
#include <string>
#include <vector>

namespace Tools::DebugFile {

// The line end written after each line; the reader takes all four.
enum class LineEnd { kCrLf, kLf, kCr, kLfCr };

const char* LineEndText(LineEnd end);

// A browse marker: a name and a position.
struct PositionMarker {
  std::string name;
  std::array<float, 3> position{};
};

// An effect-test marker: position, rotation in degrees and scale.
struct EffectMarker {
  std::string name;
  std::array<float, 3> position{};
  std::array<float, 3> rotation{};
  std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
};

// A marker list: the title, then per marker its name and one number per
// line, then an empty line that ends the list. Numbers are written with
// nine significant digits, so a float reads back exactly.
std::string WritePositionMarkerList(const std::string& title, const std::vector<PositionMarker>& markers,
                                    LineEnd end = LineEnd::kCrLf);
std::string WriteEffectMarkerList(const std::string& title, const std::vector<EffectMarker>& markers,
                                  LineEnd end = LineEnd::kCrLf);

// A scheduler list: "ListName:" and the name, then its "key:value" lines.
struct SchedulerList {
  std::string name;
  std::vector<std::pair<std::string, std::string>> pairs;
};

// The lists in order, optionally a comment line first, and "ListEnd".
std::string WriteSchedulerListFile(const std::vector<SchedulerList>& lists, const std::string& comment = {},
                                   bool withListEnd = true, LineEnd end = LineEnd::kCrLf);

// The camera bookmark list: its first line is what the client caches.
std::string WriteCameraBookmarkList(const std::vector<std::string>& lines, LineEnd end = LineEnd::kCrLf);

// Writes bytes to a file; false when it cannot be written.
bool WriteTextFile(const std::string& path, const std::string& text);

}  // namespace Tools::DebugFile
