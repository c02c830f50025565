// The benchmark's result file read back by a reader of its own: one line per
// scene in the order given, the cut's name first, then its figures.

#include "Application/Scene/Actor/Map/Cut/SceneResultFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace {

using Application::Scene::Actor::Map::Cut::SceneResult;
using Application::Scene::Actor::Map::Cut::SceneResultFile;

struct ReadLine {
  std::string cut;
  std::map<std::string, std::string> fields;
};

// Splits each line at spaces: the first word is the cut, the others
// "key=value" pairs.
std::vector<ReadLine> ReadResultFile(const std::string& path, std::string* whole) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  *whole = text.str();
  std::vector<ReadLine> lines;
  std::string line;
  std::istringstream rows(*whole);
  while (std::getline(rows, line)) {
    ReadLine read;
    std::istringstream words(line);
    words >> read.cut;
    std::string word;
    while (words >> word) {
      const std::size_t equals = word.find('=');
      if (equals == std::string::npos) {
        read.fields["?" + word] = "";
        continue;
      }
      read.fields[word.substr(0, equals)] = word.substr(equals + 1);
    }
    lines.push_back(read);
  }
  return lines;
}

TEST(SceneResultFile, EachSceneIsOneLineWithItsFiguresInTheOrderGiven) {
  TestSupport::TempFolder folder;
  const std::string path = (folder.Path() / "result.txt").string();
  const std::vector<SceneResult> results = {
      {"man0l030", 3.25, 2.0, 1.25, 47.5, "drawing", 480},
      {"man0l000", 0.0624, 0.0624, 0.0, 1234.5678, "recording", 7},
  };
  ASSERT_TRUE(SceneResultFile::Write(path, results));
  std::string whole;
  const std::vector<ReadLine> lines = ReadResultFile(path, &whole);
  ASSERT_EQ(lines.size(), results.size());
  EXPECT_EQ(std::count(whole.begin(), whole.end(), '\n'), 2);
  EXPECT_EQ(whole.back(), '\n');
  for (std::size_t i = 0; i < results.size(); ++i) {
    SCOPED_TRACE(results[i].cut);
    const ReadLine& line = lines[i];
    EXPECT_EQ(line.cut, results[i].cut);
    EXPECT_EQ(line.fields.size(), 6u);
    ASSERT_EQ(line.fields.count("engine_cpu_ms"), 1u);
    EXPECT_NEAR(std::stod(line.fields.at("engine_cpu_ms")), results[i].engineCpuMs, 5e-4);
    EXPECT_NEAR(std::stod(line.fields.at("scene_cpu_ms")), results[i].sceneCpuMs, 5e-4);
    EXPECT_NEAR(std::stod(line.fields.at("render_cpu_ms")), results[i].renderCpuMs, 5e-4);
    EXPECT_NEAR(std::stod(line.fields.at("fps")), results[i].fps, 5e-4);
    EXPECT_EQ(line.fields.at("device"), results[i].device);
    EXPECT_EQ(std::stoull(line.fields.at("frames")), results[i].frames);
  }
}

TEST(SceneResultFile, ARunReplacesTheFileAndAnUnwritablePathIsRefused) {
  TestSupport::TempFolder folder;
  const std::string path = (folder.Path() / "result.txt").string();
  std::vector<SceneResult> results(4, SceneResult{"man0l010", 1.0, 0.5, 0.5, 30.0, "drawing", 90});
  ASSERT_TRUE(SceneResultFile::Write(path, results));
  results.resize(1);
  ASSERT_TRUE(SceneResultFile::Write(path, results));
  std::string whole;
  EXPECT_EQ(ReadResultFile(path, &whole).size(), 1u) << whole;
  EXPECT_FALSE(SceneResultFile::Write((folder.Path() / "missing" / "result.txt").string(), results));
}

}  // namespace
