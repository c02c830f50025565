#include "yorb/Socket/SocketResult.h"

namespace Yorb::Socket {

const char* GetErrorName(int error) {
  switch (error) {
    case 10014:
      return "ERR_SOCKET_FAULT";
    case 10022:
      return "ERR_SOCKET_INVAL";
    case 10038:
      return "ERR_SOCKET_NOTSOCK";
    case 10057:
      return "ERR_SOCKET_NOTCONN";
    case 10060:
      return "ERR_SOCKET_TIMEDOUT";
    case 10061:
      return "ERR_SOCKET_CONNREFUSED";
    default:
      return "ERR_SOCKET_UNKNOWN";
  }
}

}  // namespace Yorb::Socket
