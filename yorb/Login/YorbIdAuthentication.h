#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "yorb/Misc/Utf8String.h"

namespace Yorb::Login {

// The owner's window record: the module instance, then the main window.
struct OwnerWindowRecord {
  void* instance = nullptr;
  void* window = nullptr;
};

// One copy-data message as the window procedure receives it: the message id,
// the payload size in bytes and the payload.
struct CopyDataRecord {
  std::uintptr_t data = 0;
  std::uint32_t size = 0;
  const void* payload = nullptr;
};

// User authentication through the external login program: starts it beside the
// client's executable with a login hand-off block as its only argument and
// takes its results, three kinds of copy-data message, from the window
// procedure. Results are accepted only from the started program (or a program
// it named as its replacement) and only with the length they need. The login
// state is process-wide and used on the main thread only.
class YorbIdAuthentication {
 public:
  static constexpr const char kProgramName[] = "gorvalogin_old.exe";
  static constexpr std::uint32_t kMessageLoginFailed = 0x59420000;
  static constexpr std::uint32_t kMessageLoginSucceeded = 0x59420001;
  static constexpr std::uint32_t kMessageProgramReplaced = 0x59420002;
  static constexpr std::size_t kLoginResultSize = 28;
  static constexpr std::size_t kLoginIdTextLength = 56;
  static constexpr std::size_t kModuleFileNameLimit = 1024;
  // Failure codes given to the failure callback.
  static constexpr std::int32_t kFailureNotStarted = 0;
  static constexpr std::int32_t kFailureNoResult = 1;

  using MessageCallback = void (*)(void* userData, std::uint32_t messageId, const void* payload);
  using FailureCallback = void (*)(void* userData, std::int32_t code, std::int32_t reserved);

  YorbIdAuthentication(const OwnerWindowRecord* owner, std::uint32_t valueA, std::uint32_t valueB);
  virtual ~YorbIdAuthentication();
  YorbIdAuthentication(const YorbIdAuthentication&) = delete;
  YorbIdAuthentication& operator=(const YorbIdAuthentication&) = delete;

  // Starts the login program; false (and the failure callback with code 0)
  // when it cannot be started.
  bool Launch();
  // Handles one copy-data message from the process `senderProcessId`; null
  // records, unknown senders and payloads shorter than their message needs are
  // ignored.
  void OnCopyData(std::uint32_t senderProcessId, const CopyDataRecord* record);

  // Asks the running login program to close (the counterpart of posting
  // WM_CLOSE to its window); afterwards no program is running.
  static void CloseLoginWindow();
  // Copies at most 56 bytes of the text, stopping at its end.
  static void SetLoginIdText(const char* text);
  static const char* GetLoginIdText();
  static const std::uint8_t* GetLoginResult();
  static std::uint32_t GetRunningProcessId();

  // module file name cut after its last separator, then "\" and the program.
  static Misc::Utf8String BuildProgramPath(const Misc::Utf8String& moduleFileName);
  // The program's path and the hand-off block, as given to the program.
  std::vector<std::string> BuildArguments() const;

  void SetRegion(std::int32_t region) { region_ = region; }
  void SetLanguage(std::int32_t language) { language_ = language; }
  void SetServer(const Misc::Utf8String& server) { server_ = server; }
  void SetCallbacks(MessageCallback onMessage, FailureCallback onFailure, void* userData) {
    messageCallback_ = onMessage;
    failureCallback_ = onFailure;
    userData_ = userData;
  }
  // Stands in for the owner module's file name (empty: the running program's).
  void SetModuleFileName(const Misc::Utf8String& path) { moduleFileName_ = path; }
  std::uint32_t GetValueA() const { return valueA_; }
  std::uint32_t GetValueB() const { return valueB_; }

 private:
  Misc::Utf8String ModuleFileName() const;

  const OwnerWindowRecord* owner_;
  std::uint32_t valueA_;
  std::uint32_t valueB_;
  std::int32_t region_ = 1;
  std::int32_t language_ = 0;
  MessageCallback messageCallback_ = nullptr;
  FailureCallback failureCallback_ = nullptr;
  void* userData_ = nullptr;
  Misc::Utf8String server_;
  Misc::Utf8String moduleFileName_;
};

}  // namespace Yorb::Login
