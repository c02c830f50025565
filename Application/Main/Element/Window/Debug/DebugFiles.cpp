#include "Application/Main/Element/Window/Debug/DebugFiles.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "Application/Main/Element/Window/Debug/DebugCsv.h"
#include "yorb/Misc/NativePath.h"

namespace Application::Main::Element::Window::Debug {

namespace {

using Yorb::Misc::Utf8String;

constexpr int kBrowseNumbers = 3;
constexpr int kLoadNumbers = 9;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Title, then the first name; each marker's numbers, then the next name.
template <class Record, class Fill>
std::vector<std::unique_ptr<Record>> ParseMarkers(const char* text, std::size_t length, int numbers,
                                                  Fill fill) {
  std::vector<std::unique_ptr<Record>> markers;
  DebugCsv csv(text, length);
  csv.ReadText(nullptr, nullptr);
  csv.NextLine();
  Utf8String name;
  csv.ReadText(&name, "");
  csv.NextLine();
  while (!name.IsEmpty()) {
    float values[kLoadNumbers] = {};
    for (int i = 0; i < numbers; ++i) {
      values[i] = csv.ReadFloat(0.0f);
      csv.NextLine();
    }
    auto record = std::make_unique<Record>();
    record->name = name;
    fill(*record, values);
    markers.push_back(std::move(record));
    name.Clear();
    csv.ReadText(&name, "");
    csv.NextLine();
  }
  return markers;
}

DebugVector4 VectorOf(const float* values) {
  return DebugVector4{values[0], values[1], values[2], 1.0f};
}

bool Contains(const Utf8String& text, const char* part) {
  return std::string_view(text.GetBuffer(), text.GetByteLength()).find(part) != std::string_view::npos;
}

Utf8String WithoutEvery(const Utf8String& text, std::string_view part) {
  std::string result(text.GetBuffer(), text.GetByteLength());
  for (std::size_t at = result.find(part); at != std::string::npos; at = result.find(part, at)) {
    result.erase(at, part.size());
  }
  return Utf8String(result);
}

void AddSchedulerList(std::vector<EffectSchedulerList>& lists, const Utf8String& name,
                      const std::vector<Utf8String>& lines) {
  if (lines.empty()) {
    return;
  }
  EffectSchedulerList list;
  list.name = name;
  std::size_t count = 0;
  for (const Utf8String& line : lines) {
    // The record holds eight pairs; further lines are dropped rather than
    // written past it.
    if (count == EffectSchedulerList::kMaxPairs) {
      break;
    }
    const std::string_view text(line.GetBuffer(), line.GetByteLength());
    const std::size_t colon = text.find(':');
    EffectSchedulerList::Pair& pair = list.pairs[count];
    if (colon == std::string_view::npos) {
      pair.key = Utf8String(std::string(text));
    } else {
      pair.key = Utf8String(std::string(text.substr(0, colon)));
      pair.value = Utf8String(std::string(text.substr(colon + 1)));
    }
    ++count;
  }
  list.count = static_cast<std::int32_t>(count);
  lists.push_back(std::move(list));
}

}  // namespace

bool ReadDebugFile(const Utf8String& path, std::string& out) {
  out.clear();
  const std::string native =
      Yorb::Misc::ToNativePath(std::string_view(path.GetBuffer(), path.GetByteLength()));
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(native.c_str(), "rb"));
  if (file == nullptr) {
    return false;
  }
  if (std::fseek(file.get(), 0, SEEK_END) != 0) {
    return false;
  }
  const long size = std::ftell(file.get());
  if (size < 0 || static_cast<unsigned long>(size) > kMaxDebugFileBytes ||
      std::fseek(file.get(), 0, SEEK_SET) != 0) {
    return false;
  }
  out.resize(static_cast<std::size_t>(size));
  if (size > 0 && std::fread(out.data(), 1, out.size(), file.get()) != out.size()) {
    out.clear();
    return false;
  }
  return true;
}

Utf8String DebugClientFolder(const DebugFolders& folders, const char* subFolder) {
  Utf8String folder = folders.root;
  folder.AppendCString("/debug/client/");
  folder.AppendCString(subFolder);
  return folder;
}

Utf8String ParseMarkerListTitle(const char* text, std::size_t length) {
  DebugCsv csv(text, length);
  Utf8String title;
  csv.ReadText(&title, "");
  return title;
}

std::vector<std::unique_ptr<PositionMarkerData>> ParsePositionMarkers(const char* text, std::size_t length) {
  return ParseMarkers<PositionMarkerData>(
      text, length, kBrowseNumbers,
      [](PositionMarkerData& marker, const float* values) { marker.position = VectorOf(values); });
}

std::vector<std::unique_ptr<PosMarkerData>> ParsePosMarkers(const char* text, std::size_t length) {
  return ParseMarkers<PosMarkerData>(text, length, kLoadNumbers,
                                     [](PosMarkerData& marker, const float* values) {
                                       marker.position = VectorOf(values);
                                       marker.rotation = VectorOf(values + 3);
                                       marker.scale = VectorOf(values + 6);
                                     });
}

Utf8String ReadMarkerListTitle(const Utf8String& path) {
  std::string text;
  if (!ReadDebugFile(path, text)) {
    return {};
  }
  return ParseMarkerListTitle(text.data(), text.size());
}

std::vector<EffectSchedulerList> ParseSchedulerLists(const char* text, std::size_t length) {
  std::vector<EffectSchedulerList> lists;
  DebugCsv csv(text, length);
  Utf8String name;
  std::vector<Utf8String> lines;
  while (!csv.AtEnd()) {
    Utf8String field;
    csv.ReadText(&field, "");
    csv.NextLine();
    if (field.IsEmpty() || field.GetBuffer()[0] == '#') {
      continue;
    }
    if (Contains(field, "ListEnd")) {
      break;
    }
    if (Contains(field, "ListName")) {
      if (!name.IsEmpty()) {
        AddSchedulerList(lists, name, lines);
        lines.clear();
      }
      name = WithoutEvery(field, "ListName:");
      continue;
    }
    lines.push_back(field);
  }
  if (!name.IsEmpty()) {
    AddSchedulerList(lists, name, lines);
  }
  return lists;
}

}  // namespace Application::Main::Element::Window::Debug
