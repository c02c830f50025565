#pragma once

// A virtual X screen for the tests that show real windows: an Xvfb server on
// a free display, screenshots taken with ImageMagick's import, and the PPM
// reader for them. Tests skip when Xvfb or import is missing.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace TestSupport {

// The program's path on PATH, empty when it is not there.
inline std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    std::filesystem::path candidate = std::filesystem::path(folder) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

// An Xvfb server on a free display, which it tells through a pipe. `options`
// are further server options (say "-wr" for a white root window).
class VirtualScreen {
 public:
  explicit VirtualScreen(const std::string& xvfb, const std::string& size = "1280x1024x24",
                         const std::vector<std::string>& options = {}) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {xvfb, "-displayfd", "3", "-screen", "0", size, "-nolisten", "tcp"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, xvfb.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::string number;
    pollfd wait{pipeFds[0], POLLIN, 0};
    while (pid_ > 0 && ::poll(&wait, 1, 20000) == 1) {
      char c;
      if (::read(pipeFds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    ::close(pipeFds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~VirtualScreen() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status;
      ::waitpid(pid_, &status, 0);
    }
  }
  VirtualScreen(const VirtualScreen&) = delete;
  VirtualScreen& operator=(const VirtualScreen&) = delete;
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = 0;
  std::string display_;
};

struct Screenshot {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Reads a binary PPM (P6, maximum 255) as import writes it.
inline bool ReadPpm(const std::string& bytes, Screenshot* out) {
  std::istringstream in(bytes);
  std::string magic;
  int maximum = 0;
  in >> magic >> out->width >> out->height >> maximum;
  in.get();
  if (magic != "P6" || maximum != 255 || out->width <= 0 || out->height <= 0) return false;
  std::size_t count = static_cast<std::size_t>(out->width) * out->height;
  std::size_t offset = static_cast<std::size_t>(in.tellg());
  if (bytes.size() < offset + count * 3) return false;
  out->pixels.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    auto byte = [&](std::size_t k) {
      return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + i * 3 + k]));
    };
    out->pixels[i] = (byte(0) << 16) | (byte(1) << 8) | byte(2);
  }
  return true;
}

// The whole screen through import, into `shot`; false when import fails.
inline bool CaptureScreen(const std::string& import, const std::string& display,
                          const std::filesystem::path& file, Screenshot* shot) {
  std::vector<std::string> args = {import, "-display", display, "-window",
                                   "root", "-depth",   "8",     "ppm:" + file.string()};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const bool started = posix_spawn(&pid, import.c_str(), &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (!started || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return false;
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ReadPpm(bytes, shot);
}

}  // namespace TestSupport
