#include "tools/DebugFile/DebugFileWriter.h"

#include <cstdio>
#include <fstream>

namespace Tools::DebugFile {

namespace {

std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

void Line(std::string& out, const std::string& text, LineEnd end) {
  out += text;
  out += LineEndText(end);
}

void Numbers(std::string& out, const std::array<float, 3>& values, LineEnd end) {
  for (const float value : values) {
    Line(out, Number(value), end);
  }
}

}  // namespace

const char* LineEndText(LineEnd end) {
  switch (end) {
    case LineEnd::kLf:
      return "\n";
    case LineEnd::kCr:
      return "\r";
    case LineEnd::kLfCr:
      return "\n\r";
    case LineEnd::kCrLf:
      break;
  }
  return "\r\n";
}

std::string WritePositionMarkerList(const std::string& title, const std::vector<PositionMarker>& markers,
                                    LineEnd end) {
  std::string out;
  Line(out, title, end);
  for (const PositionMarker& marker : markers) {
    Line(out, marker.name, end);
    Numbers(out, marker.position, end);
  }
  Line(out, "", end);
  return out;
}

std::string WriteEffectMarkerList(const std::string& title, const std::vector<EffectMarker>& markers,
                                  LineEnd end) {
  std::string out;
  Line(out, title, end);
  for (const EffectMarker& marker : markers) {
    Line(out, marker.name, end);
    Numbers(out, marker.position, end);
    Numbers(out, marker.rotation, end);
    Numbers(out, marker.scale, end);
  }
  Line(out, "", end);
  return out;
}

std::string WriteSchedulerListFile(const std::vector<SchedulerList>& lists, const std::string& comment,
                                   bool withListEnd, LineEnd end) {
  std::string out;
  if (!comment.empty()) {
    Line(out, "#" + comment, end);
  }
  for (const SchedulerList& list : lists) {
    Line(out, "ListName:" + list.name, end);
    for (const auto& [key, value] : list.pairs) {
      Line(out, key + ":" + value, end);
    }
  }
  if (withListEnd) {
    Line(out, "ListEnd", end);
  }
  return out;
}

std::string WriteCameraBookmarkList(const std::vector<std::string>& lines, LineEnd end) {
  std::string out;
  for (const std::string& line : lines) {
    Line(out, line, end);
  }
  return out;
}

bool WriteTextFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  return static_cast<bool>(file);
}

}  // namespace Tools::DebugFile
