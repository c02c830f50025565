#include "tools/SampleData/SampleManifest.h"

#include <openssl/evp.h>

#include <sstream>

namespace SampleData {

namespace {

constexpr const char kHeaderLine[] = "# Corvane sample data set: file <path> <size> <sha-256>";
constexpr std::size_t kDigestHexDigits = 64;

bool IsHexDigest(const std::string& text) {
  if (text.size() != kDigestHexDigits) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

std::string Sha256Hex(const std::uint8_t* data, std::size_t size) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(data, size, digest, &length, EVP_sha256(), nullptr) != 1) return std::string();
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    text += kDigits[digest[i] >> 4];
    text += kDigits[digest[i] & 0x0F];
  }
  return text;
}

std::string FormatManifest(const Manifest& manifest) {
  std::ostringstream out;
  out << kHeaderLine << "\n";
  out << "profile " << manifest.profile << "\n";
  for (const auto& [package, version] : manifest.debian)
    out << "debian " << package << " " << version << "\n";
  for (const ManifestEntry& entry : manifest.entries)
    out << "file " << entry.path << " " << entry.size << " " << entry.sha256 << "\n";
  return out.str();
}

bool ParseManifest(const std::string& text, Manifest* out, std::string* error) {
  *out = Manifest{};
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    bool ok = true;
    if (kind == "profile") {
      ok = static_cast<bool>(words >> out->profile);
    } else if (kind == "debian") {
      std::string package, version;
      ok = static_cast<bool>(words >> package >> version);
      if (ok) out->debian.emplace_back(package, version);
    } else if (kind == "file") {
      ManifestEntry entry;
      ok = static_cast<bool>(words >> entry.path >> entry.size >> entry.sha256) && IsHexDigest(entry.sha256);
      if (ok) out->entries.push_back(entry);
    } else {
      ok = false;
    }
    if (!ok) {
      *error = "manifest line " + std::to_string(number) + " is malformed: " + line;
      return false;
    }
  }
  if (out->profile.empty()) {
    *error = "manifest names no profile";
    return false;
  }
  return true;
}

}  // namespace SampleData
