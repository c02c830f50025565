#pragma once

// The support module behind the party-matching forms: four widget records
// and the core that sends the matching requests one at a time, keeps what
// their answers carry and queues the user-interface messages they produce
// for the log. Answers are taken only for the request waiting for them, and
// every payload is checked against its length before a field is read.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Application/Main/Element/SupportRecords.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Excel {
class ExcelModuleInterface;
class ExcelSheet;
}  // namespace Component::Excel

namespace Application::Main::Element {

class TalmereElementContainer;

// The network module as the core sends through it: the opcode and the
// payload after the 16-byte zone header. False when it refused.
class SupportNetwork {
 public:
  virtual ~SupportNetwork() = default;
  virtual bool Send(std::uint16_t opcode, const std::uint8_t* payload, std::uint32_t size) = 0;
};

// A form element as the core reads and writes its values (layer 0 unless
// told otherwise).
class SupportForm {
 public:
  virtual ~SupportForm() = default;
  virtual const Yorb::Misc::Utf8String& GetFormName() const = 0;
  virtual bool SetElementValue(std::int32_t layer, const Yorb::Misc::Utf8String& element,
                               const Yorb::Misc::Utf8String& property,
                               const Yorb::Misc::Utf8String& value) = 0;
  virtual bool GetElementValue(std::int32_t layer, const Yorb::Misc::Utf8String& element,
                               const Yorb::Misc::Utf8String& property, Yorb::Misc::Utf8String& out) = 0;
  // The root of layer 0 is visible up to the desktop; false without a
  // layer 0 or a root.
  virtual bool IsRootShown() const = 0;
};

// The form elements by element id.
class SupportFormDirectory {
 public:
  virtual ~SupportFormDirectory() = default;
  virtual SupportForm* Find(std::uint32_t elementId) = 0;
};

// The texts of "xtx/_text_ui".
class SupportMessageTexts {
 public:
  virtual ~SupportMessageTexts() = default;
  // The sheet has loaded.
  virtual bool IsReady() = 0;
  // The row's text in the current language; none without a row or a text.
  virtual std::optional<Yorb::Misc::Utf8String> GetText(std::int32_t rowId) = 0;
};

// What the core asks of the element container.
class SupportHost {
 public:
  virtual ~SupportHost() = default;
  // None while the program has no network module.
  virtual SupportNetwork* GetNetwork() = 0;
  // None while the sheet is not there; asked again on the next message.
  virtual SupportMessageTexts* GetMessageTexts() = 0;
  virtual void AddLog(std::uint16_t channel, const std::string& name, const std::string& text) = 0;
  // The form element registered under an element id.
  virtual SupportForm* FindForm(std::uint32_t elementId) = 0;
};

// "xtx/_text_ui" through the data-sheet module, in its current language.
class ExcelSupportMessageTexts : public SupportMessageTexts {
 public:
  static constexpr const char* kSheetName = "xtx/_text_ui";
  ExcelSupportMessageTexts(Component::Excel::ExcelModuleInterface* sheets,
                           Component::Excel::ExcelSheet* sheet)
      : sheets_(sheets), sheet_(sheet) {}
  bool IsReady() override;
  std::optional<Yorb::Misc::Utf8String> GetText(std::int32_t rowId) override;

 private:
  Component::Excel::ExcelModuleInterface* sheets_;
  Component::Excel::ExcelSheet* sheet_;
};

// The container as the core's host: its data-sheet module and its log; the
// network module and the form elements are attached when they exist.
class ContainerSupportHost : public SupportHost {
 public:
  explicit ContainerSupportHost(TalmereElementContainer& container) : container_(container) {}
  void SetNetwork(SupportNetwork* network) { network_ = network; }
  void SetForms(SupportFormDirectory* forms) { forms_ = forms; }

  SupportNetwork* GetNetwork() override { return network_; }
  SupportMessageTexts* GetMessageTexts() override;
  void AddLog(std::uint16_t channel, const std::string& name, const std::string& text) override;
  SupportForm* FindForm(std::uint32_t elementId) override {
    return forms_ != nullptr ? forms_->Find(elementId) : nullptr;
  }

