#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"
#include "src/Sd/Base/SdMemory.h"

namespace YORB::Ulka::Engine::Sd::Layout {

class ListenerManager;

// Listener kinds by number: 0 and 1 make a plain listener.
enum ListenerKind : std::int32_t {
  kPlainListener = 1,
  kPointListener = 2,
  kLineListener = 3,
};

class ToolRecordReader;
class ToolRecordWriter;

// One ear of the sound layout as the manager and the tool link see it.
class IListener {
 public:
  virtual ~IListener() = default;
  virtual std::int32_t GetKind() const = 0;
  virtual void SetEnabled(bool on) = 0;
  virtual bool IsEnabled() const = 0;
  virtual bool SetPosition(const Math::Vector& position) = 0;
  virtual bool SetPositionQuiet(const Math::Vector& position) = 0;
  virtual bool GetPosition(Math::Vector& out) const = 0;
  virtual void SetRotation(const Math::Vector& angles) = 0;
  virtual bool GetRotation(Math::Vector& out) const = 0;
  virtual bool SetMatrix(const Math::Matrix& view) = 0;
  virtual bool SetMatrixQuiet(const Math::Matrix& view) = 0;
  virtual bool GetMatrix(Math::Matrix& out) const = 0;
  virtual void SetPriority(std::int32_t priority) = 0;
  virtual std::int32_t GetPriority() const = 0;
  virtual bool SetEndListener(std::int32_t id, std::int32_t end) = 0;
  virtual std::int32_t GetEndListener(std::int32_t end) const = 0;
  virtual bool SetFraction(float t) = 0;
  virtual bool GetFraction(float& out) const = 0;
  virtual bool ReferencesListener(std::int32_t id) const = 0;
  virtual bool IsMatrixMode() const = 0;
  virtual bool Resolve() = 0;
  // Sends the listener record through the layout's tool link (nothing while
  // the link is off).
  virtual void Report() = 0;
  // The listener record's body (after the 16-byte header) from offset at:
  // the offset behind it.
  virtual std::size_t WriteRecord(ToolRecordWriter& out, std::size_t at) const = 0;
  // Applies a received body from offset at: the offset behind it, or 0 when
  // the record is too short for this kind.
  virtual std::size_t ReadRecord(const ToolRecordReader& in, std::size_t at) = 0;
};

// One ear: a position with Euler angles, or a full view matrix (matrix mode).
class Listener : public IListener, public SdMemoryAllocator {
 public:
  // The body of every listener record; a line listener's part follows it.
  static constexpr std::size_t kRecordBodySize = 48;

  Listener(std::int32_t kind, std::int32_t id, ListenerManager* manager);
  ~Listener() override = default;
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  std::int32_t GetKind() const override { return kind_; }
  std::int32_t GetId() const { return id_; }
  void SetEnabled(bool on) override;
  bool IsEnabled() const override { return (flags_ & kEnabled) != 0; }
  // Positions and matrices with a NaN in x, y or z (the translation) are refused.
  bool SetPosition(const Math::Vector& position) override;
  bool SetPositionQuiet(const Math::Vector& position) override;
  // In matrix mode the translation of the inverse view matrix, w = 1.
  bool GetPosition(Math::Vector& out) const override;
  void SetRotation(const Math::Vector& angles) override;
  bool GetRotation(Math::Vector& out) const override;
  bool SetMatrix(const Math::Matrix& view) override;
  bool SetMatrixQuiet(const Math::Matrix& view) override;
  bool GetMatrix(Math::Matrix& out) const override;
  void SetPriority(std::int32_t priority) override { priority_ = priority; }
  std::int32_t GetPriority() const override { return priority_; }
  bool IsMatrixMode() const override { return (flags_ & kMatrixMode) != 0; }
  bool IsMoved() const { return (flags_ & kMoved) != 0; }
  void ClearMoved() { flags_ &= static_cast<std::uint8_t>(~kMoved); }

  // Line listeners only; the others refuse.
  bool SetEndListener(std::int32_t id, std::int32_t end) override;
  std::int32_t GetEndListener(std::int32_t end) const override;
  bool SetFraction(float t) override;
  bool GetFraction(float& out) const override;
  bool ReferencesListener(std::int32_t id) const override;
  // Whether the listener can serve as the active one.
  bool Resolve() override { return IsEnabled(); }
  void Report() override;
  std::size_t WriteRecord(ToolRecordWriter& out, std::size_t at) const override;
  std::size_t ReadRecord(const ToolRecordReader& in, std::size_t at) override;
  // The whole record with its header.
  virtual std::size_t GetRecordSize() const;

