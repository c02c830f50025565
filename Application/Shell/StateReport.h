#pragma once

// A small text report of the program's state for headless runs and tests.
// When the environment variable CORVANE_STATE_REPORT names a file, the entry
// appends "key=value" lines to it: after start-up (window class, style,
// placement, title, language, a sample of the loaded string table) and at the
// exit (exit code, the restored screen-saver flag and timer period), and after
// the application's teardown (scene frames, ticks, module lifecycle).

#include <cstdint>
#include <string>

namespace Application::Main {

class Main;

class StateReport {
 public:
  static constexpr const char kVariable[] = "CORVANE_STATE_REPORT";

  StateReport();
  void WriteStartUp(const Main& main, bool running);
  // After the application's teardown: the scene thread's frame count, the
  // ticks run and the module creation and teardown steps in their order.
  void WriteShutdown(Main& main);
  // Lines of the memory system's leak report at its shutdown (0: none).
  void WriteLeakLines(std::uint32_t lines);
  void WriteExit(int exitCode);

 private:
  void Append(const std::string& text);

  std::string path_;
};

}  // namespace Application::Main