 private:
  TalmereElementContainer& container_;
  SupportNetwork* network_ = nullptr;
  SupportFormDirectory* forms_ = nullptr;
  std::unique_ptr<ExcelSupportMessageTexts> texts_;
};

class TalmereSupportModuleCore {
 public:
  // Request states: a request moves 0 to its odd sent state, its answer to
  // the even state after it; the owner sets 0 again.
  enum State : std::int32_t {
    kIdle = 0,
    kStatusSent = 1,
    kStatusAnswered = 2,
    kRegisterSent = 3,
    kRegisterAnswered = 4,
    kWithdrawSent = 5,
    kWithdrawAnswered = 6,
    kDetailSent = 7,
    kDetailAnswered = 8,
    kSearchSent = 9,
    kSearchAnswered = 10,
    kRespondSent = 11,
    kRespondAnswered = 12,
  };
  static constexpr std::size_t kMaxResults = 30;
  static constexpr std::uint32_t kZoneHeaderSize = 16;
  // Payload sizes of the requests and the least the answers must carry.
  static constexpr std::uint32_t kRegisterPayload = 448;
  static constexpr std::uint32_t kSearchPayload = 56;
  static constexpr std::uint32_t kShortPayload = 8;
  static constexpr std::uint32_t kRespondPayload = 16;
  static constexpr std::uint32_t kStatusAnswerSize = 22;
  static constexpr std::uint32_t kResultRecordSize = 64;
  static constexpr std::uint32_t kSearchAnswerSize = 1928;
  static constexpr std::uint32_t kDetailRecordSize = 480;
  static constexpr std::uint32_t kDetailAnswerSize = kDetailRecordSize + 1;
  // "xtx/_text_ui" rows queued by the answers.
  static constexpr std::int32_t kRegisterDone = 2951;
  static constexpr std::int32_t kRegisterFailed = 2952;
  static constexpr std::int32_t kWithdrawDone = 2953;
  static constexpr std::int32_t kWithdrawFailed = 2954;
  static constexpr std::int32_t kDetailMissing = 2955;

  explicit TalmereSupportModuleCore(SupportHost& host) : host_(host) {}
  virtual ~TalmereSupportModuleCore() = default;

  std::int32_t GetState() const { return state_; }
  void SetState(std::int32_t state) { state_ = state; }

  // Requests: false (nothing sent, state unchanged) unless idle and the
  // network module took it.
  bool RequestStatus();
  bool RequestRegister(const SupportRegisterRecord& record);
  bool RequestWithdraw();
  // Refused for an all-zero entry id.
  bool RequestDetail(std::uint32_t entryLow, std::uint32_t entryHigh);
  bool RequestSearch(const SupportSearchRecord& record);
  bool RequestRespond(std::uint32_t entryLow, std::uint32_t entryHigh, std::int32_t entryValue);

  // An answer's payload (after its zone header) by opcode. Taken only when
  // its request is the one waiting and the payload is long enough; false
  // when dropped.
  bool OnAnswer(std::uint16_t opcode, const std::uint8_t* payload, std::uint32_t size);
  bool OnRegisterAnswer(const std::uint8_t* payload, std::uint32_t size);
  bool OnWithdrawAnswer(const std::uint8_t* payload, std::uint32_t size);
  bool OnStatusAnswer(const std::uint8_t* payload, std::uint32_t size);
  bool OnRespondAnswer(const std::uint8_t* payload, std::uint32_t size);
  bool OnSearchAnswer(const std::uint8_t* payload, std::uint32_t size);
  bool OnDetailAnswer(const std::uint8_t* payload, std::uint32_t size);

  // Messages of "xtx/_text_ui" waiting for the log.
  void QueueMessage(std::int32_t rowId);
  // Logs the queued messages whose text is there (channel 0, no name); the
  // others stay queued in their order. Nothing before the sheet has loaded.
  void FlushMessages();
  const std::vector<std::int32_t>& GetPendingMessages() const { return messages_; }

