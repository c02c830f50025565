#include "Application/Scene/Cut/Clip/Direction/ContentClips.h"

#include <cstring>

#include "src/Cut/Scheduler/ScheduleRegister.h"

namespace Application::Scene::Cut::Clip {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

namespace {

// Record fields.
constexpr std::size_t kMesTextB = 20, kMesTextA = 24, kMesWait = 28, kMesHold = 29, kMesSkip = 30,
                      kMesMask = 32;
constexpr std::size_t kCaptionEnd = 20, kCaptionTextB = 24, kCaptionTextA = 28, kCaptionClose = 32,
                      kCaptionMask = 36;
constexpr std::size_t kAskTextB = 20, kAskTextA = 24, kAskTextC = 28, kAskHold = 32, kAskSkip = 33,
                      kAskLetter = 34, kAskNumberFlags = 35, kAskTextFlags = 43, kAskMask = 36;
constexpr std::size_t kQuestWord = 20, kQuestLetter = 24, kQuestHold = 25, kQuestSkip = 26;
constexpr std::size_t kMapEnd = 20, kMapWord = 24;

constexpr std::int32_t kExitedState = 3;
constexpr std::uint32_t kRegisterZero = 1u;

std::int32_t WaitMode(bool hold) {
  return hold ? kWaitHold : kWaitRunOn;
}

void RequestSkip(const Sch::ClipParameter& parameter) {
  if (parameter.scheduler != nullptr) parameter.scheduler->RequestSkip();
}

}  // namespace

std::int32_t AnswerRegister(std::int8_t letter) {
  return letter >= 'A' && letter <= 'H' ? letter - 'A' : -1;
}

template <class DATA>
ICutDirection* ContentClipBase<DATA>::Begin(const Sch::ClipParameter& parameter) {
  values_.clear();
  texts_.clear();
  ICutDirection* direction = this->GetDirection(parameter);
  if (direction == nullptr) return nullptr;
  if (direction != direction_) {
    ReleaseToken();
    direction_ = direction;
    token_ = direction->RegisterContentClip(this);
  }
  return direction;
}

template <class DATA>
void ContentClipBase<DATA>::Collect(const Sch::ClipParameter& parameter, std::uint32_t mask) {
  if (parameter.scheduler == nullptr) return;
  auto& registers = parameter.scheduler->GetRegisters();
  for (std::int32_t i = 0; i < RegisterMask::kNumberCount; ++i)
    if ((mask >> i) & 1u) values_.push_back(registers.GetNumber(i));
  for (std::int32_t i = 0; i < RegisterMask::kTextCount; ++i) {
    if (((mask >> (RegisterMask::kFirstTextBit + i)) & 1u) == 0) continue;
    const char* text = registers.GetString(i);
    if (text == nullptr) text = "";
    texts_.emplace_back(text, text + std::strlen(text) + 1);
  }
}

template <class DATA>
void ContentClipBase<DATA>::CollectFlags(const Sch::ClipParameter& parameter, const std::uint8_t* numbers,
                                         const std::uint8_t* texts) {
  std::uint32_t mask = 0;
  for (std::int32_t i = 0; i < RegisterMask::kNumberCount; ++i)
    if (numbers[i] != 0) mask |= 1u << i;
  for (std::int32_t i = 0; i < RegisterMask::kTextCount; ++i)
    if (texts[i] != 0) mask |= 1u << (RegisterMask::kFirstTextBit + i);
  Collect(parameter, mask);
}

template <class DATA>
bool ContentClipBase<DATA>::SendWait(ICutDirection& direction, std::int32_t content, std::int32_t a,
                                     std::int32_t b, std::int32_t c) {
  const std::uint32_t words[7] = {static_cast<std::uint32_t>(content),
                                  static_cast<std::uint32_t>(a),
                                  static_cast<std::uint32_t>(b),
                                  static_cast<std::uint32_t>(c),
                                  token_,
                                  token_,
                                  token_};
  static_assert(sizeof(words) == ContentEvent::kWaitSize);
  return direction.SendElementEvent(ContentEvent::kWait, words, sizeof(words));
}

template <class DATA>
bool ContentClipBase<DATA>::SendShow(ICutDirection& direction, std::int32_t content, std::int32_t a,
                                     std::int32_t b) {
  const std::uint32_t words[5] = {static_cast<std::uint32_t>(content), static_cast<std::uint32_t>(a),
                                  static_cast<std::uint32_t>(b), token_, token_};
  static_assert(sizeof(words) == ContentEvent::kShowSize);
  return direction.SendElementEvent(ContentEvent::kShow, words, sizeof(words));
}

template <class DATA>
bool ContentClipBase<DATA>::SendClose(ICutDirection& direction, std::int32_t content, std::int32_t identity) {
  const std::uint32_t words[2] = {static_cast<std::uint32_t>(content), static_cast<std::uint32_t>(identity)};
  static_assert(sizeof(words) == ContentEvent::kCloseSize);
  return direction.SendElementEvent(ContentEvent::kClose, words, sizeof(words));
}

template <class DATA>
void ContentClipBase<DATA>::WriteAnswer(const Sch::ClipParameter& parameter, std::int32_t index) const {
  if (parameter.scheduler == nullptr || index < 0 || index >= RegisterMask::kNumberCount) return;
  parameter.scheduler->GetRegisters().SetNumber(index, answer_);
}

// TalmereMesClip ---------------------------------------------------------------

void TalmereMesClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  const std::uint8_t version = GetVersion();
  if (version != 2 && version != 3) return;
  ICutDirection* direction = Begin(parameter);
  if (direction == nullptr) return;
  // Number register 0 is never sent.
  if (version == 3) Collect(parameter, Field<std::uint32_t>(kMesMask) & ~kRegisterZero);
  const auto textA = Field<std::int32_t>(kMesTextA);
  const auto textB = Field<std::int32_t>(kMesTextB);
  if (Field<std::uint8_t>(kMesWait) != 0) {
    SendWait(*direction, ContentEvent::kMessage, textA, textB, 0);
    SetHoldMode(WaitMode(Field<std::uint8_t>(kMesHold) != 0));
  } else {
    SendShow(*direction, ContentEvent::kMessage, textA, textB);
  }
}

