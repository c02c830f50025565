#pragma once

#include <cstdint>

#include "src/Sd/Layout/Objects/LayoutSounds.h"

namespace YORB::Ulka::Engine::Sd::Layout {

// Heard from the point of a segment nearest to the listener.
class LineSound final : public LayoutSound {
 public:
  static constexpr std::size_t kSize = 112;
  static constexpr std::size_t kPoints = 32;
  LineSound(void* record, SoundPage* page, std::int32_t id, bool copy);
  LineSound(SoundPage* page, std::int32_t id);
  bool ComputeEmission(float& gain) override;
  void Translate(const Vec4& offset) override;
  void WriteText(std::string& out) const override;
  bool ReadKey(std::string_view key, KeyValues& values) override;
  void DrawDebug(Platform::HWND__* window, Platform::HDC__* dc) override;
  Vec4 GetListenerSpacePoint(std::int32_t index) const { return listenerPoints_[index & 1]; }

 private:
  Vec4 listenerPoints_[2] = {};
};

// Heard from the loudest nearest point of up to 15 segments.
class PolyLineSound final : public LayoutSound {
 public:
  static constexpr std::size_t kSize = 336;
  static constexpr std::size_t kPoints = 32;
  static constexpr std::size_t kVertexCount = 324;
  static constexpr std::int32_t kMaxCandidates = kMaxPolyVertices - 1;

  struct Candidate {
    Vec4 point;
    float gain = 0.0f;
    std::int32_t segment = 0;
  };

  // A vertex count above 15 becomes 16 in the record in use.
  PolyLineSound(void* record, SoundPage* page, std::int32_t id, bool copy);
  PolyLineSound(SoundPage* page, std::int32_t id);
  bool ComputeEmission(float& gain) override;
  void Translate(const Vec4& offset) override;
  void WriteText(std::string& out) const override;
  bool ReadKey(std::string_view key, KeyValues& values) override;
  void DrawDebug(Platform::HWND__* window, Platform::HDC__* dc) override;

  // The used vertices, never more than the record's 16 slots.
  std::int32_t GetVertexCount() const;
  std::int32_t GetCandidateCount() const { return candidateCount_; }
  const Candidate& GetCandidate(std::int32_t index) const { return candidates_[index]; }
  std::int32_t GetChosenSegment() const { return chosen_; }
  std::int32_t GetPreviousSegment() const { return previous_; }

 private:
  Vec4 listenerPoints_[kMaxPolyVertices] = {};
  Candidate candidates_[kMaxCandidates] = {};
  std::int32_t candidateCount_ = 0;
  std::int32_t chosen_ = 0;
  std::int32_t previous_ = 0;
};

// Heard from anywhere over a horizontal quadrilateral, or from the loudest
// nearest point of its edges.
class SurfaceSound final : public LayoutSound {
 public:
  static constexpr std::size_t kSize = 160;
  static constexpr std::size_t kPoints = 32;
  static constexpr std::size_t kSubMode = 140;
  static constexpr std::size_t kSpeed = 144;
  SurfaceSound(void* record, SoundPage* page, std::int32_t id, bool copy);
  SurfaceSound(SoundPage* page, std::int32_t id);
  bool Update(std::int32_t elapsedMs) override;
  bool ComputeEmission(float& gain) override;
  PanResult ComputePan() override;
  void Translate(const Vec4& offset) override;
  void WriteText(std::string& out) const override;
  bool ReadKey(std::string_view key, KeyValues& values) override;
  void DrawDebug(Platform::HWND__* window, Platform::HDC__* dc) override;
  std::uint8_t GetSubMode() const { return U8(kSubMode); }

 private:
  Vec4 listenerPoints_[4] = {};
};

}  // namespace YORB::Ulka::Engine::Sd::Layout
