#include "platform/Kernel/Debug.h"

#include <pthread.h>
#include <sys/prctl.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>

#include "platform/Kernel/KernelObject.h"
#include "platform/Kernel/KernelThread.h"
#include "platform/Kernel/TextConversion.h"

namespace Platform {
namespace {

constexpr std::size_t kDebugOutputKept = 4096;
constexpr std::size_t kSystemNameBytes = 15;

struct DebugState {
  std::mutex mutex;
  std::vector<MessageBoxRecord> boxes;
  int answer = 0;
  MessageBoxPresenter presenter;
  std::deque<std::string> output;
  std::map<std::uint32_t, std::string> threadNames;
};

DebugState& State() {
  static DebugState* state = new DebugState;
  return *state;
}

std::string FromWide(const char16_t* text) {
  return text == nullptr ? std::string() : Utf16ToUtf8(text);
}

int DefaultAnswer(std::uint32_t type) {
  static constexpr int kButtons[][3] = {
      {IDOK, IDOK, IDOK},      {IDOK, IDCANCEL, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE},
      {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, IDNO},        {IDRETRY, IDCANCEL, IDCANCEL},
  };
  std::uint32_t buttons = type & 0xF;
  std::uint32_t defaultButton = (type >> 8) & 0xF;
  if (buttons > 5) buttons = 0;
  if (defaultButton > 2) defaultButton = 0;
  return kButtons[buttons][defaultButton];
}

int ShowMessageBox(std::string text, std::string caption, std::uint32_t type) {
  DebugState& state = State();
  MessageBoxPresenter presenter;
  std::size_t index = 0;
  int answer = 0;
  {
    std::lock_guard lock(state.mutex);
    answer = state.answer != 0 ? state.answer : DefaultAnswer(type);
    std::fprintf(stderr, "[message box] %s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ",
                 text.c_str());
    state.boxes.push_back(MessageBoxRecord{std::move(text), std::move(caption), type, answer});
    if (state.answer == 0) presenter = state.presenter;
    index = state.boxes.size() - 1;
  }
  if (!presenter) return answer;
  // The person answers outside the lock: the screen's loop may run for long.
  MessageBoxRecord shown;
  {
    std::lock_guard lock(state.mutex);
    shown = state.boxes[index];
  }
  answer = presenter(shown);
  std::lock_guard lock(state.mutex);
  if (index < state.boxes.size()) state.boxes[index].answer = answer;
  return answer;
}

void RecordOutput(std::string text) {
  static const bool echo = std::getenv("CORVANE_DEBUG_OUTPUT") != nullptr;
  if (echo) std::fputs(text.c_str(), stderr);
  DebugState& state = State();
  std::lock_guard lock(state.mutex);
  state.output.push_back(std::move(text));
  if (state.output.size() > kDebugOutputKept) state.output.pop_front();
}

// The first bytes of a UTF-8 name that fit the system's limit, not cutting a
// character in two.
std::string SystemName(const std::string& name) {
  if (name.size() <= kSystemNameBytes) return name;
  std::size_t cut = kSystemNameBytes;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut);
}

}  // namespace

namespace Detail {
void ForgetThreadName(std::uint32_t threadId) {
  DebugState& state = State();
  std::lock_guard lock(state.mutex);
  state.threadNames.erase(threadId);
}
}  // namespace Detail

int MessageBoxW(const void*, const char16_t* text, const char16_t* caption, std::uint32_t type) {
  return ShowMessageBox(FromWide(text), FromWide(caption), type);
}

int MessageBoxA(const void*, const char* text, const char* caption, std::uint32_t type) {
  return ShowMessageBox(text != nullptr ? text : "", caption != nullptr ? caption : "", type);
}

void SetMessageBoxAnswer(int answer) {
  DebugState& state = State();
  std::lock_guard lock(state.mutex);
  state.answer = answer;
}

void SetMessageBoxPresenter(MessageBoxPresenter presenter) {
  DebugState& state = State();
  std::lock_guard lock(state.mutex);
  state.presenter = std::move(presenter);
}

std::vector<MessageBoxRecord> GetRecordedMessageBoxes() {
  DebugState& state = State();
  std::lock_guard lock(state.mutex);
  return state.boxes;
}

void ClearRecordedMessageBoxes() {
  DebugState& state = State();
  std::lock_guard lock(state.mutex);
  state.boxes.clear();
}

void OutputDebugStringA(const char* text) {
  if (text != nullptr) RecordOutput(text);
}

void OutputDebugStringW(const char16_t* text) {
  if (text != nullptr) RecordOutput(FromWide(text));
}

std::vector<std::string> GetRecordedDebugOutput() {
  DebugState& state = State();
  std::lock_guard lock(state.mutex);
  return {state.output.begin(), state.output.end()};
}

void ClearRecordedDebugOutput() {
  DebugState& state = State();
  std::lock_guard lock(state.mutex);
  state.output.clear();
}

bool IsDebuggerPresent() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("TracerPid:", 0) == 0) return std::atoi(line.c_str() + 10) != 0;
  }
  return false;
}

void SetThreadName(std::uint32_t threadId, const char* name) {
  if (threadId == 0xFFFFFFFFu) threadId = GetCurrentThreadId();
  std::string full = name != nullptr ? name : "";
  std::string shortName = SystemName(full);
  if (threadId == GetCurrentThreadId()) {
    Detail::CurrentThreadObject();  // so that the name is dropped when the thread ends
    pthread_setname_np(pthread_self(), shortName.c_str());
  } else {
    // Another thread of this process: its name file (ignored when it is gone).
    std::ofstream comm("/proc/self/task/" + std::to_string(threadId) + "/comm");
    if (comm) comm << shortName;
  }
  DebugState& state = State();
  std::lock_guard lock(state.mutex);
  state.threadNames[threadId] = std::move(full);
}

std::string GetThreadName(std::uint32_t threadId) {
  if (threadId == 0xFFFFFFFFu) threadId = GetCurrentThreadId();
  DebugState& state = State();
  std::lock_guard lock(state.mutex);
  auto it = state.threadNames.find(threadId);
  return it == state.threadNames.end() ? std::string() : it->second;
}

}  // namespace Platform
