#include "yorb/Login/YorbIdAuthentication.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "platform/Kernel/Environment.h"
#include "yorb/Login/HandOffParser.h"
#include "yorb/Misc/NativePath.h"

extern char** environ;

namespace Yorb::Login {

using Misc::Utf8String;

namespace {

struct LoginState {
  std::uint32_t runningProcessId = 0;
  // Started programs not yet reaped: while a child is unreaped its process id
  // cannot pass to another process, so signalling it is safe.
  std::vector<pid_t> children;
  // Processes whose messages are taken: the started program and replacements
  // it announced.
  std::vector<std::uint32_t> senders;
  std::uint8_t loginResult[YorbIdAuthentication::kLoginResultSize] = {};
  char loginIdText[YorbIdAuthentication::kLoginIdTextLength + 1] = {};
};

LoginState& State() {
  static LoginState state;
  return state;
}

void ReapFinishedChildren() {
  auto& children = State().children;
  children.erase(std::remove_if(children.begin(), children.end(),
                                [](pid_t child) { return ::waitpid(child, nullptr, WNOHANG) == child; }),
                 children.end());
}

bool IsTrustedSender(std::uint32_t processId) {
  const auto& senders = State().senders;
  return processId != 0 && std::find(senders.begin(), senders.end(), processId) != senders.end();
}

std::uint32_t LoadLe32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

YorbIdAuthentication::YorbIdAuthentication(const OwnerWindowRecord* owner, std::uint32_t valueA,
                                           std::uint32_t valueB)
    : owner_(owner), valueA_(valueA), valueB_(valueB) {
  std::memset(State().loginResult, 0, sizeof(State().loginResult));
}

YorbIdAuthentication::~YorbIdAuthentication() = default;

Utf8String YorbIdAuthentication::ModuleFileName() const {
  if (!moduleFileName_.IsEmpty()) return moduleFileName_;
  char buffer[kModuleFileNameLimit + 1] = {};
  const std::uint32_t length = Platform::GetModuleFileNameA(nullptr, buffer, sizeof(buffer));
  // A name cut by the limit is not a usable path.
  if (length == 0 || length >= sizeof(buffer)) return Utf8String();
  return Utf8String(buffer, static_cast<int>(length));
}

Utf8String YorbIdAuthentication::BuildProgramPath(const Utf8String& moduleFileName) {
  const char* text = moduleFileName.GetBuffer();
  const char* cut = nullptr;
  for (const char* p = text; *p; ++p) {
    if (*p == '\\' || *p == '/') cut = p;
  }
  Utf8String path = cut ? Utf8String(text, static_cast<int>(cut - text)) : moduleFileName;
  path.AppendCString("\\");
  path.AppendCString(kProgramName);
  return path;
}

std::vector<std::string> YorbIdAuthentication::BuildArguments() const {
  const Utf8String path = BuildProgramPath(ModuleFileName());
  HandOffParser block;
  char window[2 + 2 * sizeof(void*) + 1];
  std::snprintf(window, sizeof(window), "0x%0*" PRIXPTR, static_cast<int>(2 * sizeof(void*)),
                reinterpret_cast<std::uintptr_t>(owner_ ? owner_->window : nullptr));
  block.Set("HWND", window);
  block.Set("REGION", std::to_string(region_));
  block.Set("LANG", std::to_string(language_));
  // The ANSI code page is UTF-8 here, so the server name goes as it is.
  if (!server_.IsEmpty()) block.Set("SERVER", server_.ToStdString());
  return {Misc::ToNativePath(path.GetBuffer()), block.Build()};
}

bool YorbIdAuthentication::Launch() {
  ReapFinishedChildren();
  const std::vector<std::string> arguments = BuildArguments();
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  // The program gets no handles of ours (descriptors 0-2 aside), our
  // environment and our current directory; no shell reads its arguments.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t child = 0;
  const int error = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    if (failureCallback_) failureCallback_(userData_, kFailureNotStarted, 0);
    return false;
  }
  LoginState& state = State();
  state.children.push_back(child);
  state.runningProcessId = static_cast<std::uint32_t>(child);
  state.senders.assign(1, static_cast<std::uint32_t>(child));
  return true;
}

void YorbIdAuthentication::OnCopyData(std::uint32_t senderProcessId, const CopyDataRecord* record) {
  if (!record) return;
  // Only the program we started (or its announced replacement) reports logins.
  if (!IsTrustedSender(senderProcessId)) return;
  if (record->size != 0 && !record->payload) return;
  const std::uint32_t id = static_cast<std::uint32_t>(record->data);
  const auto* payload = static_cast<const std::uint8_t*>(record->payload);
  LoginState& state = State();
  switch (id) {
    case kMessageLoginFailed:
      if (failureCallback_) failureCallback_(userData_, kFailureNoResult, 0);
      break;
    case kMessageLoginSucceeded: {
      if (record->size < kLoginResultSize) return;
      std::memcpy(state.loginResult, payload, kLoginResultSize);
      static const char kDigits[] = "0123456789abcdef";
      for (std::size_t i = 0; i < kLoginResultSize; ++i) {
        state.loginIdText[2 * i] = kDigits[state.loginResult[i] >> 4];
        state.loginIdText[2 * i + 1] = kDigits[state.loginResult[i] & 0x0F];
      }
      state.loginIdText[kLoginIdTextLength] = 0;
      break;
    }
    case kMessageProgramReplaced: {
      // The third word names the process that carries on the login.
      if (record->size < 12) return;
      const std::uint32_t successor = LoadLe32(payload + 8);
      if (successor != 0 && !IsTrustedSender(successor)) state.senders.push_back(successor);
      break;
    }
    default:
      break;
  }
  if (messageCallback_) messageCallback_(userData_, id, record->payload);
}

void YorbIdAuthentication::CloseLoginWindow() {
  LoginState& state = State();
  if (state.runningProcessId == 0) return;
  ReapFinishedChildren();
  const pid_t running = static_cast<pid_t>(state.runningProcessId);
  if (std::find(state.children.begin(), state.children.end(), running) != state.children.end()) {
    ::kill(running, SIGTERM);
  }
  state.runningProcessId = 0;
  state.senders.clear();
}

void YorbIdAuthentication::SetLoginIdText(const char* text) {
  char* out = State().loginIdText;
  std::size_t n = 0;
  if (text) {
    while (n < kLoginIdTextLength && text[n] != 0) {
      out[n] = text[n];
      ++n;
    }
  }
  std::memset(out + n, 0, kLoginIdTextLength + 1 - n);
}

const char* YorbIdAuthentication::GetLoginIdText() {
  return State().loginIdText;
}

const std::uint8_t* YorbIdAuthentication::GetLoginResult() {
  return State().loginResult;
}

std::uint32_t YorbIdAuthentication::GetRunningProcessId() {
  return State().runningProcessId;
}

}  // namespace Yorb::Login
