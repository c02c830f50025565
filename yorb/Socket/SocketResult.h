#pragma once

// Results and state numbers shared by every socket kind.

#include <cstdint>

namespace Yorb::Socket {

// Operation results besides 0 and counts.
inline constexpr int kResultFailed = -1;         // general failure, or no implementation
inline constexpr int kResultWouldBlock = -2;     // a receive found nothing waiting
inline constexpr int kResultNotForKind = -4096;  // the operation exists only for TCP and UDP sockets
// Address and option queries answer Winsock numbers, or this one for any other failure.
inline constexpr int kResultOtherError = 4096;

// Socket kinds.
inline constexpr std::int32_t kKindTcp = 0;
inline constexpr std::int32_t kKindUdp = 1;
inline constexpr std::int32_t kKindReliableUdp = 2;
inline constexpr std::int32_t kKindReliableUdp2 = 3;

// Common state numbers (Socket::GetState).
inline constexpr std::int32_t kStateNotOpened = 0;
inline constexpr std::int32_t kStateOpened = 1;
inline constexpr std::int32_t kStateListening = 2;
inline constexpr std::int32_t kStateConnecting = 3;
inline constexpr std::int32_t kStateConnected = 4;
inline constexpr std::int32_t kStateDatagram = 5;
inline constexpr std::int32_t kStateClosed = 7;

// The name of a socket error number for logs.
const char* GetErrorName(int error);

}  // namespace Yorb::Socket
