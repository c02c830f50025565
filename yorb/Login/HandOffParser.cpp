#include "yorb/Login/HandOffParser.h"

#include <cstring>
#include <utility>
#include <vector>

#include "platform/Kernel/Time.h"
#include "yorb/Login/HandOffCipher.h"
#include "yorb/Misc/NumberText.h"

namespace Yorb::Login {

HandOffParser::HandOffParser(std::string cipherKey, TickSource ticks)
    : cipherKey_(std::move(cipherKey)), ticks_(std::move(ticks)) {}

HandOffParser::~HandOffParser() = default;

std::uint32_t HandOffParser::Now() const {
  return ticks_ ? ticks_() : Platform::GetTickCount();
}

std::string HandOffParser::Escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    if (c == ' ') out += ' ';
  }
  return out;
}

void HandOffParser::StorePair(const std::string& key, const std::string& value) {
  if (value.empty()) {
    pairs_.erase(key);
  } else {
    pairs_[key] = value;
  }
}

void HandOffParser::Set(const std::string& key, const std::string& value) {
  StorePair(Escape(key), Escape(value));
}

const std::string& HandOffParser::Get(const std::string& key) const {
  const auto it = pairs_.find(Escape(key));
  return it != pairs_.end() ? it->second : empty_;
}

std::string HandOffParser::Build() {
  pairs_[tickKey_] = std::to_string(static_cast<unsigned long long>(Now()));
  std::string text;
  for (const auto& [key, value] : pairs_) {
    if (!text.empty()) text += " /";
    text += key;
    text += " =";
    text += value;
  }
  block_.clear();
  if (!text.empty()) {
    // The NUL after the text is enciphered and encoded with it.
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    EncipherBlocks(cipherKey_, bytes.data(), bytes.size());
    block_ = marker_ + Misc::Base64UrlEncode(bytes);
  }
  block_ += kEndMark;
  return block_;
}

bool HandOffParser::Parse(const std::string& commandLine) {
  pairs_.clear();
  block_ = commandLine;
  if (commandLine.size() <= marker_.size()) return false;
  const std::size_t marker = commandLine.find(marker_);
  if (marker == std::string::npos) return false;
  const std::size_t end = commandLine.find(kEndMark);
  const std::size_t start = marker + marker_.size();
  const std::size_t stop = (end != std::string::npos && end >= start) ? end : commandLine.size();
  std::vector<std::uint8_t> bytes =
      Misc::Base64DecodeBytes(commandLine.data() + start, static_cast<std::uint32_t>(stop - start));
  DecipherBlocks(cipherKey_, bytes.data(), bytes.size());
  // The plain text ends at its NUL, or at the last byte when there is none.
  const void* nul = bytes.empty() ? nullptr : std::memchr(bytes.data(), 0, bytes.size());
  const std::size_t length = nul ? static_cast<const std::uint8_t*>(nul) - bytes.data() : bytes.size();
  ReadPairs(std::string(reinterpret_cast<const char*>(bytes.data()), length));
  return true;
}

void HandOffParser::ReadPairs(const std::string& plain) {
  std::string key;
  std::string value;
  bool valueMode = false;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    const char c = plain[i];
    if (c != ' ') {
      (valueMode ? value : key) += c;
      continue;
    }
    if (i + 1 >= plain.size()) {
      StorePair(key, value);
      return;
    }
    const char next = plain[++i];
    if (next == 'T') {
      key += ' ';
      key += 'T';
    } else if (next == '=') {
      valueMode = true;
    } else if (next == '/') {
      StorePair(key, value);
      key.clear();
      value.clear();
      valueMode = false;
    } else if (valueMode) {
      value += next;
    } else {
      key += ' ';
      key += next;
    }
  }
  if (!key.empty() && !value.empty()) StorePair(key, value);
}

bool HandOffParser::IsFresh() const {
  if (accepted_) return true;
  const auto it = pairs_.find(tickKey_);
  if (it == pairs_.end() || it->second.empty()) return false;
  std::uint32_t built = 0;
  for (char c : it->second) {
    if (c < '0' || c > '9') {
      built = 0;
      break;
    }
    built = built * 10 + static_cast<std::uint32_t>(c - '0');
  }
  const std::uint32_t now = Now();
  return built != 0 && static_cast<std::int32_t>(built) >= 0 && built <= now && now - built <= kFreshnessMs;
}

}  // namespace Yorb::Login
