#include "Application/Main/Element/SupportModule.h"

#include <algorithm>
#include <cstring>

#include "Application/Main/Element/TalmereElementContainer.h"
#include "Component/source/Excel/ExcelEntry.h"
#include "Component/source/Excel/ExcelModule.h"
#include "Component/source/Excel/ExcelModuleInterface.h"
#include "Component/source/Excel/ExcelSheet.h"

namespace Application::Main::Element {

namespace {

// Little-endian writer into a fixed payload; padding stays zero.
class SupportWriter {
 public:
  SupportWriter(std::uint8_t* bytes, std::uint32_t size) : bytes_(bytes), size_(size) {}
  void U8(std::uint8_t value) {
    if (at_ < size_) bytes_[at_] = value;
    ++at_;
  }
  void U32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
  void Bytes(const char* text, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) U8(static_cast<std::uint8_t>(text[i]));
  }
  void Skip(std::uint32_t count) { at_ += count; }

 private:
  std::uint8_t* bytes_;
  std::uint32_t size_;
  std::uint32_t at_ = 0;
};

// Little-endian reads at fixed offsets; the caller has checked the length.
std::uint32_t SupportU32(const std::uint8_t* bytes, std::uint32_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}
std::int32_t SupportI32(const std::uint8_t* bytes, std::uint32_t at) {
  return static_cast<std::int32_t>(SupportU32(bytes, at));
}
std::uint64_t SupportU64(const std::uint8_t* bytes, std::uint32_t at) {
  return static_cast<std::uint64_t>(SupportU32(bytes, at)) |
         static_cast<std::uint64_t>(SupportU32(bytes, at + 4)) << 32;
}

// Base-10 text to a number: optional sign, then digits; 0 for anything
// else, and the value wraps like the 32-bit field it fills.
std::int32_t SupportParseInt(const Yorb::Misc::Utf8String& text) {
  const char* p = text.GetBuffer();
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  std::uint32_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) value = value * 10 + static_cast<std::uint32_t>(*p - '0');
  return static_cast<std::int32_t>(negative ? 0u - value : value);
}

}  // namespace

bool ExcelSupportMessageTexts::IsReady() {
  return sheet_ != nullptr && !sheet_->IsLoading();
}

std::optional<Yorb::Misc::Utf8String> ExcelSupportMessageTexts::GetText(std::int32_t rowId) {
  if (sheet_ == nullptr || sheets_ == nullptr || rowId < 0) return std::nullopt;
  Component::Excel::ExcelHandle* handle = sheet_->GetEntry(static_cast<std::uint32_t>(rowId));
  if (handle == nullptr) return std::nullopt;
  std::optional<Yorb::Misc::Utf8String> text;
  const Component::Excel::ExcelEntry* entry = handle->GetValue();
  const std::int32_t* language = sheets_->GetLanguage();
  if (entry != nullptr && entry->IsLoaded() && language != nullptr && *language >= 0) {
    const Yorb::Misc::Utf8String& cell = entry->GetText(static_cast<std::uint32_t>(*language));
    if (!cell.IsEmpty()) text = cell;
  }
  handle->Release();
  return text;
}

SupportMessageTexts* ContainerSupportHost::GetMessageTexts() {
  if (texts_ != nullptr) return texts_.get();
  Component::Excel::ExcelModuleInterface* sheets = container_.GetExcelModule();
  if (sheets == nullptr) return nullptr;
  Component::Excel::ExcelSheet* sheet =
      sheets->GetSheet(Yorb::Misc::Utf8String(ExcelSupportMessageTexts::kSheetName));
  if (sheet == nullptr) return nullptr;
  texts_ = std::make_unique<ExcelSupportMessageTexts>(sheets, sheet);
  return texts_.get();
}

void ContainerSupportHost::AddLog(std::uint16_t channel, const std::string& name, const std::string& text) {
  container_.AddLogEntry(channel, name, text, false);
}

bool TalmereSupportModuleCore::Send(std::uint16_t opcode, const std::uint8_t* payload, std::uint32_t size,
                                    State sent) {
  SupportNetwork* network = host_.GetNetwork();
  if (network == nullptr || !network->Send(opcode, payload, size)) return false;
  state_ = sent;
  return true;
}

bool TalmereSupportModuleCore::RequestStatus() {
  if (state_ != kIdle) return false;
  const std::array<std::uint8_t, kShortPayload> payload{};
  return Send(kSupportStatus, payload.data(), kShortPayload, kStatusSent);
}

bool TalmereSupportModuleCore::RequestWithdraw() {
  if (state_ != kIdle) return false;
  const std::array<std::uint8_t, kShortPayload> payload{};
  return Send(kSupportWithdraw, payload.data(), kShortPayload, kWithdrawSent);
}

