#include "tools/Patch/VersionReplyWriter.h"

#include "yorb/Crypt/Cert.h"
#include "yorb/Crypt/Sha1.h"
#include "yorb/Misc/NumberText.h"

namespace Tools::Patch {

namespace {

// The server writes standard Base64 ("+" "/").
std::string StandardBase64(const std::vector<std::uint8_t>& bytes) {
  std::string text = Yorb::Misc::Base64UrlEncode(bytes);
  for (char& c : text) {
    if (c == '-') c = '+';
    if (c == '_') c = '/';
  }
  return text;
}

}  // namespace

std::string SignPart(const Yorb::Crypt::PrivateKey& key, const std::string& content) {
  Yorb::Crypt::Sha1Context sha;
  std::uint8_t digest[Yorb::Crypt::Sha1::kDigestSize];
  Yorb::Crypt::Sha1::Reset(&sha);
  if (Yorb::Crypt::Sha1::Input(&sha, content.data(), static_cast<std::uint32_t>(content.size())) != 0 ||
      Yorb::Crypt::Sha1::Result(&sha, digest) != 0)
    return {};
  std::vector<std::uint8_t> signature;
  if (Yorb::Crypt::CreateSignature(key, digest, sizeof digest, signature,
                                   Yorb::Crypt::SignatureDigest::kMd5) != 0)
    return {};
  return StandardBase64(signature);
}

std::string WriteMultipartBody(const VersionReplySpec& spec, const Yorb::Crypt::PrivateKey* key) {
  const std::string delimiter = "--" + spec.boundary;
  std::string body;
  for (const ReplyPartSpec& part : spec.parts) {
    body += delimiter + "\r\n";
    body += "Content-Type: application/octet-stream\r\n";
    if (!part.location.empty()) body += "Content-Location: " + part.location + "\r\n";
    if (part.patchLength >= 0) body += "X-Patch-Length: " + std::to_string(part.patchLength) + "\r\n";
    if (part.signPart) {
      const std::string signature = !part.signatureOverride.empty()
                                        ? part.signatureOverride
                                        : (key ? SignPart(*key, part.content) : "");
      body += "X-Signature: " + signature + "\r\n";
    }
    for (const auto& [name, value] : part.extraHeaders) body += name + ": " + value + "\r\n";
    body += "\r\n";
    body += part.content;
  }
  body += delimiter;
  if (spec.closeBody) body += "--";
  body += "\r\n";
  return body;
}

std::string WriteVersionReply(const VersionReplySpec& spec, const Yorb::Crypt::PrivateKey* key) {
  const std::string body = spec.status == 200 ? WriteMultipartBody(spec, key) : std::string();
  std::string reply = "HTTP/1.1 " + std::to_string(spec.status) + " " + spec.reason + "\r\n";
  for (const auto& [name, value] : spec.headers) reply += name + ": " + value + "\r\n";
  if (spec.status != 204) reply += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  reply += "Connection: close\r\n\r\n";
  return reply + body;
}

std::vector<std::pair<std::string, std::string>> StandardReplyHeaders(const std::string& latestVersion,
                                                                      const std::string& boundary,
                                                                      const std::string& location) {
  std::vector<std::pair<std::string, std::string>> headers = {{"X-Latest-Version", latestVersion},
                                                              {"X-Protocol", "yorb.torrent"},
                                                              {"X-Patch-Module", "ZuDudez"},
                                                              {"X-Info-Url", "http://127.0.0.1/info"}};
  if (!location.empty()) {
    headers.emplace_back("Content-Location", location);
    headers.emplace_back("Content-Type", "multipart/mixed; boundary=" + boundary);
  }
  return headers;
}

}  // namespace Tools::Patch
