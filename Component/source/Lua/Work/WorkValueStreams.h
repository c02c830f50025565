#pragma once

#include <cstdint>
#include <vector>

#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/Work/WorkHandle.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Lua::GameEngine::Work {

struct WorkAccessContext;

// Receives the value of one variable (or element), one operation per type:
// 24-bit integers travel in 32 bits, timers as milliseconds (0 stopped) and
// members as their 8-byte id in an unsigned 64-bit number.
class WorkValueWriter {
 public:
  virtual ~WorkValueWriter() = default;
  virtual void WriteBoolean(std::uint8_t value) = 0;
  virtual void WriteInteger8(std::int8_t value) = 0;
  virtual void WriteInteger16(std::int16_t value) = 0;
  virtual void WriteInteger24(std::int32_t value) = 0;
  virtual void WriteInteger32(std::int32_t value) = 0;
  virtual void WriteUnsigned64(std::uint64_t value) = 0;
  virtual void WriteFloat(float value) = 0;
  virtual void WriteString(const Yorb::Misc::Utf8String& value) = 0;
  virtual void WriteIndex(IndividualIndex value) = 0;
};

// Supplies the value of one variable, as the writer receives it; blocks
// come as their bytes. A reader may carry the handle and context it stores
// through (for a variable that is read from its source).
class WorkValueReader {
 public:
  virtual ~WorkValueReader() = default;
  virtual void ReadBoolean(std::uint8_t& value) = 0;
  virtual void ReadInteger8(std::int8_t& value) = 0;
  virtual void ReadInteger16(std::int16_t& value) = 0;
  virtual void ReadInteger24(std::int32_t& value) = 0;
  virtual void ReadInteger32(std::int32_t& value) = 0;
  virtual void ReadUnsigned64(std::uint64_t& value) = 0;
  virtual void ReadFloat(float& value) = 0;
  virtual void ReadString(Yorb::Misc::Utf8String& value) = 0;
  virtual void ReadIndex(IndividualIndex& value) = 0;
  virtual void ReadBytes(std::vector<std::uint8_t>& value, std::uint32_t size) = 0;
  virtual WorkHandle GetHandle() const { return WorkHandle(); }
  // Null: the reader stores through no context of its own.
  virtual const WorkAccessContext* GetContext() const { return nullptr; }
};

// Receives changed saved values with the variable's save index and flat
// element index (-1 for none); 24- and 32-bit integers share one operation.
class WorkValueSink {
 public:
  virtual ~WorkValueSink() = default;
  virtual void SinkBoolean(std::uint16_t saveIndex, std::int32_t flat, std::uint8_t value) = 0;
  virtual void SinkInteger8(std::uint16_t saveIndex, std::int32_t flat, std::int8_t value) = 0;
  virtual void SinkInteger16(std::uint16_t saveIndex, std::int32_t flat, std::int16_t value) = 0;
  virtual void SinkInteger32(std::uint16_t saveIndex, std::int32_t flat, std::int32_t value) = 0;
  virtual void SinkUnsigned64(std::uint16_t saveIndex, std::int32_t flat, std::uint64_t value) = 0;
  virtual void SinkFloat(std::uint16_t saveIndex, std::int32_t flat, float value) = 0;
  virtual void SinkString(std::uint16_t saveIndex, std::int32_t flat,
                          const Yorb::Misc::Utf8String& value) = 0;
  virtual void SinkIndex(std::uint16_t saveIndex, std::int32_t flat, IndividualIndex value) = 0;
  virtual void SinkBytes(std::uint16_t saveIndex, std::int32_t flat,
                         const std::vector<std::uint8_t>& value) = 0;
};

}  // namespace Component::Lua::GameEngine::Work
