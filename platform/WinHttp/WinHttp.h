#pragma once

// The WinHTTP calls the HTTP client makes, in asynchronous mode, over libcurl.
// Handles keep WinHTTP's shape: a session opens connections (host and port),
// a connection opens requests; every handle is closed with
// WinHttpCloseHandle. Failures answer false (or null) and leave a WinHTTP
// error number for GetLastError (platform/Kernel/ErrorMap.h).
//
// Transfers run on the session's own thread; completions are reported to the
// status callback with the request's context value, either from that thread
// or, when the data is already buffered, at once on the calling thread.
// Only http and https are spoken; TLS always verifies the peer and its host
// name; redirects are followed (at most 10, never from https to http); a
// response header block above 64 KiB fails the request; no proxy is used
// unless the session names one.

#include <cstdint>

#include "platform/Kernel/ErrorMap.h"

namespace Platform {

using HINTERNET = void*;
using INTERNET_PORT = std::uint16_t;
using WINHTTP_STATUS_CALLBACK = void (*)(HINTERNET handle, std::uintptr_t context, std::uint32_t status,
                                         void* information, std::uint32_t informationLength);

// WinHttpOpen access types and flags.
inline constexpr std::uint32_t WINHTTP_ACCESS_TYPE_NO_PROXY = 1;
inline constexpr std::uint32_t WINHTTP_ACCESS_TYPE_NAMED_PROXY = 3;
inline constexpr std::uint32_t WINHTTP_FLAG_ASYNC = 0x10000000;

// WinHttpOpenRequest flags.
inline constexpr std::uint32_t WINHTTP_FLAG_SECURE = 0x00800000;

// Default ports (WinHttpConnect with port 0 takes the scheme's).
inline constexpr INTERNET_PORT INTERNET_DEFAULT_PORT = 0;
inline constexpr INTERNET_PORT INTERNET_DEFAULT_HTTP_PORT = 80;
inline constexpr INTERNET_PORT INTERNET_DEFAULT_HTTPS_PORT = 443;

// Status notifications (the callback's status argument) and their flags.
inline constexpr std::uint32_t WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING = 0x00000800;
inline constexpr std::uint32_t WINHTTP_CALLBACK_STATUS_REDIRECT = 0x00004000;
inline constexpr std::uint32_t WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE = 0x00020000;
inline constexpr std::uint32_t WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE = 0x00040000;
inline constexpr std::uint32_t WINHTTP_CALLBACK_STATUS_READ_COMPLETE = 0x00080000;
inline constexpr std::uint32_t WINHTTP_CALLBACK_STATUS_WRITE_COMPLETE = 0x00100000;
inline constexpr std::uint32_t WINHTTP_CALLBACK_STATUS_REQUEST_ERROR = 0x00200000;
inline constexpr std::uint32_t WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE = 0x00400000;
inline constexpr std::uint32_t WINHTTP_CALLBACK_FLAG_HANDLES = WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING;
inline constexpr std::uint32_t WINHTTP_CALLBACK_FLAG_REDIRECT = WINHTTP_CALLBACK_STATUS_REDIRECT;
inline constexpr std::uint32_t WINHTTP_CALLBACK_FLAG_HEADERS_AVAILABLE =
    WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE;
inline constexpr std::uint32_t WINHTTP_CALLBACK_FLAG_DATA_AVAILABLE = WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE;
inline constexpr std::uint32_t WINHTTP_CALLBACK_FLAG_READ_COMPLETE = WINHTTP_CALLBACK_STATUS_READ_COMPLETE;
inline constexpr std::uint32_t WINHTTP_CALLBACK_FLAG_WRITE_COMPLETE = WINHTTP_CALLBACK_STATUS_WRITE_COMPLETE;
inline constexpr std::uint32_t WINHTTP_CALLBACK_FLAG_REQUEST_ERROR = WINHTTP_CALLBACK_STATUS_REQUEST_ERROR;
inline constexpr std::uint32_t WINHTTP_CALLBACK_FLAG_SENDREQUEST_COMPLETE =
    WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE;
inline const WINHTTP_STATUS_CALLBACK WINHTTP_INVALID_STATUS_CALLBACK =
    reinterpret_cast<WINHTTP_STATUS_CALLBACK>(static_cast<std::intptr_t>(-1));

// The information of WINHTTP_CALLBACK_STATUS_REQUEST_ERROR: the call that
// failed (API_...) and the WinHTTP error number.
struct WINHTTP_ASYNC_RESULT {
  std::uintptr_t dwResult = 0;
  std::uint32_t dwError = 0;
};
inline constexpr std::uintptr_t API_RECEIVE_RESPONSE = 1;
inline constexpr std::uintptr_t API_QUERY_DATA_AVAILABLE = 2;
inline constexpr std::uintptr_t API_READ_DATA = 3;
inline constexpr std::uintptr_t API_WRITE_DATA = 4;
inline constexpr std::uintptr_t API_SEND_REQUEST = 5;

// Options (WinHttpSetOption). The extra certificate file is this stand-in's
// own: a PEM file of authorities trusted beside the system's (tests name a
// test authority with it); it never switches verification off.
inline constexpr std::uint32_t WINHTTP_OPTION_CONTEXT_VALUE = 45;
inline constexpr std::uint32_t WINHTTP_OPTION_EXTRA_CA_FILE = 0x10001;
// On a session: WINHTTP_DISABLE_REDIRECTS makes a redirect the final response
// of the requests opened after (callers that must stay on one host).
inline constexpr std::uint32_t WINHTTP_OPTION_DISABLE_FEATURE = 63;
inline constexpr std::uint32_t WINHTTP_DISABLE_REDIRECTS = 0x00000002;

// Header queries (WinHttpQueryHeaders).
inline constexpr std::uint32_t WINHTTP_QUERY_STATUS_CODE = 19;
inline constexpr std::uint32_t WINHTTP_QUERY_RAW_HEADERS_CRLF = 22;
inline constexpr std::uint32_t WINHTTP_QUERY_FLAG_NUMBER = 0x20000000;

// Error numbers (docs/porting.md); ERROR_INVALID_HANDLE, ERROR_INVALID_PARAMETER and
// ERROR_INSUFFICIENT_BUFFER come from platform/Kernel/ErrorMap.h.
inline constexpr std::uint32_t ERROR_WINHTTP_TIMEOUT = 12002;
inline constexpr std::uint32_t ERROR_WINHTTP_INTERNAL_ERROR = 12004;
inline constexpr std::uint32_t ERROR_WINHTTP_INVALID_URL = 12005;
inline constexpr std::uint32_t ERROR_WINHTTP_UNRECOGNIZED_SCHEME = 12006;
inline constexpr std::uint32_t ERROR_WINHTTP_NAME_NOT_RESOLVED = 12007;
inline constexpr std::uint32_t ERROR_WINHTTP_INVALID_OPTION = 12009;
inline constexpr std::uint32_t ERROR_WINHTTP_OPERATION_CANCELLED = 12017;
inline constexpr std::uint32_t ERROR_WINHTTP_INCORRECT_HANDLE_TYPE = 12018;
inline constexpr std::uint32_t ERROR_WINHTTP_INCORRECT_HANDLE_STATE = 12019;
inline constexpr std::uint32_t ERROR_WINHTTP_CANNOT_CONNECT = 12029;
inline constexpr std::uint32_t ERROR_WINHTTP_CONNECTION_ERROR = 12030;
inline constexpr std::uint32_t ERROR_WINHTTP_HEADER_NOT_FOUND = 12150;
inline constexpr std::uint32_t ERROR_WINHTTP_INVALID_SERVER_RESPONSE = 12152;
inline constexpr std::uint32_t ERROR_WINHTTP_REDIRECT_FAILED = 12156;
inline constexpr std::uint32_t ERROR_WINHTTP_SECURE_FAILURE = 12175;
inline constexpr std::uint32_t ERROR_WINHTTP_HEADER_SIZE_OVERFLOW = 12183;

// Limits and default time-outs (milliseconds; 0 means the default).
inline constexpr std::uint32_t kWinHttpMaxRedirects = 10;
inline constexpr std::uint32_t kWinHttpMaxHeaderBytes = 64 * 1024;
inline constexpr int kWinHttpDefaultResolveTimeoutMs = 60000;
inline constexpr int kWinHttpDefaultConnectTimeoutMs = 60000;
inline constexpr int kWinHttpDefaultSendTimeoutMs = 30000;
inline constexpr int kWinHttpDefaultReceiveTimeoutMs = 30000;

HINTERNET WinHttpOpen(const char16_t* userAgent, std::uint32_t accessType, const char16_t* proxyName,
                      const char16_t* proxyBypass, std::uint32_t flags);
HINTERNET WinHttpConnect(HINTERNET session, const char16_t* serverName, INTERNET_PORT port,
                         std::uint32_t reserved);
HINTERNET WinHttpOpenRequest(HINTERNET connection, const char16_t* verb, const char16_t* objectName,
                             const char16_t* version, const char16_t* referrer,
                             const char16_t* const* acceptTypes, std::uint32_t flags);
bool WinHttpCloseHandle(HINTERNET handle);

// On a request handle (the only kind that calls back here). Answers the
// previous callback. After a call that removes the callback (null) returns,
// no call of the old one is running or will start.
WINHTTP_STATUS_CALLBACK WinHttpSetStatusCallback(HINTERNET handle, WINHTTP_STATUS_CALLBACK callback,
                                                 std::uint32_t notificationFlags, std::uintptr_t reserved);
bool WinHttpSetOption(HINTERNET handle, std::uint32_t option, const void* buffer, std::uint32_t bufferLength);
// Resolve, connect, send and receive time-outs on a session (for the
// requests opened after) or a request; 0 keeps the default, below 0 is refused.
bool WinHttpSetTimeouts(HINTERNET handle, int resolveTimeoutMs, int connectTimeoutMs, int sendTimeoutMs,
                        int receiveTimeoutMs);

// headers: extra request header lines separated by CR LF, headersLength in
// characters (-1: zero-terminated). optional: the first part of the body;
// totalLength: the whole body's length, the rest comes by WinHttpWriteData.
bool WinHttpSendRequest(HINTERNET request, const char16_t* headers, std::int32_t headersLength,
                        const void* optional, std::uint32_t optionalLength, std::uint32_t totalLength,
                        std::uintptr_t context);
bool WinHttpWriteData(HINTERNET request, const void* buffer, std::uint32_t length, std::uint32_t* written);
bool WinHttpReceiveResponse(HINTERNET request, void* reserved);
// The final response's headers: the raw block (status line, fields and the
// closing empty line, CR LF ends; each byte widened) or the status code.
// bufferLength is in bytes; a null or short buffer fails with
// ERROR_INSUFFICIENT_BUFFER and sets bufferLength to the size needed,
// terminator included.
bool WinHttpQueryHeaders(HINTERNET request, std::uint32_t infoLevel, const char16_t* name, void* buffer,
                         std::uint32_t* bufferLength, std::uint32_t* index);
bool WinHttpQueryDataAvailable(HINTERNET request, std::uint32_t* available);
bool WinHttpReadData(HINTERNET request, void* buffer, std::uint32_t length, std::uint32_t* read);

}  // namespace Platform
