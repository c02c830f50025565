// debug_file_write KIND OUT ARGS...
//   markers OUT TITLE [NAME X Y Z]...                     browse marker list
//   effect-markers OUT TITLE [NAME PX PY PZ RX RY RZ SX SY SZ]...
//   scheduler OUT [LISTNAME KEY:VALUE... /]...             scheduler lists
//   bookmarks OUT LINE...                                  camera bookmark list

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/DebugFile/DebugFileWriter.h"

namespace {

using namespace Tools::DebugFile;

int Usage() {
  std::fprintf(stderr,
               "usage: debug_file_write markers OUT TITLE [NAME X Y Z]...\n"
               "       debug_file_write effect-markers OUT TITLE [NAME PX PY PZ RX RY RZ SX SY SZ]...\n"
               "       debug_file_write scheduler OUT [LISTNAME KEY:VALUE... /]...\n"
               "       debug_file_write bookmarks OUT LINE...\n");
  return 2;
}

float Float(const char* text) {
  return std::strtof(text, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    return Usage();
  }
  const std::string kind = argv[1];
  const std::string out = argv[2];
  const std::vector<std::string> args(argv + 3, argv + argc);
  std::string text;
  if (kind == "markers" || kind == "effect-markers") {
    const bool effect = kind == "effect-markers";
    const std::size_t per = effect ? 10 : 4;
    if (args.empty() || (args.size() - 1) % per != 0) {
      return Usage();
    }
    std::vector<PositionMarker> markers;
    std::vector<EffectMarker> effects;
    for (std::size_t at = 1; at < args.size(); at += per) {
      if (effect) {
        EffectMarker marker{args[at], {}, {}, {}};
        for (std::size_t i = 0; i < 3; ++i) {
          marker.position[i] = Float(args[at + 1 + i].c_str());
          marker.rotation[i] = Float(args[at + 4 + i].c_str());
          marker.scale[i] = Float(args[at + 7 + i].c_str());
        }
        effects.push_back(marker);
      } else {
        markers.push_back(
            {args[at],
             {Float(args[at + 1].c_str()), Float(args[at + 2].c_str()), Float(args[at + 3].c_str())}});
      }
    }
    text = effect ? WriteEffectMarkerList(args[0], effects) : WritePositionMarkerList(args[0], markers);
  } else if (kind == "scheduler") {
    std::vector<SchedulerList> lists;
    bool start = true;
    for (const std::string& arg : args) {
      if (arg == "/") {
        start = true;
      } else if (start) {
        lists.push_back({arg, {}});
        start = false;
      } else {
        const std::size_t colon = arg.find(':');
        lists.back().pairs.emplace_back(arg.substr(0, colon),
                                        colon == std::string::npos ? std::string() : arg.substr(colon + 1));
      }
    }
    text = WriteSchedulerListFile(lists);
  } else if (kind == "bookmarks") {
    text = WriteCameraBookmarkList(args);
  } else {
    return Usage();
  }
  if (!WriteTextFile(out, text)) {
    std::fprintf(stderr, "debug_file_write: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
