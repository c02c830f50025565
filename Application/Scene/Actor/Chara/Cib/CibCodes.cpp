#include "Application/Scene/Actor/Chara/Cib/CibCodes.h"

#include <cstring>

namespace Application::Scene::Actor::Chara::Cib {

namespace {

constexpr std::uint32_t kCibeCode = 4;
constexpr std::uint32_t kCodeLetters = 3;
constexpr std::uint32_t kCibfCodes = 4;
constexpr std::uint32_t kCibfOptions = 156;
constexpr std::uint32_t kCibpCodeTable = 4;
constexpr std::uint32_t kCibpWords = 772;

}  // namespace

Cibe::Cibe(RecordNode* node) : bytes_(FlagPrepared(node, kMinimumSize)) {}

bool Cibe::GetCode(Code& out) const {
  out[0] = 0;
  if (!bytes_.IsPrepared()) return true;
  std::memcpy(out, bytes_.Data() + kCibeCode, 4);
  out[4] = 0;
  return true;
}

Cibf::Cibf() {
  for (auto& code : image_.codes) std::memcpy(code, "xxx", 4);
}

void Cibf::Load(RecordNode* node) {
  const RecordBytes bytes(node, kRecordSize);
  if (!bytes.IsPresent()) return;
  for (std::uint32_t i = 0; i < kCodeCount; ++i) {
    std::memcpy(image_.codes[i], bytes.Data() + kCibfCodes + 4 * i, kCodeLetters);
    image_.codes[i][kCodeLetters] = 0;
  }
  std::memcpy(image_.options, bytes.Data() + kCibfOptions, sizeof(image_.options));
}

void Cibh::Load(RecordNode* node) {
  const RecordBytes bytes(node, kCopySize);
  if (bytes.IsPresent()) std::memcpy(switches_, bytes.Data(), kCopySize);
}

Cibp::Cibp(RecordNode* node) : bytes_(FlagPrepared(node, kMinimumSize)) {}

bool Cibp::GetCodeNumbers(std::uint32_t n, CodeNumbers& out) const {
  if (n >= kNumbers) return false;
  if (bytes_.IsPrepared()) std::memcpy(out, bytes_.Data() + kCibpWords + 4 * n, kParts);
  return true;
}

bool Cibp::GetPartCode(std::uint32_t part, std::uint32_t n, Code& out) const {
  CodeNumbers numbers = {};
  if (part >= kParts || !GetCodeNumbers(n, numbers)) return false;
  if (!bytes_.IsPrepared()) return true;
  std::memcpy(out, bytes_.Data() + kCibpCodeTable + kCodeLetters * numbers[part], kCodeLetters);
  out[kCodeLetters] = 0;
  return true;
}

}  // namespace Application::Scene::Actor::Chara::Cib
