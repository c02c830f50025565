#include "Component/source/Tovi/Templates/Condition.h"

#include <string>
#include <string_view>

#include "Component/source/Tovi/ValueText.h"

namespace Tovi::Templates {

namespace {

template <class T>
bool ApplyOperator(ToviOperator op, T left, T right) {
  switch (op) {
    case ToviOperator::NotEqual:
      return left != right;
    case ToviOperator::Greater:
      return left > right;
    case ToviOperator::GreaterOrEqual:
      return left >= right;
    case ToviOperator::Less:
      return left < right;
    case ToviOperator::LessOrEqual:
      return left <= right;
    case ToviOperator::Equal:
    default:
      return left == right;
  }
}

std::string_view ConditionView(const Yorb::Misc::Utf8String& text) {
  return {text.GetBuffer(), text.GetByteLength()};
}

}  // namespace

bool CompareByValueKind(std::int32_t valueKind, ToviOperator op, std::string_view left,
                        std::string_view right) {
  switch (valueKind) {
    case Condition::kKindInteger: {
      // The parsers read C strings; the views may not end at a terminator.
      const std::string leftText(left);
      const std::string rightText(right);
      return ApplyOperator(op, ParseInteger(leftText.c_str()), ParseInteger(rightText.c_str()));
    }
    case Condition::kKindFloat: {
      const std::string leftText(left);
      const std::string rightText(right);
      // A not-a-number fails every comparison but "!=" by itself.
      return ApplyOperator(op, ParseLength(leftText.c_str()), ParseLength(rightText.c_str()));
    }
    case Condition::kKindNeverEqual:
      return false;
    default:
      return left == right;
  }
}

Condition::Condition()
    : property_(*this, *GetConditionRecords()[kPropertyId]),
      value_(*this, *GetConditionRecords()[kValueId]),
      operator_(*this, *GetConditionRecords()[kToviOperatorId], 0) {
  BuildTypePath<Condition>("Condition");
  AttachClassTable(ClassTable::kCondition);
}

Condition::~Condition() = default;

const DependencyPropertyInfoBase& Condition::BuildTable(StartupList& list, PropertyRegistry& registry) {
  return BuildClassTable<Condition>(list, registry, ClassTable::kCondition, GetConditionRecords(),
                                    &Condition::GetOwnValue, &Condition::SetOwnValue);
}

bool Condition::Compare(std::int32_t valueKind, const Yorb::Misc::Utf8String& watched) const {
  return CompareByValueKind(valueKind, GetOperator(), ConditionView(watched), ConditionView(value_.Get()));
}

bool Condition::Holds(const DependencyObject& element) const {
  const std::string_view property = ConditionView(property_.Get());
  Yorb::Misc::Utf8String watched;
  if (!element.GetValueAsString(property, watched, kReadOwn)) {
    return false;
  }
  return value_.Get().GetByteLength() == 0 || Compare(element.GetPropertyTypeKind(property), watched);
}

bool Condition::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  switch (id) {
    case kPropertyId:
      property_.GetText(out);
      return true;
    case kValueId:
      value_.GetText(out);
      return true;
    case kToviOperatorId:
      operator_.GetText(out);
      return true;
    default:
      return false;
  }
}

bool Condition::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  switch (id) {
    case kPropertyId:
      return property_.SetFromText(text, source);
    case kValueId:
      return value_.SetFromText(text, source);
    case kToviOperatorId:
      return operator_.SetFromText(text, source);
    default:
      return false;
  }
}

ConditionCollection::~ConditionCollection() {
  LeaveAllParents();
}

void ConditionCollection::Clear() {
  LeaveAllParents();
  SharedItemContainer<Condition>::Clear();
}

void ConditionCollection::LeaveParent(Condition& condition) const {
  if (condition.GetParent() == owner_) {
    condition.SetParent(nullptr);
  }
}

void ConditionCollection::LeaveAllParents() const {
  for (Condition* condition : GetItems()) {
    LeaveParent(*condition);
  }
}

}  // namespace Tovi::Templates
