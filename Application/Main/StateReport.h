#pragma once

// A small text report of the program's state for headless runs and tests.
// When the environment variable CORVANE_STATE_REPORT names a file, the entry
// appends "key=value" lines to it: after start-up (window class, style,
// placement, title, language, a sample of the loaded string table) and at the
// exit (exit code, the restored screen-saver flag and timer period).

#include <string>

namespace Application::Main {

class Main;

class StateReport {
 public:
  static constexpr const char kVariable[] = "CORVANE_STATE_REPORT";

  StateReport();
  void WriteStartUp(const Main& main, bool running);
  void WriteExit(int exitCode);

 private:
  void Append(const std::string& text);

  std::string path_;
};

}  // namespace Application::Main
