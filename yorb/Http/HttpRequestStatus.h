#pragma once

#include <cstdint>

namespace Yorb::Http {

// Where a request stands; kept in one interlocked word.
enum class HttpRequestStatus : std::int32_t {
  Idle = 0,              // no handles: new, or closed
  Opening = 1,           // Open is creating the handles
  Opened = 2,            // ready for Send
  Sending = 3,           // request line, headers and body going out
  AwaitingResponse = 4,  // the body is sent, the response asked for
  ReceivingBody = 5,     // the header listener accepted; body data flows
  Finished = 6,          // success or failure: read it with GetResult
};

// Codes left on the calling thread's error stack.
constexpr std::int32_t kErrorCancelled = 10001;
constexpr std::int32_t kErrorNotIdle = 10002;
constexpr std::int32_t kErrorWrongStatus = 10004;
constexpr std::int32_t kErrorEmptyHeader = 10005;
constexpr std::int32_t kErrorBadStatusLine = 10006;
constexpr std::int32_t kErrorBadHeaderBlock = 10007;
constexpr std::int32_t kErrorNotOpened = 10008;
constexpr std::int32_t kErrorTransport = 10009;
constexpr std::int32_t kErrorBodyOverrun = 10012;
constexpr std::int32_t kErrorInvalidArgument = 10013;
constexpr std::int32_t kErrorNoSession = 10014;
constexpr std::int32_t kErrorListenerRefused = 10015;
constexpr std::int32_t kErrorNotSent = 10017;

}  // namespace Yorb::Http