bool TalmereSupportModuleCore::RequestRegister(const SupportRegisterRecord& record) {
  if (state_ != kIdle) return false;
  std::array<std::uint8_t, kRegisterPayload> payload{};
  SupportWriter out(payload.data(), kRegisterPayload);
  out.I32(record.purpose);
  out.I32(record.place);
  out.I32(record.glName);
  for (const SupportSkillLine& line : record.skills) {
    out.I32(line.skill);
    out.I32(line.skillValue);
    out.U8(line.rankFrom);
    out.U8(line.rankTo);
    out.U8(line.people);
    out.Skip(1);
  }
  out.Bytes(record.comment.data(), record.comment.size());
  return Send(kSupportRegister, payload.data(), kRegisterPayload, kRegisterSent);
}

bool TalmereSupportModuleCore::RequestDetail(std::uint32_t entryLow, std::uint32_t entryHigh) {
  if (state_ != kIdle || (entryLow == 0 && entryHigh == 0)) return false;
  std::array<std::uint8_t, kShortPayload> payload{};
  SupportWriter out(payload.data(), kShortPayload);
  out.U32(entryLow);
  out.U32(entryHigh);
  return Send(kSupportDetail, payload.data(), kShortPayload, kDetailSent);
}

bool TalmereSupportModuleCore::RequestSearch(const SupportSearchRecord& record) {
  if (state_ != kIdle) return false;
  std::array<std::uint8_t, kSearchPayload> payload{};
  SupportWriter out(payload.data(), kSearchPayload);
  out.I32(record.purpose);
  out.I32(record.place);
  out.I32(record.lowerRank);
  out.I32(record.upperRank);
  out.U8(record.thirdRank);
  out.Bytes(record.personName.data(), record.personName.size());
  return Send(kSupportSearch, payload.data(), kSearchPayload, kSearchSent);
}

bool TalmereSupportModuleCore::RequestRespond(std::uint32_t entryLow, std::uint32_t entryHigh,
                                              std::int32_t entryValue) {
  if (state_ != kIdle) return false;
  std::array<std::uint8_t, kRespondPayload> payload{};
  SupportWriter out(payload.data(), kRespondPayload);
  out.U32(entryLow);
  out.U32(entryHigh);
  out.I32(entryValue);
  return Send(kSupportRespond, payload.data(), kRespondPayload, kRespondSent);
}

bool TalmereSupportModuleCore::OnAnswer(std::uint16_t opcode, const std::uint8_t* payload,
                                        std::uint32_t size) {
  if (payload == nullptr) size = 0;
  switch (opcode) {
    case kSupportRegister:
      return OnRegisterAnswer(payload, size);
    case kSupportWithdraw:
      return OnWithdrawAnswer(payload, size);
    case kSupportStatus:
      return OnStatusAnswer(payload, size);
    case kSupportRespond:
      return OnRespondAnswer(payload, size);
    case kSupportSearch:
      return OnSearchAnswer(payload, size);
    case kSupportDetail:
      return OnDetailAnswer(payload, size);
    default:
      return false;
  }
}

bool TalmereSupportModuleCore::OnRegisterAnswer(const std::uint8_t* payload, std::uint32_t size) {
  if (!Expects(kRegisterSent) || size < 1) return false;
  QueueMessage(payload[0] == 1 ? kRegisterDone : kRegisterFailed);
  state_ = kRegisterAnswered;
  return true;
}

bool TalmereSupportModuleCore::OnWithdrawAnswer(const std::uint8_t* payload, std::uint32_t size) {
  if (!Expects(kWithdrawSent) || size < 1) return false;
  QueueMessage(payload[0] == 1 ? kWithdrawDone : kWithdrawFailed);
  state_ = kWithdrawAnswered;
  return true;
}

bool TalmereSupportModuleCore::OnStatusAnswer(const std::uint8_t* payload, std::uint32_t size) {
  if (!Expects(kStatusSent) || size < kStatusAnswerSize) return false;
  status_.world = SupportI32(payload, 8);
  status_.area = SupportI32(payload, 12);
  if (payload[21] == 1) {
    status_.entryLow = SupportU32(payload, 0);
    status_.entryHigh = SupportU32(payload, 4);
    status_.entryValue = SupportI32(payload, 16);
    status_.entryFlag = payload[20];
  } else {
    status_.entryLow = status_.entryHigh = 0;
    status_.entryValue = 0;
    status_.entryFlag = 0;
  }
  state_ = kStatusAnswered;
  return true;
}

bool TalmereSupportModuleCore::OnRespondAnswer(const std::uint8_t* /*payload*/, std::uint32_t /*size*/) {
  if (!Expects(kRespondSent)) return false;
  state_ = kRespondAnswered;
  return true;
}

