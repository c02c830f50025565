#pragma once

#include <string>

namespace Yorb::Http {

// A URL split into scheme, host, port text and path ("http://host:8080/a"
// gives "http", "host", "8080", "/a"). A missing port is "80" for http, "443"
// for https and empty for any other scheme. A URL that does not split leaves
// the parts after the failure empty.
class HttpUrl {
 public:
  HttpUrl() = default;
  explicit HttpUrl(const char* url);
  virtual ~HttpUrl() = default;
  HttpUrl(const HttpUrl&) = default;
  HttpUrl& operator=(const HttpUrl&) = default;

  bool Parse(const char* url);

  const std::string& GetScheme() const { return scheme_; }
  const std::string& GetHost() const { return host_; }
  const std::string& GetPort() const { return port_; }
  const std::string& GetPath() const { return path_; }

 private:
  std::string scheme_;
  std::string host_;
  std::string port_;
  std::string path_;
};

}  // namespace Yorb::Http
