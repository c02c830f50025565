#include "yorb/Http/HttpUrl.h"

#include <cstring>

namespace Yorb::Http {

HttpUrl::HttpUrl(const char* url) {
  Parse(url);
}

bool HttpUrl::Parse(const char* url) {
  scheme_.clear();
  host_.clear();
  port_.clear();
  path_.clear();
  if (url == nullptr) return false;
  const char* separator = std::strstr(url, "://");
  if (separator == nullptr) return false;
  scheme_.assign(url, separator);
  const char* host = separator + 3;
  const char* hostEnd = std::strpbrk(host, ":/");
  if (hostEnd == nullptr) return false;
  host_.assign(host, hostEnd);
  const char* path = hostEnd;
  if (*hostEnd == ':') {
    path = std::strchr(hostEnd + 1, '/');
    if (path == nullptr) return false;
    port_.assign(hostEnd + 1, path);
  } else if (scheme_ == "http") {
    port_ = "80";
  } else if (scheme_ == "https") {
    port_ = "443";
  }
  path_ = path;
  return true;
}

}  // namespace Yorb::Http
