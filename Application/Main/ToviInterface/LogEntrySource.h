#pragma once

#include <cstdint>
#include <string>

namespace Application::Main::ToviInterface {

// The numbered entries of a message log as its view reads them.
class LogEntrySource {
 public:
  LogEntrySource() = default;
  LogEntrySource(const LogEntrySource&) = delete;
  LogEntrySource& operator=(const LogEntrySource&) = delete;
  virtual ~LogEntrySource() = default;

  // The newest entry's id; -1 when the log is empty.
  virtual std::int32_t GetLastIndex() const = 0;
  // The oldest id still readable; -1 when the log is empty.
  virtual std::int32_t GetFirstIndex() const = 0;
  // The entry's kind, sender name and text; false when the id is not held.
  virtual bool ReadEntry(std::int32_t id, std::uint16_t& kind, std::string& name,
                         std::string& text) const = 0;
};

}  // namespace Application::Main::ToviInterface
