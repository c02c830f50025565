#pragma once

#include <cstdint>
#include <string>

namespace Yorb::Http {

// The status line of a response ("HTTP/1.1 200 OK" CR LF): protocol,
// version, status code, reason phrase and the line's length with its CR LF.
// A line needs a space after the code; a failed parse keeps what it had read.
class HttpStatusLine {
 public:
  explicit HttpStatusLine(const char* text = nullptr);
  virtual ~HttpStatusLine() = default;
  HttpStatusLine(const HttpStatusLine&) = default;
  HttpStatusLine& operator=(const HttpStatusLine&) = default;

  bool Parse(const char* text);

  const char* GetProtocol() const { return protocol_.c_str(); }
  const char* GetReason() const { return reason_.c_str(); }
  std::int32_t GetMajorVersion() const { return majorVersion_; }
  std::int32_t GetMinorVersion() const { return minorVersion_; }
  std::int32_t GetStatusCode() const { return statusCode_; }
  std::int32_t GetLength() const { return length_; }

 private:
  std::string protocol_;
  std::int32_t majorVersion_ = 0;
  std::int32_t minorVersion_ = 0;
  std::int32_t statusCode_ = -1;
  std::string reason_;
  std::int32_t length_ = 0;
};

}  // namespace Yorb::Http
