#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Yorb::Crypt {
class PrivateKey;
}

namespace Tools::Patch {

// One part of a version-check reply: a file stored under `location`; a
// metainfo file (extension "torrent" or "http") also names its patch size and
// carries a signature of its content.
struct ReplyPartSpec {
  std::string location;  // empty: the part has no "Content-Location"
  std::string content;
  std::int64_t patchLength = -1;  // -1: no "X-Patch-Length"
  bool signPart = true;           // false: no "X-Signature"
  std::string signatureOverride;  // used instead of the computed signature when not empty
  std::map<std::string, std::string> extraHeaders;
};

// A whole reply as the patch server sends it.
struct VersionReplySpec {
  int status = 200;
  std::string reason = "OK";
  // The reply's own fields in order; the writer adds Content-Length.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string boundary = "corvane-part-boundary";
  std::vector<ReplyPartSpec> parts;
  bool closeBody = true;  // false: the final "--" is missing
};

// The signature the server gives a part: RSA (PKCS#1 v1.5, MD5) over the
// SHA-1 digest of the content, in Base64. Empty on failure.
std::string SignPart(const Yorb::Crypt::PrivateKey& key, const std::string& content);

// The multipart body: each part's delimiter line, header block and content;
// the CR LF before each delimiter belongs to the content before it, so none
// is added.
std::string WriteMultipartBody(const VersionReplySpec& spec, const Yorb::Crypt::PrivateKey* key);

// The full reply: status line, fields, Content-Length and the body.
std::string WriteVersionReply(const VersionReplySpec& spec, const Yorb::Crypt::PrivateKey* key);

// The four fields every reply needs, with a multipart type and location for a 200.
std::vector<std::pair<std::string, std::string>> StandardReplyHeaders(const std::string& latestVersion,
                                                                      const std::string& boundary,
                                                                      const std::string& location);

}  // namespace Tools::Patch
