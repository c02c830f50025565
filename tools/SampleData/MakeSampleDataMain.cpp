// make_sample_data --profile full|smoke --out DATA_ROOT [--debian PACKAGE=VERSION]... [--stamp FILE]
// make_sample_data --check DATA_ROOT
//
// Writes the bundled sample data set into DATA_ROOT (the folder Corvane runs
// from), reads every file back with the program's readers and writes
// DATA_ROOT/manifest.txt; with --stamp, touches FILE last (the build's record
// that the set is complete). --check re-reads an existing set against its
// manifest. Exit code 0 when everything reads back, 1 with one line per
// problem (each naming its file), 2 for a wrong command line.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tools/SampleData/SampleDataSet.h"

namespace {

constexpr int kUsageError = 2;

int Usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s --profile full|smoke --out DATA_ROOT [--debian PACKAGE=VERSION]... [--stamp FILE]\n"
               "       %s --check DATA_ROOT\n",
               program, program);
  return kUsageError;
}

int Report(const std::vector<std::string>& problems, const char* what) {
  for (const std::string& problem : problems) std::fprintf(stderr, "make_sample_data: %s\n", problem.c_str());
  std::fprintf(stderr, "make_sample_data: %s failed (%zu problem%s)\n", what, problems.size(),
               problems.size() == 1 ? "" : "s");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  SampleData::WriteOptions options;
  std::string profileName, checkRoot, stamp;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool hasValue = i + 1 < argc;
    if (argument == "--profile" && hasValue) {
      profileName = argv[++i];
    } else if (argument == "--out" && hasValue) {
      options.root = argv[++i];
    } else if (argument == "--stamp" && hasValue) {
      stamp = argv[++i];
    } else if (argument == "--check" && hasValue) {
      checkRoot = argv[++i];
    } else if (argument == "--debian" && hasValue) {
      const std::string pair = argv[++i];
      const std::size_t equals = pair.find('=');
      if (equals == std::string::npos || equals == 0) return Usage(argv[0]);
      options.debian.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
    } else {
      return Usage(argv[0]);
    }
  }

  std::vector<std::string> problems;
  if (!checkRoot.empty()) {
    if (!SampleData::CheckDataSet(checkRoot, &problems)) return Report(problems, "the data set check");
    std::printf("make_sample_data: %s reads back as its manifest says\n", checkRoot.c_str());
    return 0;
  }
  const std::optional<SampleData::Profile> profile = SampleData::FindProfile(profileName);
  if (!profile || options.root.empty()) return Usage(argv[0]);
  options.profile = *profile;
  if (!SampleData::WriteDataSet(options, &problems)) return Report(problems, "writing the sample data");
  if (!stamp.empty()) {
    std::ofstream out(stamp, std::ios::trunc);
    out << profile->name << "\n";
    if (!out) {
      std::fprintf(stderr, "make_sample_data: %s: cannot write the stamp\n", stamp.c_str());
      return 1;
    }
  }
  std::printf("make_sample_data: %s profile written to %s\n", profile->name.c_str(), options.root.c_str());
  return 0;
}