  // Form element access.
  SupportForm* FindForm(std::uint32_t elementId, const Yorb::Misc::Utf8String& formName);
  static bool IsFormShown(const SupportForm* form);
  void SetElementInt(SupportForm* form, const Yorb::Misc::Utf8String& element,
                     const Yorb::Misc::Utf8String& property, std::int32_t value);
  void SetElementText(SupportForm* form, const Yorb::Misc::Utf8String& element,
                      const Yorb::Misc::Utf8String& property, const Yorb::Misc::Utf8String& text);
  // 0 when the element is not found or its text is no number.
  std::int32_t GetElementInt(SupportForm* form, const Yorb::Misc::Utf8String& element,
                             const Yorb::Misc::Utf8String& property);
  // Valid until the next element read.
  const Yorb::Misc::Utf8String& GetElementText(SupportForm* form, const Yorb::Misc::Utf8String& element,
                                               const Yorb::Misc::Utf8String& property);

  const SupportStatusAnswer& GetStatus() const { return status_; }
  const std::array<SupportResult, kMaxResults>& GetResults() const { return results_; }
  std::int32_t GetResultCount() const { return resultCount_; }
  std::int32_t GetTotalCount() const { return totalCount_; }
  const SupportDetail& GetDetail() const { return detail_; }

 private:
  bool Send(std::uint16_t opcode, const std::uint8_t* payload, std::uint32_t size, State sent);
  // The answer matches the request waiting for it.
  bool Expects(State sent) const { return state_ == sent; }

  SupportHost& host_;
  SupportMessageTexts* texts_ = nullptr;
  std::int32_t state_ = kIdle;
  std::vector<std::int32_t> messages_;
  Yorb::Misc::Utf8String scratch_;
  SupportStatusAnswer status_;
  std::array<SupportResult, kMaxResults> results_{};
  std::int32_t resultCount_ = 0;
  std::int32_t totalCount_ = 0;
  SupportDetail detail_;
};

// One party-matching form as the module tracks it.
struct SupportWidgetRecord {
  std::array<char, 64> name{};
  std::uint8_t state = 1;
};

class TalmereSupportModule {
 public:
  static constexpr std::array<const char*, 4> kWidgetNames = {
      "Window_PartyRootWidget", "Window_PcMatchingEditWidget", "Window_PcMatchingFindWidget",
      "Window_PcMatchingViewWidget"};

  explicit TalmereSupportModule(SupportHost& host);
  virtual ~TalmereSupportModule();

  // A zone packet's payload: the matching answers go to the core.
  bool OnPacket(std::uint16_t opcode, const std::uint8_t* payload, std::uint32_t size) {
    return core_->OnAnswer(opcode, payload, size);
  }
  // Once per main tick: the queued messages go to the log.
  void Update();
  // Once per main tick with the form elements' ids: each party-matching
  // widget found among them is driven by its state, then the messages go.
  void Update(const std::vector<std::uint32_t>& widgetIds);

  // Widget records by index.
  enum Widget : std::size_t { kRootWidget = 0, kEditWidget = 1, kFindWidget = 2, kViewWidget = 3 };
  // Widget states.
  enum WidgetState : std::uint8_t {
    kClosed = 1,
    kOpened = 2,
    kActiveState = 3,
    kFinished = 4,
    kResumed = 5,
  };
  std::uint8_t GetWidgetState(std::size_t widget) const { return widgets_[widget].state; }

  TalmereSupportModuleCore& GetCore() { return *core_; }
  const std::vector<SupportWidgetRecord>& GetWidgets() const { return widgets_; }
  std::int32_t GetSelection() const { return selection_; }
  void SetSelection(std::int32_t selection) { selection_ = selection; }

 private:
  void OnWidgetOpened(std::size_t widget, SupportForm* form);
  void OnWidgetActive(std::size_t widget, SupportForm* form);
  void OnWidgetResumed(std::size_t widget, SupportForm* form);
  void UpdateRootWidget(SupportForm* form);
  void UpdateEditWidget(SupportForm* form);
  void UpdateFindWidget(SupportForm* form);
  void UpdateViewWidget(SupportForm* form);
  void UpdateOwnView(SupportForm* form);
  void UpdateResultView(SupportForm* form, std::int32_t index);
  void FillDetail(SupportForm* form);
  void SetState(std::size_t widget, std::uint8_t state) { widgets_[widget].state = state; }
  std::int32_t GetOperate(SupportForm* form);
  void SetOperate(SupportForm* form, std::int32_t value);

  std::vector<SupportWidgetRecord> widgets_;
  std::unique_ptr<TalmereSupportModuleCore> core_;
  std::int32_t selection_ = -1;
};

}  // namespace Application::Main::Element
