#pragma once

#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "Application/Main/ToviInterface/LogAttributePool.h"
#include "Application/Main/ToviInterface/TalmereFontAttribute.h"

namespace Application::Main::ToviInterface {

// The run attribute of one display line of the message log: the drawing
// parameters the layout gave the line, with the log's pacing state.
class LogAttribute final : public TalmereFontAttribute {
 public:
  LogAttribute() { BuildTypePath<LogAttribute>("LogAttribute"); }
  // An attribute whose line attributes come from `pool` (null: plain
  // memory).
  explicit LogAttribute(LogAttributePool* pool) : LogAttribute() { pool_ = pool; }
  LogAttribute(const LogAttribute&) = delete;
  LogAttribute& operator=(const LogAttribute&) = delete;
  ~LogAttribute() override {
    if (ownsPool_) pool_->ReleaseOwner();
  }
  // A copy of a laid-out line's attribute with the pacing state cleared;
  // the lines made from it take their memory from `pool`.
  explicit LogAttribute(const TalmereFontAttribute& line, LogAttributePool* pool = nullptr)
      : LogAttribute(pool) {
    parameters = line.parameters;
    waitMilliseconds = line.waitMilliseconds;
    signals = line.signals;
  }
  // Lines laid out from a log line are log lines too, with a fresh state.
  // They take their memory from the pool this one's came from.
  TalmereFontAttribute* MakeLineAttribute() const override {
    auto* made = new (pool_) LogAttribute(pool_);
    made->parameters = parameters;
    return made;
  }

  // Heap copies take their memory through the pool (plain memory without
  // one); every heap copy is deleted through here.
  static void* operator new(std::size_t size) { return LogAttributePool::Take(nullptr, size); }
  static void* operator new(std::size_t size, LogAttributePool* pool) {
    return LogAttributePool::Take(pool, size);
  }
  static void operator delete(void* object) { LogAttributePool::Give(object); }
  static void operator delete(void* object, LogAttributePool*) { LogAttributePool::Give(object); }
  // Gives this attribute a pool of its own unless it has one: a log
  // document's start attribute, from which every line attribute of the
  // view descends (the pool stays until this and all its blocks are gone).
  void OwnPool() {
    if (pool_ == nullptr) {
      pool_ = LogAttributePool::Make();
      ownsPool_ = true;
    }
  }
  // Where the lines made from this one take their memory (not part of the
  // state CopyFrom copies).
  LogAttributePool* GetPool() const { return pool_; }

  // The whole state, pacing included.
  void CopyFrom(const LogAttribute& other) {
    parameters = other.parameters;
    waitMilliseconds = other.waitMilliseconds;
    signals = other.signals;
    startTime = other.startTime;
    cumulativeWait = other.cumulativeWait;
    acknowledged = other.acknowledged;
    pageWait = other.pageWait;
  }

  void ClearPacing() {
    startTime = 0;
    cumulativeWait = 0;
    acknowledged = 0;
    pageWait = 0;
  }

  // When the line was first drawn (milliseconds; 0 not yet, 1 shown without
  // pacing).
  std::int64_t startTime = 0;
  // The waits of the display lines up to this one, in milliseconds.
  std::int32_t cumulativeWait = 0;
  // Key presses acknowledged for the line after this one.
  std::int32_t acknowledged = 0;
  // 1 while the output stops after this line because a page is full.
  std::uint8_t pageWait = 0;

 private:
  LogAttributePool* pool_ = nullptr;
  bool ownsPool_ = false;
};

// `attribute` as a log line's attribute, or null. The exact type is asked
// first: every display line of a log holds one, and the general cast cost
// more than the rest of reading the line's pacing.
inline LogAttribute* AsLogAttribute(::Tovi::FontAttribute* attribute) {
  if (attribute != nullptr && typeid(*attribute) == typeid(LogAttribute)) {
    return static_cast<LogAttribute*>(attribute);
  }
  return dynamic_cast<LogAttribute*>(attribute);
}

// `attribute` as the host's own, or null; the two kinds the program makes
// are asked for first, as above.
inline const TalmereFontAttribute* AsHostAttribute(const ::Tovi::FontAttribute* attribute) {
  if (attribute != nullptr) {
    const std::type_info& kind = typeid(*attribute);
    if (kind == typeid(LogAttribute) || kind == typeid(TalmereFontAttribute)) {
      return static_cast<const TalmereFontAttribute*>(attribute);
    }
  }
  return dynamic_cast<const TalmereFontAttribute*>(attribute);
}

}  // namespace Application::Main::ToviInterface
