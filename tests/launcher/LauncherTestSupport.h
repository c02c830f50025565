#pragma once

// Shared by the launcher tests: a temporary folder, a launcher installation
// laid out as users get it (<folder>/Corlaunch, <folder>/data/config.ini,
// <folder>/data/Corvane), and running programs with a chosen environment.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempFolder.h"

extern char** environ;

namespace Launcher::LauncherTest {

class TestFolder : public TestSupport::TempFolder {
 public:
  TestFolder() : TempFolder("corlaunch_") {}
};

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << text;
}

inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<std::string> ReadLines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::istringstream in(ReadText(file));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// "/a/b" -> "\a\b", the Win32 shape the launcher cuts at backslashes.
inline std::string WindowsShape(const std::filesystem::path& path) {
  std::string text = path.string();
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  return text;
}

// A started program; Wait gives its exit code (-1 when it did not exit).
class Process {
 public:
  Process() = default;
  Process(const std::string& program, const std::vector<std::string>& arguments,
          const std::map<std::string, std::string>& environment, const std::filesystem::path& workingFolder,
          const std::filesystem::path& errorFile) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      std::string text = *entry;
      std::string name = text.substr(0, text.find('='));
      // The test decides which of the launcher's variables it sees.
      if (environment.count(name) || name.rfind("CORLAUNCH_", 0) == 0 || name == "DISPLAY") continue;
      entries.push_back(text);
    }
    for (const auto& [name, value] : environment) entries.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& text : entries) envp.push_back(text.data());
    envp.push_back(nullptr);
    std::vector<std::string> args{program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : args) argv.push_back(text.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    if (!errorFile.empty()) {
      posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Process() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
  }
  Process(Process&& other) noexcept : pid_(other.pid_) { other.pid_ = 0; }
  Process& operator=(Process&& other) noexcept {
    std::swap(pid_, other.pid_);
    return *this;
  }

  bool Started() const { return pid_ > 0; }
  int Wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    pid_t result;
    do {
      result = ::waitpid(pid_, &status, 0);
    } while (result < 0 && errno == EINTR);
    pid_ = 0;
    return result > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void Terminate() {
    if (pid_ > 0) ::kill(pid_, SIGTERM);
    Wait();
  }

 private:
  pid_t pid_ = 0;
};

// Waits until `done` holds, up to a generous limit (this is no timing test).
template <typename Condition>
bool WaitFor(Condition done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return true;
}

// A launcher installation in a temporary folder with a stand-in benchmark
// program: a shell script that writes its working folder, its argument count
// and its process id to <folder>/started.txt, then ends (or, with
// HOLD_CORVANE=1 in its environment, stays until it is killed).
class Installation {
 public:
  // `subfolder`, when given, is a folder below the temporary one that holds
  // the installation (names with blanks or shell characters test quoting).
  explicit Installation(const std::string& subfolder = "") {
    root_ = subfolder.empty() ? folder_.Path() : folder_.Path() / subfolder;
    data_ = root_ / "data";
    std::filesystem::create_directories(data_);
    std::filesystem::copy_file(CORLAUNCH_PROGRAM, Launcher());
    WriteText(data_ / "Corvane",
              "#!/bin/sh\n"
              "printf 'cwd=%s\\nargs=%s\\npid=%s\\n' \"$PWD\" \"$#\" \"$$\" >> ../started.txt\n"
              "if [ \"$HOLD_CORVANE\" = 1 ]; then exec sleep 60; fi\n");
    std::filesystem::permissions(data_ / "Corvane", std::filesystem::perms::owner_all);
  }

  std::filesystem::path Root() const { return root_; }
  std::filesystem::path Outside() const { return folder_.Path(); }
  std::filesystem::path Data() const { return data_; }
  std::filesystem::path Launcher() const { return root_ / "Corlaunch"; }
  std::filesystem::path Settings() const { return data_ / "config.ini"; }
  std::filesystem::path Report() const { return root_ / "report.txt"; }
  std::filesystem::path Errors() const { return root_ / "errors.txt"; }
  std::filesystem::path Started() const { return root_ / "started.txt"; }

  // The environment every run gets: the lock folder of this installation
  // (so runs of other tests do not meet), the report file and more.
  std::map<std::string, std::string> Environment(std::map<std::string, std::string> extra = {}) const {
    extra.emplace("XDG_RUNTIME_DIR", root_.string());
    extra.emplace("CORLAUNCH_DIALOG_REPORT", Report().string());
    extra.emplace("LANG", "en_US.UTF-8");
    extra.emplace("LC_ALL", "");
    extra.emplace("LC_MESSAGES", "");
    return extra;
  }

  Process Start(const std::vector<std::string>& arguments,
                std::map<std::string, std::string> environment) const {
    return Process(Launcher().string(), arguments, environment, root_, Errors());
  }

  // Runs the launcher with a dialog script and answers its exit code.
  int Run(const std::string& script, const std::vector<std::string>& arguments = {},
          std::map<std::string, std::string> extra = {}) const {
    extra.emplace("CORLAUNCH_DIALOG_SCRIPT", script);
    Process process = Start(arguments, Environment(std::move(extra)));
    return process.Wait();
  }

  std::map<std::string, std::string> StartedValues() const {
    std::map<std::string, std::string> values;
    for (const std::string& line : ReadLines(Started())) {
      std::size_t equals = line.find('=');
      if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
  }

  // What the stand-in benchmark program wrote, once it has written it (it
  // runs on its own after the launcher ended).
  std::map<std::string, std::string> WaitStarted() const {
    WaitFor([&] { return StartedValues().count("pid") != 0; });
    return StartedValues();
  }

  // The dialogs the report names, in order.
  std::vector<std::string> DialogsShown() const {
    std::vector<std::string> dialogs;
    for (const std::string& line : ReadLines(Report())) {
      if (line.rfind("dialog ", 0) == 0) dialogs.push_back(line.substr(7));
    }
    return dialogs;
  }

  // "key=value" lines reported for one showing of a dialog (the last one).
  std::map<std::string, std::string> DialogItems(const std::string& dialog) const {
    std::map<std::string, std::string> items;
    bool inside = false;
    for (const std::string& line : ReadLines(Report())) {
      if (line.rfind("dialog ", 0) == 0) {
        inside = line == "dialog " + dialog;
        if (inside) items.clear();
        continue;
      }
      std::size_t equals = line.find('=');
      if (inside && equals != std::string::npos) items[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return items;
  }

 private:
  TestFolder folder_;
  std::filesystem::path root_;
  std::filesystem::path data_;
};

// The texts of a project string table ("id<TAB>text" lines), read straight
// from the text file the build encodes.
inline std::map<int, std::string> ReadTableTexts(const std::string& file) {
  std::map<int, std::string> texts;
  for (const std::string& line : ReadLines(std::filesystem::path(STRING_TABLE_DIR) / file)) {
    if (line.empty() || line[0] == '#') continue;
    std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    texts[std::stoi(line.substr(0, tab))] = line.substr(tab + 1);
  }
  return texts;
}

inline const char* const kTableFiles[4] = {"japanese.txt", "english.txt", "german.txt", "french.txt"};

}  // namespace Launcher::LauncherTest
