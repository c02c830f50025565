#pragma once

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

// One ear: a position with Euler angles, or a full view matrix (matrix mode).
class Listener : public SdMemoryAllocator {
 public:
  Listener(std::int32_t kind, std::int32_t id, ListenerManager* manager);
  virtual ~Listener() = default;
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  std::int32_t GetKind() const { return kind_; }
  std::int32_t GetId() const { return id_; }
  void SetEnabled(bool on);
  bool IsEnabled() const { return (flags_ & kEnabled) != 0; }
  // Positions and matrices with a NaN in x, y or z (the translation) are refused.
  bool SetPosition(const Math::Vector& position);
  bool SetPositionQuiet(const Math::Vector& position);
  // In matrix mode the translation of the inverse view matrix, w = 1.
  bool GetPosition(Math::Vector& out) const;
  void SetRotation(const Math::Vector& angles);
  bool GetRotation(Math::Vector& out) const;
  bool SetMatrix(const Math::Matrix& view);
  bool SetMatrixQuiet(const Math::Matrix& view);
  bool GetMatrix(Math::Matrix& out) const;
  void SetPriority(std::int32_t priority) { priority_ = priority; }
  std::int32_t GetPriority() const { return priority_; }
  bool IsMatrixMode() const { return (flags_ & kMatrixMode) != 0; }
  bool IsMoved() const { return (flags_ & kMoved) != 0; }
  void ClearMoved() { flags_ &= static_cast<std::uint8_t>(~kMoved); }

  // Line listeners only; the others refuse.
  virtual bool SetEndListener(std::int32_t id, std::int32_t end);
  virtual std::int32_t GetEndListener(std::int32_t end) const;
  virtual bool SetFraction(float t);
  virtual bool GetFraction(float& out) const;
  virtual bool ReferencesListener(std::int32_t id) const;
  // Whether the listener can serve as the active one.
  virtual bool Resolve() { return IsEnabled(); }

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
  void SetEndOffset(std::int32_t end, const Math::Vector& offset);
  void SetLineFlags(std::uint8_t flags) { lineFlags_ = flags; }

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