bool TalmereSupportModuleCore::OnSearchAnswer(const std::uint8_t* payload, std::uint32_t size) {
  if (!Expects(kSearchSent) || size < kSearchAnswerSize) return false;
  const std::int32_t count = SupportI32(payload, kMaxResults * kResultRecordSize);
  // The table holds 30 results: a larger (or negative) count is refused
  // whole rather than cut.
  if (count < 0 || static_cast<std::size_t>(count) > kMaxResults) return false;
  results_.fill(SupportResult{});
  resultCount_ = count;
  totalCount_ = SupportI32(payload, kMaxResults * kResultRecordSize + 4);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint32_t at = static_cast<std::uint32_t>(i) * kResultRecordSize;
    SupportResult& result = results_[static_cast<std::size_t>(i)];
    result.entryLow = SupportU32(payload, at);
    result.entryHigh = SupportU32(payload, at + 4);
    result.entryValue = SupportI32(payload, at + 8);
    result.purpose = SupportI32(payload, at + 12);
    result.place = SupportI32(payload, at + 16);
    result.social = SupportI32(payload, at + 20);
    result.skill = SupportI32(payload, at + 24);
    result.demand = payload[at + 28];
    result.current = payload[at + 29];
    std::memcpy(result.name.data(), payload + at + 30, result.name.size());
  }
  state_ = kSearchAnswered;
  return true;
}

bool TalmereSupportModuleCore::OnDetailAnswer(const std::uint8_t* payload, std::uint32_t size) {
  if (!Expects(kDetailSent) || size < kDetailAnswerSize) return false;
  if (payload[kDetailRecordSize] == 1) {
    detail_ = SupportDetail{};
    for (std::uint32_t i = 0; i < 4; ++i) detail_.values[i] = SupportI32(payload, 4 * i);
    for (std::uint32_t i = 0; i < 4; ++i) {
      const std::uint32_t at = 16 + 12 * i;
      detail_.entries[i].first = SupportI32(payload, at);
      detail_.entries[i].second = SupportI32(payload, at + 4);
      std::memcpy(detail_.entries[i].bytes.data(), payload + at + 8, 4);
    }
    std::memcpy(detail_.block.data(), payload + 64, detail_.block.size());
    for (std::uint32_t i = 0; i < 4; ++i) detail_.longs[i] = SupportU64(payload, 448 + 8 * i);
  } else {
    QueueMessage(kDetailMissing);
  }
  state_ = kDetailAnswered;
  return true;
}

void TalmereSupportModuleCore::QueueMessage(std::int32_t rowId) {
  if (texts_ == nullptr) texts_ = host_.GetMessageTexts();
  messages_.push_back(rowId);
}

void TalmereSupportModuleCore::FlushMessages() {
  if (texts_ == nullptr || !texts_->IsReady()) return;
  for (auto it = messages_.begin(); it != messages_.end();) {
    const std::optional<Yorb::Misc::Utf8String> text = texts_->GetText(*it);
    if (!text.has_value()) {
      ++it;
      continue;
    }
    host_.AddLog(0, std::string(), std::string(text->GetBuffer(), text->GetByteLength()));
    it = messages_.erase(it);
  }
}

SupportForm* TalmereSupportModuleCore::FindForm(std::uint32_t elementId,
                                                const Yorb::Misc::Utf8String& formName) {
  SupportForm* form = host_.FindForm(elementId);
  if (form == nullptr || form->GetFormName().IsEmpty() || !(form->GetFormName() == formName)) return nullptr;
  return form;
}

bool TalmereSupportModuleCore::IsFormShown(const SupportForm* form) {
  return form != nullptr && form->IsRootShown();
}

void TalmereSupportModuleCore::SetElementInt(SupportForm* form, const Yorb::Misc::Utf8String& element,
                                             const Yorb::Misc::Utf8String& property, std::int32_t value) {
  if (form != nullptr)
    form->SetElementValue(0, element, property, Yorb::Misc::Utf8String::Format("%d", value));
}

void TalmereSupportModuleCore::SetElementText(SupportForm* form, const Yorb::Misc::Utf8String& element,
                                              const Yorb::Misc::Utf8String& property,
                                              const Yorb::Misc::Utf8String& text) {
  if (form != nullptr) form->SetElementValue(0, element, property, text);
}

std::int32_t TalmereSupportModuleCore::GetElementInt(SupportForm* form, const Yorb::Misc::Utf8String& element,
                                                     const Yorb::Misc::Utf8String& property) {
  return SupportParseInt(GetElementText(form, element, property));
}

const Yorb::Misc::Utf8String& TalmereSupportModuleCore::GetElementText(
    SupportForm* form, const Yorb::Misc::Utf8String& element, const Yorb::Misc::Utf8String& property) {
  scratch_.Clear();
  if (form != nullptr && !form->GetElementValue(0, element, property, scratch_)) scratch_.Clear();
  return scratch_;
}

TalmereSupportModule::TalmereSupportModule(SupportHost& host)
    : core_(std::make_unique<TalmereSupportModuleCore>(host)) {
  for (const char* name : kWidgetNames) {
    SupportWidgetRecord record;
    std::strncpy(record.name.data(), name, record.name.size() - 1);
    widgets_.push_back(record);
  }
}

TalmereSupportModule::~TalmereSupportModule() {
  widgets_.clear();
  core_.reset();
}

void TalmereSupportModule::Update() {
  if (!core_->GetPendingMessages().empty()) core_->FlushMessages();
}

}  // namespace Application::Main::Element
