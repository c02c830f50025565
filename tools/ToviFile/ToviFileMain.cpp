// tovi_file wrap <plain file> <container file>
//   writes the container of the plain file, keyed by the container's name.
// tovi_file unwrap <container file> <plain file>
//   writes the content of the container, keyed by the container's name.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/ToviFile/ToviFileWriter.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kFailure = 1;

int Usage() {
  std::fprintf(stderr,
               "usage: tovi_file wrap <plain file> <container file>\n"
               "       tovi_file unwrap <container file> <plain file>\n");
  return kUsageError;
}

}  // namespace

int main(int argc, char** argv) {
  constexpr int kArgumentCount = 4;
  if (argc != kArgumentCount) {
    return Usage();
  }
  const bool wrap = std::strcmp(argv[1], "wrap") == 0;
  if (!wrap && std::strcmp(argv[1], "unwrap") != 0) {
    return Usage();
  }
  const std::string source = argv[2];
  const std::string target = argv[3];
  std::vector<char> input;
  if (!ToviFile::ReadFileBytes(source, input)) {
    std::fprintf(stderr, "tovi_file: cannot read %s\n", source.c_str());
    return kFailure;
  }
  std::vector<char> output;
  if (wrap) {
    output = ToviFile::Wrap(target, input);
  } else {
    auto content = ToviFile::Unwrap(source, input);
    if (!content) {
      std::fprintf(stderr, "tovi_file: %s is not a toolkit container\n", source.c_str());
      return kFailure;
    }
    output = std::move(*content);
  }
  if (!ToviFile::WriteFileBytes(target, output)) {
    std::fprintf(stderr, "tovi_file: cannot write %s\n", target.c_str());
    return kFailure;
  }
  return 0;
}
