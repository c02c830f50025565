#include "Application/Main/ToviInterface/MessageLog.h"

#include "Application/Misc/TalmereLogModule.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Main::ToviInterface {

namespace {

std::int32_t HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool ParseLogLine(std::string_view line, std::uint16_t& kind, std::string& name, std::string& text) {
  // A stored entry may carry its terminating NUL.
  while (!line.empty() && line.back() == '\0') line.remove_suffix(1);
  std::uint32_t value = 0;
  std::size_t at = 0;
  while (at < line.size() && HexDigit(line[at]) >= 0) {
    // Only the low 16 bits count; shifting them keeps long digit runs from
    // overflowing.
    value = ((value << 4) | static_cast<std::uint32_t>(HexDigit(line[at]))) & 0xFFFFu;
    ++at;
  }
  if (at == 0 || at >= line.size() || line[at] != ':') return false;
  kind = static_cast<std::uint16_t>(value);
  const std::string_view rest = line.substr(at + 1);
  const std::size_t colon = rest.find(':');
  if (colon == std::string_view::npos) {
    name.assign(rest);
    text.clear();
  } else {
    name.assign(rest.substr(0, colon));
    text.assign(rest.substr(colon + 1));
  }
  return true;
}

MessageLog::MessageLog(Component::Resource::ResourceModuleInterface* resources, std::uint32_t userId)
    : module_(std::make_unique<Misc::TalmereLogModule>(resources, userId)) {}

MessageLog::~MessageLog() = default;

void MessageLog::Open(std::uint32_t id) {
  module_->SetUser(id);
}

void MessageLog::AddEntry(std::uint16_t row, const std::string& sender, const std::string& text) {
  module_->AddLine(row, Yorb::Misc::Utf8String(sender.data(), static_cast<int>(sender.size())),
                   Yorb::Misc::Utf8String(text.data(), static_cast<int>(text.size())));
}

std::int32_t MessageLog::GetLastIndex() const {
  return module_->GetLastIndex();
}

std::int32_t MessageLog::GetFirstIndex() const {
  return module_->GetOldestIndex();
}

bool MessageLog::ReadEntry(std::int32_t id, std::uint16_t& kind, std::string& name, std::string& text) const {
  if (id < 0) return false;
  std::int32_t length = 0;
  const char* bytes = module_->GetEntry(id, length);
  if (bytes == nullptr || length <= 0) return false;
  return ParseLogLine(std::string_view(bytes, static_cast<std::size_t>(length)), kind, name, text);
}

std::unique_ptr<Element::ContainerLog> MessageLogFactory::CreateLog(std::uint32_t id) {
  return std::make_unique<MessageLog>(resources_, id);
}

}  // namespace Application::Main::ToviInterface
