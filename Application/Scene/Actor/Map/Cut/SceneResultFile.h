#pragma once

// The benchmark's result file: one line per scene, in the order the run
// played them, each the cut's name followed by space-separated fields
//   <cut> engine_cpu_ms=<ms> scene_cpu_ms=<ms> render_cpu_ms=<ms> fps=<n> device=<kind> frames=<n>
// The engine's CPU time per frame is the scene thread's share (its tasks as
// the engine's task profiler timed them) plus the render thread's, both
// without the time spent in the drawing device's GL work; the frames per
// second are on the device the run drew with ("drawing" on OpenGL,
// "recording" when nothing is drawn); frames is how many were measured.
// Each run replaces the file.

#include <cstdint>
#include <string>
#include <vector>

namespace Application::Scene::Actor::Map::Cut {

struct SceneResult {
  std::string cut;
  double engineCpuMs = 0.0;
  double sceneCpuMs = 0.0;
  double renderCpuMs = 0.0;
  double fps = 0.0;
  std::string device;
  std::uint64_t frames = 0;
};

class SceneResultFile {
 public:
  // Names the file: CORVANE_RESULT_FILE when set, else "benchmark_result.txt"
  // in the user's data folder (where the program keeps its settings files).
  static constexpr const char* kVariable = "CORVANE_RESULT_FILE";
  static constexpr const char* kFileName = "benchmark_result.txt";
  static constexpr const char* kDrawingDevice = "drawing";
  static constexpr const char* kRecordingDevice = "recording";

  // One scene's line, with its line end.
  static std::string Line(const SceneResult& result);
  // Where the run writes the file: the variable's path, else the user data
  // folder's file (the folder is made when missing); empty when neither is
  // known (no variable and no user data folder).
  static std::string DefaultPath();
  // Replaces the file with one line per scene; false (said on the debug
  // output) when it cannot be written.
  static bool Write(const std::string& path, const std::vector<SceneResult>& results);
};

}  // namespace Application::Scene::Actor::Map::Cut
