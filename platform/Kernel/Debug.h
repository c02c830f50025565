#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Platform {

inline constexpr std::uint32_t MB_OK = 0x0;
inline constexpr std::uint32_t MB_OKCANCEL = 0x1;
inline constexpr std::uint32_t MB_ABORTRETRYIGNORE = 0x2;
inline constexpr std::uint32_t MB_YESNOCANCEL = 0x3;
inline constexpr std::uint32_t MB_YESNO = 0x4;
inline constexpr std::uint32_t MB_RETRYCANCEL = 0x5;
inline constexpr std::uint32_t MB_ICONERROR = 0x10;
inline constexpr std::uint32_t MB_ICONWARNING = 0x30;
inline constexpr std::uint32_t MB_ICONINFORMATION = 0x40;
inline constexpr std::uint32_t MB_DEFBUTTON2 = 0x100;
inline constexpr std::uint32_t MB_DEFBUTTON3 = 0x200;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

struct MessageBoxRecord {
  std::string text;     // UTF-8
  std::string caption;  // UTF-8; empty for the system's default caption
  std::uint32_t type;
  int answer;
};

// Message boxes never wait for a user: the box is recorded, written to stderr
// and answered at once with the answer set below or else its default button
// (OK, Yes, Abort or Retry first; MB_DEFBUTTONn picks another).
int MessageBoxW(const void* owner, const char16_t* text, const char16_t* caption, std::uint32_t type);
int MessageBoxA(const void* owner, const char* text, const char* caption, std::uint32_t type);
// 0 restores answering with the default button.
void SetMessageBoxAnswer(int answer);
// A real screen for message boxes (the shell's GTK back end sets one): when
// set and no fixed answer is set, the box is shown there and the person's
// button is the answer. Null goes back to answering at once.
using MessageBoxPresenter = std::function<int(const MessageBoxRecord& box)>;
void SetMessageBoxPresenter(MessageBoxPresenter presenter);
std::vector<MessageBoxRecord> GetRecordedMessageBoxes();
void ClearRecordedMessageBoxes();

// Debugger output is recorded (the newest 4096 texts) and echoed to stderr
// when the environment variable CORVANE_DEBUG_OUTPUT is set.
void OutputDebugStringA(const char* text);
void OutputDebugStringW(const char16_t* text);
std::vector<std::string> GetRecordedDebugOutput();
void ClearRecordedDebugOutput();

bool IsDebuggerPresent();

// Names a thread for debuggers and tools, standing in for the debugger's
// thread-naming exception: the name goes to the system (cut to 15 bytes) and is
// kept in full here. Thread id 0xFFFFFFFF means the calling thread.
void SetThreadName(std::uint32_t threadId, const char* name);
// The full name given to the thread, empty when it has none. A name is
// forgotten when its thread ends (ids are reused).
std::string GetThreadName(std::uint32_t threadId);

}  // namespace Platform
