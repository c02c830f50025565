#include "platform/Shell/ShellExecute.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/Kernel/ErrorMap.h"
#include "platform/Shell/ShellInternal.h"

extern char** environ;

namespace Platform {

namespace {

thread_local int tLastProcess = 0;

HINSTANCE Result(int code) {
  return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(code));
}

bool EndsWithNoCase(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && ShellDetail::EqualsNoCase(text.substr(text.size() - end.size()), end);
}

bool IsFile(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsDirectory(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The program to run: the name as given (either separator, any letter case),
// then without a ".exe" ending, each relative to the working directory and,
// when that fails, to `directory`.
std::string FindProgram(const std::string& file, const std::string& directory) {
  std::vector<std::string> names{ShellDetail::NativePath(file)};
  if (EndsWithNoCase(names[0], ".exe")) names.push_back(names[0].substr(0, names[0].size() - 4));
  for (const std::string& name : names) {
    std::string path = ShellDetail::ResolvePathNoCase(name);
    if (IsFile(path)) return path;
    if (!directory.empty() && name[0] != '/') {
      path = ShellDetail::ResolvePathNoCase(directory + "/" + name);
      if (IsFile(path)) return path;
    }
  }
  return {};
}

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& parameters) {
  std::vector<std::string> arguments;
  std::string current;
  bool inArgument = false;
  bool quoted = false;
  for (std::size_t i = 0; i < parameters.size();) {
    char c = parameters[i];
    if (!quoted && (c == ' ' || c == '\t')) {
      if (inArgument) arguments.push_back(current);
      current.clear();
      inArgument = false;
      ++i;
      continue;
    }
    inArgument = true;
    if (c == '\\') {
      std::size_t count = 0;
      while (i < parameters.size() && parameters[i] == '\\') {
        ++count;
        ++i;
      }
      if (i < parameters.size() && parameters[i] == '"') {
        current.append(count / 2, '\\');
        if (count % 2 == 1) {
          current += '"';
          ++i;
        }
      } else {
        current.append(count, '\\');
      }
      continue;
    }
    if (c == '"') {
      if (quoted && i + 1 < parameters.size() && parameters[i + 1] == '"') {
        current += '"';  // "" inside quotes is one quote
        i += 2;
        continue;
      }
      quoted = !quoted;
      ++i;
      continue;
    }
    current += c;
    ++i;
  }
  if (inArgument) arguments.push_back(current);
  return arguments;
}

HINSTANCE ShellExecuteA(HWND, const char* verb, const char* file, const char* parameters,
                        const char* directory, int) {
  if (verb != nullptr && verb[0] != '\0' && !ShellDetail::EqualsNoCase(verb, "open")) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return Result(SE_ERR_NOASSOC);
  }
  if (file == nullptr || file[0] == '\0') {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return Result(SE_ERR_FNF);
  }
  std::string workingDirectory;
  if (directory != nullptr && directory[0] != '\0') {
    workingDirectory = ShellDetail::ResolvePathNoCase(ShellDetail::NativePath(directory));
    if (!IsDirectory(workingDirectory)) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return Result(SE_ERR_PNF);
    }
  }
  std::string program = FindProgram(file, workingDirectory);
  if (program.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return Result(SE_ERR_FNF);
  }
  // The child changes directory before it starts the program, so the program
  // is named by its absolute path.
  char absolute[PATH_MAX];
  if (::realpath(program.c_str(), absolute) == nullptr) {
    SetLastErrorFromErrno(errno);
    return Result(SE_ERR_FNF);
  }
  if (::access(absolute, X_OK) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return Result(SE_ERR_ACCESSDENIED);
  }

  std::vector<std::string> arguments{absolute};
  for (std::string& argument : SplitCommandLine(parameters ? parameters : "")) {
    arguments.push_back(std::move(argument));
  }
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!workingDirectory.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t child = 0;
  int error = posix_spawn(&child, absolute, &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    SetLastErrorFromErrno(error);
    if (error == ENOENT) return Result(SE_ERR_FNF);
    if (error == EACCES || error == EPERM) return Result(SE_ERR_ACCESSDENIED);
    if (error == ENOEXEC) return Result(static_cast<int>(ERROR_BAD_FORMAT));
    return Result(SE_ERR_OOM);
  }
  tLastProcess = static_cast<int>(child);
  return Result(42);
}

int GetLastShellExecuteProcessId() {
  return tLastProcess;
}

int WaitForShellExecuteProcess(int processId) {
  int status = 0;
  pid_t result;
  do {
    result = ::waitpid(static_cast<pid_t>(processId), &status, 0);
  } while (result < 0 && errno == EINTR);
  if (result < 0) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return -1;
}

}  // namespace Platform
