#pragma once

#include <string>

namespace Application::Main::Element {
class LogControlTarget;
class TalmereElementContainer;
}  // namespace Application::Main::Element

namespace Application::Main::ToviInterface {

class LogEntrySource;

// What a log control asks of the element container.
class LogControlServices {
 public:
  LogControlServices() = default;
  LogControlServices(const LogControlServices&) = delete;
  LogControlServices& operator=(const LogControlServices&) = delete;
  virtual ~LogControlServices() = default;

  // The message log's entries; null while the container has no log.
  virtual const LogEntrySource* GetLogEntries() = 0;
  virtual void RegisterLogControl(Element::LogControlTarget* control) = 0;
  virtual void UnregisterLogControl(Element::LogControlTarget* control) = 0;
  // Runs one of the container's application commands.
  virtual void ExecuteContainerCommand(const std::string& name) = 0;
};

// The services of the program's element container.
class ContainerLogServices final : public LogControlServices {
 public:
  explicit ContainerLogServices(Element::TalmereElementContainer& container) : container_(container) {}
  const LogEntrySource* GetLogEntries() override;
  void RegisterLogControl(Element::LogControlTarget* control) override;
  void UnregisterLogControl(Element::LogControlTarget* control) override;
  void ExecuteContainerCommand(const std::string& name) override;

 private:
  Element::TalmereElementContainer& container_;
};

}  // namespace Application::Main::ToviInterface
