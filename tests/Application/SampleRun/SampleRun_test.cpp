// Corvane run headless on the smoke sample data, as scripts/run-corvane.sh
// runs it: four cuts played through the cut runtime, the result screen
// reached and saved, the program ending by itself.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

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
#include "tools/SampleData/SampleDataSet.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr auto kRunLimit = std::chrono::minutes(5);

// Starts the program with extra environment entries; its exit code, or -1
// when it had to be killed at the limit.
int RunProgram(const fs::path& program, const std::map<std::string, std::string>& extra) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (!extra.count(text.substr(0, text.find('=')))) entries.push_back(text);
  }
  for (const auto& [key, value] : extra) entries.push_back(key + "=" + value);
  std::vector<char*> envp;
  for (std::string& text : entries) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::string path = program.string();
  char* argv[] = {path.data(), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -2;
  const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::map<std::string, std::string> ReadReport(const fs::path& path) {
  std::map<std::string, std::string> values;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return values;
}

class SampleRunEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("CORVANE_END_TO_END") == nullptr)
      GTEST_SKIP() << "runs the program for a minute; run by the CTest test sample_run_end_to_end";
    data_ = folder_.Path() / "data";
    SampleData::WriteOptions options;
    options.profile = SampleData::SmokeProfile();
    options.root = data_.string();
    std::vector<std::string> problems;
    ASSERT_TRUE(SampleData::WriteDataSet(options, &problems)) << (problems.empty() ? "" : problems[0]);
    fs::copy_file(CORVANE_PROGRAM, data_ / "Corvane");
    // Without input devices the result screen leaves by itself, so the run
    // ends as the README's first command ends it.
    std::ofstream(data_ / "config.ini", std::ios::trunc)
        << "[GORVA_BENCHMARK]\r\nLANGUAGE=2\r\nCHARACTER=0\r\nRESOLUTION=1\r\n";
  }

  int Run() {
    return RunProgram(data_ / "Corvane", {{"CORVANE_STATE_REPORT", (folder_.Path() / "report.txt").string()},
                                          {"CORVANE_SCREENSHOT", (folder_.Path() / "result.png").string()},
                                          {"CORVANE_D3D9_DEVICE", "drawing"},
                                          {"XDG_RUNTIME_DIR", folder_.Path().string()},
                                          {"XDG_DOCUMENTS_DIR", (folder_.Path() / "documents").string()},
                                          {"DISPLAY", ""}});
  }

  TestSupport::TempFolder folder_{"corvane_sample_run_"};
  fs::path data_;
};

// The run the README's first command shows: four maps, a score, the loading
// time, the result screen saved, and the round's end.
TEST_F(SampleRunEndToEnd, FourCutsPlayTheResultScreenIsSavedAndTheProgramEnds) {
  EXPECT_EQ(Run(), 0);
  const auto report = ReadReport(folder_.Path() / "report.txt");
  ASSERT_TRUE(report.count("benchmark_maps")) << "no benchmark figures in the state report";
  EXPECT_EQ(report.at("benchmark_maps"), "4");
  EXPECT_GT(std::stoi(report.at("benchmark_score")), 0);
  EXPECT_TRUE(report.count("benchmark_load_ms"));
  EXPECT_EQ(report.at("benchmark_results_shown"), "1");
  std::istringstream frames(report.at("benchmark_map_frames"));
  std::string count;
  int maps = 0;
  while (std::getline(frames, count, ',')) {
    EXPECT_GT(std::stoi(count), 0) << "map " << maps;
    ++maps;
  }
  EXPECT_EQ(maps, 4);
  EXPECT_TRUE(fs::exists(folder_.Path() / "result.png"));
}

// A data file taken away: the run still ends by itself.
TEST_F(SampleRunEndToEnd, ARemovedCutFileEndsTheRunInOrder) {
  fs::remove(data_ / "client/cut/man0l020/man0l020.bin");
  EXPECT_EQ(Run(), 0);
  const auto report = ReadReport(folder_.Path() / "report.txt");
  ASSERT_TRUE(report.count("benchmark_maps"));
  EXPECT_EQ(report.at("benchmark_maps"), "3") << "the third map is the one that could not load";
}

}  // namespace
