// Stands in for the launcher in tests: appends one line with its arguments
// (separated by '|') to "corlaunch_args.txt" in its own folder, then ends.

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  char self[PATH_MAX] = {};
  ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return 1;
  std::string folder(self, static_cast<std::size_t>(length));
  folder.resize(folder.rfind('/'));
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += '|';
    line += argv[i];
  }
  line += '\n';
  std::FILE* file = std::fopen((folder + "/corlaunch_args.txt").c_str(), "ab");
  if (file == nullptr) return 1;
  std::fwrite(line.data(), 1, line.size(), file);
  std::fclose(file);
  return 0;
}
