// The party-matching widgets as the support module drives them: it reads
// what the user entered from named controls, sends the requests through
// the core one at a time, and writes the answers back into the controls.
// "Button_Operate" "IntData.Value2" is the command word the widgets' scripts
// and the module share (3 asked, 4 finished, 2 data shown).

#include <algorithm>
#include <cstring>
#include <string>

#include "Application/Main/Element/SupportModule.h"

namespace Application::Main::Element {

namespace {

using Text = Yorb::Misc::Utf8String;

constexpr std::int32_t kOperateAsked = 3;
constexpr std::int32_t kOperateFinished = 4;
constexpr std::int32_t kOperateShown = 2;
constexpr std::int32_t kEntryLifetimeSeconds = 3600;
constexpr std::int32_t kSecondsPerMinute = 60;

const Text& Value0() {
  static const Text text("IntData.Value0");
  return text;
}
const Text& Value1() {
  static const Text text("IntData.Value1");
  return text;
}
const Text& Value2() {
  static const Text text("IntData.Value2");
  return text;
}
const Text& Value3() {
  static const Text text("IntData.Value3");
  return text;
}
const Text& TextProperty() {
  static const Text text("Text");
  return text;
}
const Text& NumberValue() {
  static const Text text("Value");
  return text;
}
const Text& Operate() {
  static const Text text("Button_Operate");
  return text;
}

Text Slot(const char* name, std::size_t slot) {
  return Text(std::string(name) + "_" + std::to_string(slot + 1));
}

// A text field's bytes up to its first NUL (all of them without one).
Text FieldText(const std::uint8_t* bytes, std::size_t size) {
  const auto* end = static_cast<const std::uint8_t*>(std::memchr(bytes, 0, size));
  const std::size_t length = end != nullptr ? static_cast<std::size_t>(end - bytes) : size;
  return Text(reinterpret_cast<const char*>(bytes), static_cast<int>(length));
}

}  // namespace

std::int32_t TalmereSupportModule::GetOperate(SupportForm* form) {
  return core_->GetElementInt(form, Operate(), Value2());
}

void TalmereSupportModule::SetOperate(SupportForm* form, std::int32_t value) {
  core_->SetElementInt(form, Operate(), Value2(), value);
}

void TalmereSupportModule::Update(const std::vector<std::uint32_t>& widgetIds) {
  for (const std::uint32_t id : widgetIds) {
    for (std::size_t j = 0; j < widgets_.size(); ++j) {
      SupportForm* form = core_->FindForm(id, Text(widgets_[j].name.data()));
      if (form == nullptr) continue;
      if (TalmereSupportModuleCore::IsFormShown(form)) {
        switch (widgets_[j].state) {
          case kClosed:
            OnWidgetOpened(j, form);
            break;
          case kActiveState:
            OnWidgetActive(j, form);
            break;
          case kResumed:
            OnWidgetResumed(j, form);
            break;
          default:
            break;
        }
      } else if (widgets_[j].state != kClosed) {
        // A closed widget abandons any request in progress.
        SetState(j, kClosed);
        core_->SetState(TalmereSupportModuleCore::kIdle);
      }
    }
  }
  Update();
}

void TalmereSupportModule::OnWidgetOpened(std::size_t widget, SupportForm* form) {
  SetState(widget, kOpened);
  switch (widget) {
    case kRootWidget:
      if (core_->RequestStatus()) SetState(widget, kActiveState);
      break;
    case kViewWidget:
      UpdateViewWidget(form);
      break;
    default:
      SetState(widget, kActiveState);
      break;
  }
}

void TalmereSupportModule::OnWidgetActive(std::size_t widget, SupportForm* form) {
  switch (widget) {
    case kRootWidget:
      UpdateRootWidget(form);
      break;
    case kEditWidget:
      UpdateEditWidget(form);
      break;
    case kFindWidget:
      UpdateFindWidget(form);
      break;
    case kViewWidget:
      UpdateViewWidget(form);
      break;
    default:
      break;
  }
}

void TalmereSupportModule::OnWidgetResumed(std::size_t widget, SupportForm* form) {
  if (widget == kRootWidget) UpdateRootWidget(form);
  if (widget == kFindWidget) UpdateFindWidget(form);
}

void TalmereSupportModule::UpdateRootWidget(SupportForm* form) {
  const Text edit("Button_PcMatching_Edit");
  if (widgets_[kRootWidget].state == kResumed) {
    core_->SetElementInt(form, edit, Value2(), 1);
    // The next update opens it again and asks for the status.
    SetState(kRootWidget, kClosed);
    return;
  }
  if (widgets_[kRootWidget].state != kActiveState ||
      core_->GetState() != TalmereSupportModuleCore::kStatusAnswered) {
    return;
  }
  const SupportStatusAnswer& status = core_->GetStatus();
  core_->SetElementInt(form, Text("TextBlock_World"), Value2(), status.world);
  core_->SetElementInt(form, Text("TextBlock_Area"), Value2(), status.area);
  const bool registered = status.entryLow != 0 || status.entryHigh != 0;
  core_->SetElementInt(form, edit, Value3(), !registered ? 0 : (status.entryFlag == 1 ? 2 : 1));
  core_->SetElementInt(form, edit, Value2(), 2);
  core_->SetState(TalmereSupportModuleCore::kIdle);
  SetState(kRootWidget, kFinished);
}

void TalmereSupportModule::UpdateEditWidget(SupportForm* form) {
  const std::int32_t state = core_->GetState();
  if (state == TalmereSupportModuleCore::kRegisterAnswered) {
    SetOperate(form, kOperateFinished);
    core_->SetState(TalmereSupportModuleCore::kIdle);
    SetState(kEditWidget, kFinished);
    SetState(kRootWidget, kResumed);
    return;
  }
  if (state != TalmereSupportModuleCore::kIdle || GetOperate(form) != kOperateAsked) return;
  SupportRegisterRecord record;
  record.purpose = core_->GetElementInt(form, Text("ComboBox_Purpose"), Value2());
  record.glName = core_->GetElementInt(form, Text("ComboBox_GLName"), Value2());
  record.place = core_->GetElementInt(form, Text("ComboBox_Place"), Value2());
  const Text& comment = core_->GetElementText(form, Text("TextBox_Comment"), TextProperty());
  std::memcpy(record.comment.data(), comment.GetBuffer(),
              std::min<std::size_t>(comment.GetByteLength(), record.comment.size() - 1));
  for (std::size_t i = 0; i < record.skills.size(); ++i) {
    SupportSkillLine& line = record.skills[i];
    line.skill = core_->GetElementInt(form, Slot("ComboBox_Skill", i), Value2());
    line.skillValue = core_->GetElementInt(form, Slot("ComboBox_Skill", i), Value3());
    line.rankFrom = static_cast<std::uint8_t>(
        core_->GetElementInt(form, Slot("CustomControl_RankFrom", i), NumberValue()));
    line.rankTo =
        static_cast<std::uint8_t>(core_->GetElementInt(form, Slot("CustomControl_RankTo", i), NumberValue()));
    line.people = static_cast<std::uint8_t>(
        core_->GetElementInt(form, Slot("CustomControl_NumberOfPeople", i), NumberValue()));
  }
  core_->RequestRegister(record);
}

void TalmereSupportModule::UpdateFindWidget(SupportForm* form) {
  const std::int32_t state = core_->GetState();
  const Text maker("Result_Maker");
  if (state == TalmereSupportModuleCore::kSearchAnswered) {
    const std::int32_t rows = core_->GetResultCount();
    core_->SetElementInt(form, Text("TextBlock_ResultMessage"), Value2(),
                         rows >= core_->GetTotalCount() ? rows : -1);
    // Only the rows the core checked against its table are read.
    const std::int32_t shown = std::clamp<std::int32_t>(rows, 0, TalmereSupportModuleCore::kMaxResults);
    for (std::int32_t i = 0; i < shown; ++i) {
      const SupportResult& row = core_->GetResults()[static_cast<std::size_t>(i)];
      core_->SetElementInt(form, maker, Text("Index"), i);
      auto attribute = [&](const char* name, const char* type, const char* property, const Text& value) {
        core_->SetElementText(form, maker, Text("AttributeName"), Text(name));
        core_->SetElementText(form, maker, Text("ValueType"), Text(type));
        core_->SetElementText(form, maker, Text(property), value);
        core_->SetElementText(form, maker, Text("Action"), Text("SetAttr"));
      };
      auto number = [&](const char* name, std::int32_t value) {
        attribute(name, "Int", "IntValue", Text::Format("%d", value));
      };
      attribute("name", "String", "StringValue",
                FieldText(reinterpret_cast<const std::uint8_t*>(row.name.data()), row.name.size()));
      number("purposeInt", row.purpose);
      number("placeInt", row.place);
      number("socialInt", row.social);
      number("skillInt", row.skill);
      number("currentInt", row.current);
      number("demandInt", row.demand);
      number("tableInt", i);
    }
    core_->SetElementText(form, maker, Text("Action"), Text("Update"));
    SetOperate(form, kOperateFinished);
    SetState(kFindWidget, kActiveState);
    core_->SetState(TalmereSupportModuleCore::kIdle);
    return;
  }
  if (state != TalmereSupportModuleCore::kIdle) return;
  if (GetOperate(form) == kOperateAsked) {
    core_->SetElementText(form, maker, Text("Action"), Text("RemoveRange"));
    SupportSearchRecord record;
    record.purpose = core_->GetElementInt(form, Text("ComboBox_Purpose"), Value2());
    record.place = core_->GetElementInt(form, Text("ComboBox_Place"), Value2());
    const Text rank("Label_Rank");
    record.thirdRank = static_cast<std::uint8_t>(core_->GetElementInt(form, rank, Value2()));
    switch (core_->GetElementInt(form, Text("ComboBox_Skill"), Value2())) {
      case 1:
        record.lowerRank = core_->GetElementInt(form, rank, Value0());
        break;
      case 2:
        record.lowerRank = core_->GetElementInt(form, rank, Value0());
        record.upperRank = core_->GetElementInt(form, rank, Value1());
        break;
      default:
        break;
    }
    const Text& name = core_->GetElementText(form, Text("TextBox_PersonName"), TextProperty());
    std::memcpy(record.personName.data(), name.GetBuffer(),
                std::min<std::size_t>(name.GetByteLength(), record.personName.size()));
    core_->RequestSearch(record);
    return;
  }
  if (widgets_[kFindWidget].state == kResumed) {
    // The search runs again at the next update.
    SetOperate(form, kOperateAsked);
    SetState(kFindWidget, kActiveState);
  }
}

void TalmereSupportModule::UpdateViewWidget(SupportForm* form) {
  const std::int32_t index = core_->GetElementInt(form, Operate(), Value3());
  if (index < 0) {
    UpdateOwnView(form);
  } else {
    UpdateResultView(form, index);
  }
}

void TalmereSupportModule::UpdateOwnView(SupportForm* form) {
  const std::uint8_t state = widgets_[kViewWidget].state;
  if (state == kOpened) {
    if (core_->RequestStatus()) SetState(kViewWidget, kActiveState);
    return;
  }
  if (state != kActiveState) return;
  switch (core_->GetState()) {
    case TalmereSupportModuleCore::kIdle:
      if (GetOperate(form) == kOperateAsked) core_->RequestWithdraw();
      break;
    case TalmereSupportModuleCore::kStatusAnswered: {
      core_->SetState(TalmereSupportModuleCore::kIdle);
      const SupportStatusAnswer& status = core_->GetStatus();
      if (status.entryLow != 0 || status.entryHigh != 0)
        core_->RequestDetail(status.entryLow, status.entryHigh);
      break;
    }
    case TalmereSupportModuleCore::kWithdrawAnswered:
      SetOperate(form, kOperateFinished);
      core_->SetState(TalmereSupportModuleCore::kIdle);
      SetState(kViewWidget, kFinished);
      SetState(kRootWidget, kResumed);
      SetState(kFindWidget, kResumed);
      break;
    case TalmereSupportModuleCore::kDetailAnswered:
      FillDetail(form);
      SetOperate(form, kOperateShown);
      core_->SetState(TalmereSupportModuleCore::kIdle);
      break;
    default:
      break;
  }
}

void TalmereSupportModule::UpdateResultView(SupportForm* form, std::int32_t index) {
  const std::uint8_t state = widgets_[kViewWidget].state;
  if (state == kOpened) {
    if (index >= core_->GetResultCount()) {
      core_->SetState(TalmereSupportModuleCore::kIdle);
      SetState(kViewWidget, kFinished);
      return;
    }
    selection_ = index;
    const SupportResult& row = core_->GetResults()[static_cast<std::size_t>(index)];
    if (core_->RequestDetail(row.entryLow, row.entryHigh)) SetState(kViewWidget, kActiveState);
    return;
  }
  if (state != kActiveState) return;
  switch (core_->GetState()) {
    case TalmereSupportModuleCore::kIdle:
      if (GetOperate(form) == kOperateAsked) core_->RequestStatus();
      break;
    case TalmereSupportModuleCore::kStatusAnswered: {
      core_->SetState(TalmereSupportModuleCore::kIdle);
      const SupportStatusAnswer& status = core_->GetStatus();
      // A player with an entry of their own applies to none.
      const bool remembered = selection_ >= 0 && selection_ < core_->GetResultCount();
      if (status.entryLow == 0 && status.entryHigh == 0 && remembered) {
        const SupportResult& row = core_->GetResults()[static_cast<std::size_t>(selection_)];
        core_->RequestRespond(row.entryLow, row.entryHigh, row.entryValue);
      }
      break;
    }
    case TalmereSupportModuleCore::kDetailAnswered:
      FillDetail(form);
      SetOperate(form, kOperateShown);
      core_->SetState(TalmereSupportModuleCore::kIdle);
      break;
    case TalmereSupportModuleCore::kRespondAnswered:
      SetOperate(form, kOperateFinished);
      core_->SetState(TalmereSupportModuleCore::kIdle);
      SetState(kViewWidget, kFinished);
      break;
    default:
      break;
  }
}

void TalmereSupportModule::FillDetail(SupportForm* form) {
  const SupportDetail& detail = core_->GetDetail();
  core_->SetElementInt(form, Text("TextBlock_Purpose"), Value2(), detail.values[0]);
  core_->SetElementInt(form, Text("TextBlock_Place"), Value2(), detail.values[1]);
  core_->SetElementInt(form, Text("TextBlock_GLName"), Value2(), detail.values[2]);
  core_->SetElementText(form, Text("TextBlock_Comment"), TextProperty(),
                        FieldText(detail.block.data(), detail.block.size()));
  std::uint8_t name[sizeof(detail.longs)];
  for (std::size_t i = 0; i < detail.longs.size(); ++i) {
    for (std::size_t b = 0; b < 8; ++b)
      name[8 * i + b] = static_cast<std::uint8_t>(detail.longs[i] >> (8 * b));
  }
  core_->SetElementText(form, Text("TextBlock_PersonName"), TextProperty(), FieldText(name, sizeof name));
  for (std::size_t i = 0; i < detail.entries.size(); ++i) {
    const SupportDetailEntry& entry = detail.entries[i];
    core_->SetElementInt(form, Slot("TextBlock_Skill", i), Value2(), entry.first);
    core_->SetElementInt(form, Slot("TextBlock_Skill", i), Value3(), entry.second);
    core_->SetElementInt(form, Slot("TextBlock_RankFrom", i), Value2(), entry.bytes[0]);
    core_->SetElementInt(form, Slot("TextBlock_RankTo", i), Value2(), entry.bytes[1]);
    core_->SetElementInt(form, Slot("TextBlock_NumberOfPeople", i), Value2(), entry.bytes[3]);
    core_->SetElementInt(form, Slot("TextBlock_NumberOfPeople", i), Value3(), entry.bytes[2]);
  }
  core_->SetElementInt(form, Text("TextBlock_RemainTime"), Value2(),
                       (kEntryLifetimeSeconds - detail.values[3]) / kSecondsPerMinute);
}

}  // namespace Application::Main::Element
