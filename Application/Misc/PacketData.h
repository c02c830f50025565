#pragma once

// Small typed values that the toolkit interface sends to the scene thread
// when they change: an event whose code is the value's command code and whose
// payload is the value (4 bytes for an integer, 1 for a bool).

#include <cstdint>

namespace Application::Misc {

// Where the values go: the toolkit interface's events to its window actor.
class PacketDataSink {
 public:
  virtual ~PacketDataSink() = default;
  // False when the event could not be queued.
  virtual bool SendEvent(std::int32_t code, const void* payload, std::uint32_t size) = 0;
};

class PacketDataBase {
 public:
  virtual ~PacketDataBase() = default;
  virtual bool Send(PacketDataSink& sink) = 0;
};

template <typename T>
class PacketData : public PacketDataBase {
 public:
  static_assert(sizeof(T) == 4 || sizeof(T) == 1, "an integer or a bool");

  explicit PacketData(std::int32_t commandCode, T value = T()) : value_(value), commandCode_(commandCode) {}

  // Marks the value dirty when it changes.
  void Set(T value) {
    if (value == value_) return;
    value_ = value;
    dirty_ = true;
  }
  T Get() const { return value_; }
  bool IsDirty() const { return dirty_; }
  void SetDirty() { dirty_ = true; }

  // A dirty value is sent and stays dirty when the send failed; a clean one
  // answers true at once.
  bool Send(PacketDataSink& sink) override {
    if (!dirty_) return true;
    const bool sent = sink.SendEvent(commandCode_, &value_, sizeof(T));
    dirty_ = !sent;
    return sent;
  }

 private:
  T value_;
  std::int32_t commandCode_;
  bool dirty_ = false;
};

using IntPacketData = PacketData<std::int32_t>;
using BoolPacketData = PacketData<bool>;

}  // namespace Application::Misc
