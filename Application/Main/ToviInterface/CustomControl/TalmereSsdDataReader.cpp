#include "Application/Main/ToviInterface/CustomControl/TalmereSsdDataReader.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <new>
#include <set>
#include <string_view>

#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/ToviInterface/CustomControl/SheetSource.h"
#include "Component/source/Excel/ExcelColumnType.h"
#include "Component/source/Excel/ExcelModule.h"
#include "Component/source/Tovi/DependencyPropertyInfo.h"

namespace Application::Main::ToviInterface::CustomControl {

using Yorb::Misc::Utf8String;

namespace {

const Tovi::DependencyProperty kSheetNameRecord{"SheetName", TalmereSsdDataReader::kSheetNameId, 0};
const Tovi::DependencyProperty kXmlFormatRecord{"XmlFormat", TalmereSsdDataReader::kXmlFormatId, 0};
const Tovi::DependencyProperty kRowRecord{"Row", TalmereSsdDataReader::kRowId, 0};
const Tovi::DependencyProperty* const kReaderRecords[] = {&kSheetNameRecord, &kXmlFormatRecord, &kRowRecord};

using ReaderTable = Tovi::DependencyPropertyInfo<TalmereSsdDataReader>;

const ReaderTable& MakeReaderTable(ReaderTable::Getter getter, ReaderTable::Setter setter) {
  static const ReaderTable table(kReaderRecords, getter, setter);
  return table;
}

std::string_view ReaderTextView(const Utf8String& text) {
  return {text.GetBuffer(), text.GetByteLength()};
}

// A whole number's decimal text, as "%d" / "%u" print it.
template <class Integer>
void FormatInteger(Integer number, char (&text)[64]) {
  const std::to_chars_result result = std::to_chars(text, text + sizeof(text) - 1, number);
  *result.ptr = '\0';
}

// The attribute text of a column value by the column's type; empty for a
// type that is not read. Whole numbers skip printf's format parsing: a
// sheet pass formats tens of thousands of them.
void FormatCell(std::uint8_t type, const Component::Excel::ExcelValue& value, char (&text)[64]) {
  using namespace Component::Excel;
  switch (type) {
    case kColumnBool:
      std::snprintf(text, sizeof(text), "%s", (value.bits & 0xFFU) != 0 ? "True" : "False");
      return;
    case kColumnS8:
      FormatInteger(static_cast<int>(static_cast<std::int8_t>(value.bits & 0xFFU)), text);
      return;
    case kColumnU8:
      FormatInteger(static_cast<unsigned>(value.bits & 0xFFU), text);
      return;
    case kColumnS16:
      FormatInteger(static_cast<int>(static_cast<std::int16_t>(value.bits & 0xFFFFU)), text);
      return;
    case kColumnU16:
      FormatInteger(static_cast<unsigned>(value.bits & 0xFFFFU), text);
      return;
    case kColumnS32:
      FormatInteger(value.integer, text);
      return;
    case kColumnU32:
      FormatInteger(static_cast<std::uint64_t>(value.bits), text);
      return;
    case kColumnF16:
    case kColumnFloat:
      std::snprintf(text, sizeof(text), "%f", static_cast<double>(value.real));
      return;
    default:
      text[0] = '\0';
      return;
  }
}

}  // namespace

TalmereSsdDataReader::TalmereSsdDataReader(const CustomControlContext& context)
    : context_(context),
      sheetName_(*this, kSheetNameRecord),
      xmlFormat_(*this, kXmlFormatRecord),
      row_(*this, kRowRecord) {
  if (context_.sheets != nullptr) {
    sheets_ = context_.sheets;
  } else {
    ownSheets_ = std::make_unique<ExcelSheetSource>(
        context_.container != nullptr ? context_.container->GetExcelModule() : nullptr);
    sheets_ = ownSheets_.get();
  }
  timer_ = std::make_unique<Tovi::Threading::Timer>(
      std::make_unique<Tovi::Threading::TimerCallback<TalmereSsdDataReader>>(this,
                                                                             &TalmereSsdDataReader::OnTimer),
      0, Tovi::Threading::kNoTime, Tovi::Threading::kNoTime);
  BuildTypePath<TalmereSsdDataReader>("TalmereSsdDataReader");
  AddPropertyData(this,
                  MakeReaderTable(&TalmereSsdDataReader::GetOwnValue, &TalmereSsdDataReader::SetOwnValue));
  SetReadOnly(false);
  SetDocument(&document_, Tovi::Internal);
}

TalmereSsdDataReader::~TalmereSsdDataReader() {
  timer_.reset();
  SetDocument(nullptr, Tovi::Internal);
}

bool TalmereSsdDataReader::GetOwnValue(std::int32_t id, Utf8String& out) const {
  switch (id) {
    case kSheetNameId:
      sheetName_.GetText(out);
      return true;
    case kXmlFormatId:
      xmlFormat_.GetText(out);
      return true;
    case kRowId:
      row_.GetText(out);
      return true;
    default:
      return false;
  }
}

bool TalmereSsdDataReader::SetOwnValue(std::int32_t id, const Utf8String& text, Tovi::ValueSource source) {
  switch (id) {
    case kSheetNameId:
      return sheetName_.SetFromText(text, source);
    case kXmlFormatId:
      return xmlFormat_.SetFromText(text, source);
    case kRowId:
      return row_.SetFromText(text, source);
    default:
      return false;
  }
}

bool TalmereSsdDataReader::IsComplete() const {
  return !sheetName_.Get().IsEmpty() && !columns_.empty() && !row_.Get().IsEmpty();
}

void TalmereSsdDataReader::OnPropertyChanged(const Tovi::DependencyPropertyChangedEventArgs& args) {
  ResourceDictionary::OnPropertyChanged(args);
  if (args.property == &kSheetNameRecord) {
    if (IsComplete()) {
      Restart();
    }
  } else if (args.property == &kXmlFormatRecord) {
    columns_ = ParseColumnNames(ReaderTextView(xmlFormat_.Get()));
    std::set<std::string> seen;
    distinctColumns_ = true;
    for (const std::string& name : columns_) {
      distinctColumns_ = distinctColumns_ && (name.empty() || seen.insert(name).second);
    }
    if (IsComplete()) {
      Restart();
    }
  } else if (args.property == &kRowRecord) {
    rows_ = ParseRowList(ReaderTextView(row_.Get()));
    if (IsComplete()) {
      Restart();
    } else {
      StopReading();
      ClearDocument();
      UpdateXPathNode();
    }
  }
}

void TalmereSsdDataReader::ClearDocument() {
  // The rows' attributes are records over rowTexts_: the nodes are deleted
  // where they stand (taking them out first would copy every text), then
  // the texts go.
  document_.DeleteAllChildren();
  rowTexts_.Clear();
  parent_ = nullptr;
}

void TalmereSsdDataReader::StopReading() {
  reading_ = false;
  timer_->Start(Tovi::Threading::kNoTime, Tovi::Threading::kNoTime);
}

void TalmereSsdDataReader::Restart() {
  ClearDocument();
  sheet_ = nullptr;
  cursor_.emplace(rows_);
  reading_ = true;
  timer_->Start(0, kPeriod);
  UpdateXPathNode();
}

void TalmereSsdDataReader::OnTimer(int /*userData*/) {
  ReadStep();
}

void TalmereSsdDataReader::ReadStep() {
  if (sheetName_.Get().IsEmpty() || rows_.empty() || !cursor_.has_value()) {
    return;
  }
  if (sheet_ == nullptr) {
    sheet_ = sheets_ != nullptr ? sheets_->GetSheet(std::string(ReaderTextView(sheetName_.Get()))) : nullptr;
    if (sheet_ == nullptr) {
      // Not loaded yet: asked again on the next tick.
      return;
    }
  }
  const std::string_view xpath = ReaderTextView(GetXPath());
  const std::size_t slash = xpath.rfind('/');
  const Utf8String elementName(
      std::string(slash == std::string_view::npos ? xpath : xpath.substr(slash + 1)).c_str());
  std::vector<Utf8String> attributeNames;
  attributeNames.reserve(columns_.size());
  for (const std::string& name : columns_) attributeNames.emplace_back(name.c_str());
  // The names as texts of the store, for the rows' attribute records.
  std::vector<Component::Xml::DOM_String> names;
  names.reserve(columns_.size());
  for (const std::string& name : columns_) {
    const auto length = static_cast<std::uint32_t>(name.size());
    names.push_back(Component::Xml::DOM_String::View(rowTexts_.Copy(name.data(), length), length));
  }
  std::vector<std::uint8_t> types(columns_.size());
  for (std::size_t i = 0; i < columns_.size(); ++i)
    types[i] = sheet_->GetColumnType(static_cast<std::uint32_t>(i));

  RowCursor& cursor = *cursor_;
  while (!cursor.IsDone() && cursor.GetCurrent() >= 0 &&
         sheet_->HasRow(static_cast<std::uint32_t>(cursor.GetCurrent()))) {
    const bool visited =
        sheet_->WithRow(static_cast<std::uint32_t>(cursor.GetCurrent()), [&](const SheetRow& row) {
          Component::Xml::DOM_Element* element = nullptr;
          if (parent_ == nullptr) {
            element = FindByPath(xpath, document_, true);
            if (element != nullptr) {
              parent_ = element->GetParent();
            }
          } else {
            element = CreateElement(elementName, *parent_);
          }
          if (element == nullptr) {
            return;
          }
          char text[64];
          if (distinctColumns_ && !element->HasAttributes()) {
            WriteRecords(*element, row, types, names);
            return;
          }
          for (std::size_t i = 0; i < columns_.size(); ++i) {
            if (columns_[i].empty() || types[i] == 0) {
              continue;
            }
            const Component::Excel::ExcelValue* value = row.GetColumn(static_cast<std::uint32_t>(i));
            if (value == nullptr) {
              continue;
            }
            if (types[i] == Component::Excel::kColumnString) {
              const Utf8String& stored = value->text != nullptr ? *value->text : Utf8String();
              element->SetAttribute(attributeNames[i], stored);
              continue;
            }
            FormatCell(types[i], *value, text);
            if (distinctColumns_) {
              element->AppendAttribute(attributeNames[i], Utf8String(text));
            } else {
              element->SetAttribute(attributeNames[i], Utf8String(text));
            }
          }
        });
    if (!visited) {
      // The row is still loading: the next tick goes on from here.
      return;
    }
    cursor.Advance();
  }
  StopReading();
  UpdateXPathNode();
}

void TalmereSsdDataReader::WriteRecords(Component::Xml::DOM_Element& element, const SheetRow& row,
                                        const std::vector<std::uint8_t>& types,
                                        const std::vector<Component::Xml::DOM_String>& names) {
  // The same attributes, in the same order, as appending them one by one
  // (the names are distinct), held as records over the store's texts until
  // something asks for them as nodes.
  std::uint32_t count = 0;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (!columns_[i].empty() && types[i] != 0 && row.GetColumn(static_cast<std::uint32_t>(i)) != nullptr)
      ++count;
  }
  if (count == 0) return;
  auto* records = static_cast<Component::Xml::DOM_AttributeRecord*>(rowTexts_.Allocate(
      sizeof(Component::Xml::DOM_AttributeRecord) * count, alignof(Component::Xml::DOM_AttributeRecord)));
  std::uint32_t k = 0;
  char text[64];
  for (std::size_t i = 0; i < columns_.size() && k < count; ++i) {
    if (columns_[i].empty() || types[i] == 0) continue;
    const Component::Excel::ExcelValue* value = row.GetColumn(static_cast<std::uint32_t>(i));
    if (value == nullptr) continue;
    const char* bytes = "";
    std::uint32_t length = 0;
    if (types[i] == Component::Excel::kColumnString) {
      if (value->text != nullptr) {
        bytes = value->text->GetBuffer();
        length = value->text->GetByteLength();
      }
    } else {
      FormatCell(types[i], *value, text);
      bytes = text;
      length = static_cast<std::uint32_t>(std::strlen(text));
    }
    new (&records[k]) Component::Xml::DOM_AttributeRecord{
        names[i], Component::Xml::DOM_String::View(rowTexts_.Copy(bytes, length), length)};
    ++k;
  }
  element.UseDocumentAttributes(records, k);
}

}  // namespace Application::Main::ToviInterface::CustomControl
