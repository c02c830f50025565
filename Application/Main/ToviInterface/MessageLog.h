#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Application/Main/Element/ContainerServices.h"
#include "Application/Main/ToviInterface/LogEntrySource.h"

namespace Component::Resource {
class ResourceModuleInterface;
}
namespace Application::Misc {
class TalmereLogModule;
}

namespace Application::Main::ToviInterface {

// Splits a stored log line "KIND:name:text" (KIND in hexadecimal) into its
// parts; false when it does not start with hexadecimal digits and ":".
// The name ends at the next ":"; a line without one has an empty text.
bool ParseLogLine(std::string_view line, std::uint16_t& kind, std::string& name, std::string& text);

// The program's message log as the element container writes to it and the
// log controls read it.
class MessageLog final : public Element::ContainerLog, public LogEntrySource {
 public:
  MessageLog(Component::Resource::ResourceModuleInterface* resources, std::uint32_t userId);
  ~MessageLog() override;

  // --- ContainerLog ---
  void Open(std::uint32_t id) override;
  void AddEntry(std::uint16_t row, const std::string& sender, const std::string& text) override;
  void Close() override {}
  void Flush() override {}

  // --- LogEntrySource ---
  std::int32_t GetLastIndex() const override;
  std::int32_t GetFirstIndex() const override;
  bool ReadEntry(std::int32_t id, std::uint16_t& kind, std::string& name, std::string& text) const override;

  Misc::TalmereLogModule& GetModule() { return *module_; }

 private:
  std::unique_ptr<Misc::TalmereLogModule> module_;
};

// Makes the message log at the container's first OpenLog.
class MessageLogFactory final : public Element::ContainerLogFactory {
 public:
  explicit MessageLogFactory(Component::Resource::ResourceModuleInterface* resources)
      : resources_(resources) {}
  std::unique_ptr<Element::ContainerLog> CreateLog(std::uint32_t id) override;

 private:
  Component::Resource::ResourceModuleInterface* resources_;
};

}  // namespace Application::Main::ToviInterface
