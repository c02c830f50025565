#pragma once

// Clips that put content on the screen through the cut manager actor's
// main-thread element: message, caption, question, quest information, the 2D
// map and the preview set-up; and the pack-loading marker. The element never
// sees an address: events name the clip (and its collected register values
// and texts) by the token the cut manager actor gave it, and the answer comes
// back through the cut manager actor (IContentClip).

#include <cstdint>
#include <vector>

#include "Application/Scene/Cut/Clip/Direction/DirectionClipSupport.h"

namespace Application::Scene::Cut::Clip {

// Element event kinds and content kinds.
struct ContentEvent {
  static constexpr std::int32_t kPreview = 9;
  static constexpr std::int32_t kWait = 10;
  static constexpr std::int32_t kShow = 11;
  static constexpr std::int32_t kClose = 12;
  static constexpr std::int32_t kMessage = 1;
  static constexpr std::int32_t kCaption = 2;
  static constexpr std::int32_t kQuestion = 3;
  static constexpr std::int32_t kMap = 4;
  static constexpr std::int32_t kQuestInfo = 5;
  static constexpr std::size_t kWaitSize = 28;
  static constexpr std::size_t kShowSize = 20;
  static constexpr std::size_t kCloseSize = 8;
  static constexpr std::size_t kPreviewSize = 40;
};

// Register masks: bits 0 to 7 number registers, bits 20 to 24 text registers.
struct RegisterMask {
  static constexpr std::uint32_t kNumbers = 0xFFu;
  static constexpr std::uint32_t kNumbersFromOne = 0xFEu;
  static constexpr unsigned kFirstTextBit = 20;
  static constexpr std::int32_t kNumberCount = 8;
  static constexpr std::int32_t kTextCount = 5;
};

// The answer register named by a letter 'A' to 'H'; -1 for any other byte.
std::int32_t AnswerRegister(std::int8_t letter);

// What the content clips share: the token, the collected registers, the
// events.
template <class DATA>
class ContentClipBase : public DirectionClip<DATA>, public IContentClip {
 public:
  using DirectionClip<DATA>::DirectionClip;
  ~ContentClipBase() override { ReleaseToken(); }

  const std::vector<std::int32_t>& GetRegisterValues() const override { return values_; }
  const std::vector<std::vector<char>>& GetRegisterTexts() const override { return texts_; }
  void SetAnswer(std::int32_t answer) override { answer_ = answer; }
  void EndWait() override { this->SetHoldMode(0); }
  std::int32_t GetAnswer() const { return answer_; }
  std::uint32_t GetToken() const { return token_; }

 protected:
  // The cut manager actor and this clip's token; null when a link is missing.
  ICutDirection* Begin(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter);
  // Appends the selected registers (mask bits as RegisterMask) in ascending order.
  void Collect(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter, std::uint32_t mask);
  void CollectFlags(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter,
                    const std::uint8_t* numbers, const std::uint8_t* texts);
  bool SendWait(ICutDirection& direction, std::int32_t content, std::int32_t a, std::int32_t b,
                std::int32_t c);
  bool SendShow(ICutDirection& direction, std::int32_t content, std::int32_t a, std::int32_t b);
  bool SendClose(ICutDirection& direction, std::int32_t content, std::int32_t identity);
  // The answer into number register `index` (0 to 7).
  void WriteAnswer(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter,
                   std::int32_t index) const;
  // Inline: the destructor of every content clip needs it, wherever the
  // clip's other members are instantiated.
  void ReleaseToken() {
    if (direction_ != nullptr && token_ != 0) direction_->ReleaseContentClip(token_);
    direction_ = nullptr;
    token_ = 0;
  }

  std::int32_t answer_ = -1;

 private:
  std::vector<std::int32_t> values_;
  std::vector<std::vector<char>> texts_;
  ICutDirection* direction_ = nullptr;
  std::uint32_t token_ = 0;
};

struct TalmereMesClip_CLIP_DATA_HEADER : CLIP_DATA_HEADER {};
struct TalmereCaptionClip_CLIP_DATA_HEADER : CLIP_DATA_HEADER {};
struct TalmereAskClip_CLIP_DATA_HEADER : CLIP_DATA_HEADER {};
struct TalmereQuestInfoClip_CLIP_DATA_HEADER : CLIP_DATA_HEADER {};
struct Talmere2DMapClip_CLIP_DATA_HEADER : CLIP_DATA_HEADER {};
struct TalmerePreviewSetupClip_CLIP_DATA_HEADER : CLIP_DATA_HEADER {};
struct TALMERE_LOADPACK_CLIP_DATA {
  std::uint8_t bytes[48];
};

class TalmereMesClip : public ContentClipBase<TalmereMesClip_CLIP_DATA_HEADER> {
 public:
  using ContentClipBase::ContentClipBase;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnExit(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

class TalmereCaptionClip : public ContentClipBase<TalmereCaptionClip_CLIP_DATA_HEADER> {
 public:
  using ContentClipBase::ContentClipBase;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnExit(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;
};

// The question keeps a 32-bit answer (-1 until the element answers), which
// the clip's value gives.
class TalmereAskClip : public ContentClipBase<TalmereAskClip_CLIP_DATA_HEADER> {
 public:
  using ContentClipBase::ContentClipBase;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnExit(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void SetValue16(std::int16_t value) override { answer_ = value; }
  std::int32_t GetValue16() const override { return answer_; }
};

class TalmereQuestInfoClip : public ContentClipBase<TalmereQuestInfoClip_CLIP_DATA_HEADER> {
 public:
  using ContentClipBase::ContentClipBase;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnExit(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void SetValue16(std::int16_t value) override { answer_ = value; }
  std::int32_t GetValue16() const override { return answer_; }
};

class Talmere2DMapClip : public ContentClipBase<Talmere2DMapClip_CLIP_DATA_HEADER> {
 public:
  using ContentClipBase::ContentClipBase;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnExit(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;
};

// Hands the record's eight preview words (bytes 20 to 51) to the element.
class TalmerePreviewSetupClip : public ContentClipBase<TalmerePreviewSetupClip_CLIP_DATA_HEADER> {
 public:
  static constexpr std::size_t kWordsOffset = 20;
  static constexpr std::size_t kWordCount = 8;
  using ContentClipBase::ContentClipBase;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

// A pack-loading marker without effect: never entered, never ended by time;
// it idles in state 3 until its block ends or a finish is requested.
class TalmereLoadPackClip : public DirectionClip<TALMERE_LOADPACK_CLIP_DATA> {
 public:
  using DirectionClip::DirectionClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter&) override {}
  void OnIdle(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override { return 0; }
};

}  // namespace Application::Scene::Cut::Clip
