#include "tools/SampleData/SampleDataSet.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tools/SampleData/SampleClientScripts.h"
#include "tools/SampleData/SampleContent.h"
#include "tools/SampleData/SampleFileRead.h"
#include "tools/SampleData/SampleManifest.h"
#include "tools/SampleData/SampleSelfCheck.h"
#include "tools/SampleData/SampleSound.h"

namespace SampleData {

namespace {

namespace fs = std::filesystem;

// The file the launcher rewrites with the user's choices.
constexpr char kSettingsPath[] = "config.ini";

bool WriteWhole(const fs::path& path, const Bytes& bytes) {
  std::error_code ignored;
  fs::create_directories(path.parent_path(), ignored);
  // Through a temporary name: a reader never sees half a file.
  const fs::path temporary = path.string() + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  std::error_code error;
  fs::rename(temporary, path, error);
  return !error;
}

std::string ReadText(const fs::path& path, bool* ok) {
  std::string text;
  *ok = ReadWholeFile(path, &text);
  return text;
}

}  // namespace

bool WriteDataSet(const WriteOptions& options, std::vector<std::string>* problems) {
  problems->clear();
  std::vector<SampleFile> files;
  std::string error;
  if (!MakeSampleFiles(options.profile, &files, &error) ||
      !AppendSoundFiles(options.profile, &files, &error)) {
    problems->push_back(error);
    return false;
  }
  const fs::path root(options.root);
  // The old manifest goes first: a data set that fails half-way has none.
  std::error_code ignored;
  fs::remove(root / kManifestName, ignored);

  Manifest manifest;
  manifest.profile = options.profile.name;
  manifest.debian = options.debian;
  for (const SampleFile& file : files) {
    if (!WriteWhole(root / file.path, file.bytes)) {
      problems->push_back(file.path + ": cannot be written under " + options.root);
      continue;
    }
    manifest.entries.push_back(
        ManifestEntry{file.path, file.bytes.size(), Sha256Hex(file.bytes.data(), file.bytes.size())});
  }
  if (!problems->empty()) return false;

  const SelfCheck check;
  for (const SampleFile& file : files) {
    const std::string problem = check.Check(file, (root / file.path).string());
    if (!problem.empty()) problems->push_back(problem);
  }
  if (problems->empty()) *problems = check.CheckCharacters(options.root);
  if (problems->empty()) *problems = CheckClientScripts(options.root);
  if (!problems->empty()) return false;

  const std::string text = FormatManifest(manifest);
  if (!WriteWhole(root / kManifestName, Bytes(text.begin(), text.end()))) {
    problems->push_back(std::string(kManifestName) + ": cannot be written under " + options.root);
    return false;
  }
  return true;
}

bool CheckDataSet(const std::string& rootText, std::vector<std::string>* problems) {
  problems->clear();
  const fs::path root(rootText);
  bool ok = false;
  const std::string text = ReadText(root / kManifestName, &ok);
  if (!ok) {
    problems->push_back(std::string(kManifestName) + ": missing under " + rootText +
                        " (build the sample data: cmake --build <build> --target sample_data)");
    return false;
  }
  Manifest manifest;
  std::string error;
  if (!ParseManifest(text, &manifest, &error)) {
    problems->push_back(std::string(kManifestName) + ": " + error);
    return false;
  }
  const std::optional<Profile> profile = FindProfile(manifest.profile);
  if (!profile) {
    problems->push_back(std::string(kManifestName) + ": unknown profile " + manifest.profile);
    return false;
  }

  const SelfCheck check;
  for (const ManifestEntry& entry : manifest.entries) {
    const fs::path path = root / entry.path;
    std::error_code status;
    if (!fs::is_regular_file(path, status)) {
      problems->push_back(entry.path + ": missing (the manifest lists it; rebuild the sample data)");
      continue;
    }
    SampleFile file;
    file.path = entry.path;
    if (!SelfCheck::KindOfPath(entry.path, &file.kind)) {
      problems->push_back(entry.path + ": the manifest lists a file of no known kind");
      continue;
    }
    if (entry.path != kSettingsPath) {
      bool read = false;
      const std::string bytes = ReadText(path, &read);
      if (bytes.size() != entry.size) {
        problems->push_back(entry.path + ": " + std::to_string(bytes.size()) + " bytes, the manifest says " +
                            std::to_string(entry.size));
      } else if (Sha256Hex(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()) !=
                 entry.sha256) {
        problems->push_back(entry.path + ": its SHA-256 differs from the manifest's");
      }
    }
    file.expect.mustDraw = kResultScreenText;
    file.expect.loadingTicks = kLoadingBlockTicks;
    file.expect.sceneTicks = profile->sceneBlockTicks;
    const std::string problem = check.Check(file, path.string());
    if (!problem.empty()) problems->push_back(problem);
  }
  if (problems->empty()) *problems = check.CheckCharacters(rootText);
  if (problems->empty()) *problems = CheckClientScripts(rootText);
  return problems->empty();
}

}  // namespace SampleData
