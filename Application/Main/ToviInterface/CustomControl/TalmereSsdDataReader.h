#pragma once

// A resource dictionary that shows rows of a data sheet as XML: given
// "SheetName", "XmlFormat" (column names) and "Row" (the row selection), it
// writes one element per selected row, with one attribute per named column,
// at the place its "XPath" names, and bindings reach the rows through its
// XPath node. Markup makes it as "TalmereSsdDataReader" inside ".Resources".

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Application/Main/ToviInterface/CustomControl/CustomControlContext.h"
#include "Application/Main/ToviInterface/CustomControl/RowTextStore.h"
#include "Application/Main/ToviInterface/CustomControl/SsdRowList.h"
#include "Component/source/Tovi/PropertyValue.h"
#include "Component/source/Tovi/Threading/Timer.h"
#include "Component/source/Tovi/XmlData/ResourceDictionary.h"
#include "Component/source/Tovi/XmlData/XmlNodes.h"
#include "Component/source/Xml/DOM_Node.h"
#include "Component/source/Xml/DOM_String.h"

namespace Application::Main::ToviInterface::CustomControl {

class SheetSource;
class SheetView;
class SheetRow;
class ExcelSheetSource;

class TalmereSsdDataReader final : public Tovi::XmlData::ResourceDictionary {
 public:
  enum PropertyId : std::int32_t { kSheetNameId = 0, kXmlFormatId = 1, kRowId = 2 };
  static constexpr Tovi::Threading::ClockTime kPeriod = 50;

  explicit TalmereSsdDataReader(const CustomControlContext& context);
  ~TalmereSsdDataReader() override;

  const Yorb::Misc::Utf8String& GetSheetName() const { return sheetName_.Get(); }
  const Yorb::Misc::Utf8String& GetXmlFormat() const { return xmlFormat_.Get(); }
  const Yorb::Misc::Utf8String& GetRow() const { return row_.Get(); }
  bool SetSheetName(const Yorb::Misc::Utf8String& value) { return sheetName_.Set(value, Tovi::Local); }
  bool SetXmlFormat(const Yorb::Misc::Utf8String& value) { return xmlFormat_.Set(value, Tovi::Local); }
  bool SetRow(const Yorb::Misc::Utf8String& value) { return row_.Set(value, Tovi::Local); }

  void OnPropertyChanged(const Tovi::DependencyPropertyChangedEventArgs& args) override;

  // One reading pass (the timer's tick): waits for the sheet, then reads
  // every selected row it holds and stops the timer.
  void ReadStep();
  void OnTimer(int userData);

  bool IsReading() const { return reading_; }
  const std::vector<std::string>& GetColumnNames() const { return columns_; }
  const std::vector<std::int32_t>& GetRowList() const { return rows_; }
  Tovi::Xml::XmlDocument& GetOwnDocument() { return document_; }

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, Tovi::ValueSource source);
  bool IsComplete() const;
  void Restart();
  void StopReading();
  void ClearDocument();
  // A row's cells as the attributes of a new element without any.
  void WriteRecords(Component::Xml::DOM_Element& element, const SheetRow& row,
                    const std::vector<std::uint8_t>& types,
                    const std::vector<Component::Xml::DOM_String>& names);

  CustomControlContext context_;
  std::unique_ptr<ExcelSheetSource> ownSheets_;
  SheetSource* sheets_ = nullptr;
  Tovi::PropertyValue<Yorb::Misc::Utf8String> sheetName_;
  Tovi::PropertyValue<Yorb::Misc::Utf8String> xmlFormat_;
  Tovi::PropertyValue<Yorb::Misc::Utf8String> row_;
  std::vector<std::string> columns_;
  std::vector<std::int32_t> rows_;
  // The texts and attribute records of the rows in document_: declared
  // before it, so they outlive its nodes.
  RowTextStore rowTexts_;
  Tovi::Xml::XmlDocument document_;
  std::unique_ptr<Tovi::Threading::Timer> timer_;
  Component::Xml::DOM_Node* parent_ = nullptr;
  SheetView* sheet_ = nullptr;
  std::optional<RowCursor> cursor_;
  bool reading_ = false;
  // The column names are all different, so attributes are appended.
  bool distinctColumns_ = true;
};

}  // namespace Application::Main::ToviInterface::CustomControl