  static bool HasNaN(const Math::Vector& v);
  static bool HasNaN(const Math::Matrix& m);

 protected:
  static constexpr std::uint8_t kEnabled = 0x1;
  static constexpr std::uint8_t kMoved = 0x2;
  static constexpr std::uint8_t kMatrixMode = 0x4;

  ListenerManager* Manager() const { return manager_; }
  void StorePosition(const Math::Vector& position) { position_ = position; }
  void StoreRotation(const Math::Vector& angles) { rotation_ = angles; }

 private:
  std::int32_t kind_;
  std::int32_t id_;
  ListenerManager* manager_;
  alignas(16) Math::Vector position_{0.0f, 0.0f, 0.0f, 0.0f};
  alignas(16) Math::Vector rotation_{0.0f, 0.0f, 0.0f, 0.0f};
  alignas(16) Math::Matrix view_{};
  std::int32_t priority_ = 0;
  std::uint8_t flags_ = kEnabled | kMoved;
};

// The handle of one listener: its id and its manager.
class ListenerController : public SdMemoryAllocator {
 public:
  ListenerController() = default;
  ListenerController(std::int32_t id, ListenerManager* manager) : id_(id), manager_(manager) {}
  virtual ~ListenerController() = default;

  std::int32_t GetId() const { return id_; }
  ListenerManager* GetManager() const { return manager_; }

 private:
  std::int32_t id_ = 0;
  ListenerManager* manager_ = nullptr;
};

// A listener placed directly.
class PointListener final : public Listener {
 public:
  PointListener(std::int32_t id, ListenerManager* manager) : Listener(kPointListener, id, manager) {}
};

// A listener on the segment between two other listeners (plus offsets), at a
// fraction of its length.
class LineListener final : public Listener {
 public:
  static constexpr std::uint8_t kInterpolateRotation = 0x1;

  LineListener(std::int32_t id, ListenerManager* manager) : Listener(kLineListener, id, manager) {}

  // Refused for an end other than 0 or 1, an id that names no listener, this
  // line itself, or a line that leads back to this one.
  bool SetEndListener(std::int32_t id, std::int32_t end) override;
  std::int32_t GetEndListener(std::int32_t end) const override;
  bool SetFraction(float t) override;
  bool GetFraction(float& out) const override;
  bool ReferencesListener(std::int32_t id) const override;
  bool Resolve() override;
  // The position, rotation, matrix, enable and priority setters report the
  // line to the tool.
  void SetEnabled(bool on) override;
  bool SetPosition(const Math::Vector& position) override;
  bool SetPositionQuiet(const Math::Vector& position) override;
  void SetRotation(const Math::Vector& angles) override;
  bool SetMatrix(const Math::Matrix& view) override;
  bool SetMatrixQuiet(const Math::Matrix& view) override;
  void SetPriority(std::int32_t priority) override;
  // The base body, then the line part: two end offsets, two end ids, the
  // fraction and the line flags.
  static constexpr std::size_t kLinePartSize = 48;
  std::size_t WriteRecord(ToolRecordWriter& out, std::size_t at) const override;
  std::size_t ReadRecord(const ToolRecordReader& in, std::size_t at) override;
  std::size_t GetRecordSize() const override;
  void SetEndOffset(std::int32_t end, const Math::Vector& offset);
  void SetLineFlags(std::uint8_t flags) { lineFlags_ = flags; }
  std::uint8_t GetLineFlags() const { return lineFlags_; }

 private:
  static constexpr std::int32_t kEnds = 2;
  // Lines nested deeper than this are treated as a cycle.
  static constexpr std::int32_t kMaxDepth = 64;

  bool ReferencesListenerAt(std::int32_t id, std::int32_t depth) const;
  bool ResolveAt(std::int32_t depth);

  alignas(16) Math::Vector offsets_[kEnds] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
  std::int32_t ends_[kEnds] = {0, 0};
  float fraction_ = 0.0f;
  std::uint8_t lineFlags_ = kInterpolateRotation;
};

}  // namespace YORB::Ulka::Engine::Sd::Layout