void TalmereMesClip::OnExit(const Sch::ClipParameter& parameter) {
  ClipBase::OnExit(parameter);
  const std::uint8_t version = GetVersion();
  if ((version == 2 || version == 3) && Field<std::uint8_t>(kMesSkip) != 0) RequestSkip(parameter);
}

// TalmereCaptionClip -----------------------------------------------------------

void TalmereCaptionClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  const std::uint8_t version = GetVersion();
  if (version > 1) return;
  ICutDirection* direction = Begin(parameter);
  if (direction == nullptr) return;
  if (version == 1) Collect(parameter, Field<std::uint32_t>(kCaptionMask) & ~kRegisterZero);
  SendShow(*direction, ContentEvent::kCaption, Field<std::int32_t>(kCaptionTextA),
           Field<std::int32_t>(kCaptionTextB));
}

void TalmereCaptionClip::OnExit(const Sch::ClipParameter& parameter) {
  ClipBase::OnExit(parameter);
  if (GetVersion() > 1 || Field<std::uint8_t>(kCaptionClose) == 0) return;
  if (ICutDirection* direction = GetDirection(parameter))
    SendClose(*direction, ContentEvent::kCaption, Field<std::int32_t>(kCaptionTextA));
}

std::int32_t TalmereCaptionClip::GetEndFrame() const {
  return Field<std::int32_t>(kCaptionEnd);
}

// TalmereAskClip ---------------------------------------------------------------

void TalmereAskClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  const std::uint8_t version = GetVersion();
  if (version == 0) return;
  ICutDirection* direction = Begin(parameter);
  if (direction == nullptr) return;
  if (version == 1) {
    std::uint8_t numbers[RegisterMask::kNumberCount] = {};
    std::uint8_t texts[RegisterMask::kTextCount] = {};
    ReadField(kAskNumberFlags, numbers);
    ReadField(kAskTextFlags, texts);
    CollectFlags(parameter, numbers, texts);
  } else {
    Collect(parameter, Field<std::uint32_t>(kAskMask));
  }
  SendWait(*direction, ContentEvent::kQuestion, Field<std::int32_t>(kAskTextA),
           Field<std::int32_t>(kAskTextB), Field<std::int32_t>(kAskTextC));
  SetHoldMode(WaitMode(Field<std::uint8_t>(kAskHold) != 0));
}

void TalmereAskClip::OnExit(const Sch::ClipParameter& parameter) {
  ClipBase::OnExit(parameter);
  if (GetVersion() == 0) {
    WriteAnswer(parameter, 0);
    return;
  }
  WriteAnswer(parameter, AnswerRegister(Field<std::int8_t>(kAskLetter)));
  if (Field<std::uint8_t>(kAskSkip) != 0) RequestSkip(parameter);
}

// TalmereQuestInfoClip ---------------------------------------------------------

void TalmereQuestInfoClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  const std::uint8_t version = GetVersion();
  if (version > 1) return;
  ICutDirection* direction = Begin(parameter);
  if (direction == nullptr) return;
  SendWait(*direction, ContentEvent::kQuestInfo, Field<std::int32_t>(kQuestWord), 0, 0);
  SetHoldMode(version == 0 ? kWaitHold : WaitMode(Field<std::uint8_t>(kQuestHold) != 0));
}

void TalmereQuestInfoClip::OnExit(const Sch::ClipParameter& parameter) {
  ClipBase::OnExit(parameter);
  const std::uint8_t version = GetVersion();
  if (version > 1) {
    WriteAnswer(parameter, 0);
    return;
  }
  WriteAnswer(parameter, AnswerRegister(Field<std::int8_t>(kQuestLetter)));
  if (version == 1 && Field<std::uint8_t>(kQuestSkip) != 0) RequestSkip(parameter);
}

// Talmere2DMapClip -------------------------------------------------------------

void Talmere2DMapClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (GetVersion() != 0) return;
  if (ICutDirection* direction = Begin(parameter))
    SendShow(*direction, ContentEvent::kMap, Field<std::int32_t>(kMapWord), 0);
}

void Talmere2DMapClip::OnExit(const Sch::ClipParameter& parameter) {
  ClipBase::OnExit(parameter);
  if (GetVersion() != 0) return;
  // The receiver does not read the close event's second word.
  if (ICutDirection* direction = GetDirection(parameter)) SendClose(*direction, ContentEvent::kMap, 0);
}

std::int32_t Talmere2DMapClip::GetEndFrame() const {
  return Field<std::int32_t>(kMapEnd);
}

// TalmerePreviewSetupClip ------------------------------------------------------

void TalmerePreviewSetupClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  ICutDirection* direction = Begin(parameter);
  if (direction == nullptr) return;
  std::uint32_t preview[kWordCount] = {};
  if (!ReadField(kWordsOffset, preview)) return;
  std::uint32_t words[1 + kWordCount + 1] = {};
  std::memcpy(&words[1], preview, sizeof(preview));
  words[1 + kWordCount] = GetToken();
  static_assert(sizeof(words) == ContentEvent::kPreviewSize);
  direction->SendElementEvent(ContentEvent::kPreview, words, sizeof(words));
}

// TalmereLoadPackClip ----------------------------------------------------------

void TalmereLoadPackClip::OnIdle(const Sch::ClipParameter& parameter) {
  ClipBase::OnIdle(parameter);
  SetState(kExitedState);
}

}  // namespace Application::Scene::Cut::Clip
