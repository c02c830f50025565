#include "Component/source/Tovi/Templates/Condition.h"

#include <string_view>

#include "Component/source/Tovi/ValueText.h"

namespace Tovi::Templates {

namespace {

template <class T>
bool Apply(ToviOperator op, T watched, T value) {
  switch (op) {
    case ToviOperator::NotEqual:
      return watched != value;
    case ToviOperator::Greater:
      return watched > value;
    case ToviOperator::GreaterOrEqual:
      return watched >= value;
    case ToviOperator::Less:
      return watched < value;
    case ToviOperator::LessOrEqual:
      return watched <= value;
    case ToviOperator::Equal:
    default:
      return watched == value;
  }
}

}  // namespace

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
  const Yorb::Misc::Utf8String& value = value_.Get();
  switch (valueKind) {
    case kKindInteger:
      return Apply(GetOperator(), ParseInt64(watched.GetBuffer()), ParseInt64(value.GetBuffer()));
    case kKindFloat:
      return Apply(GetOperator(), ReadFloat(watched.GetBuffer()), ReadFloat(value.GetBuffer()));
    case kKindNeverEqual:
      return false;
    default:
      return std::string_view(watched.GetBuffer(), watched.GetByteLength()) ==
             std::string_view(value.GetBuffer(), value.GetByteLength());
  }
}

bool Condition::Holds(const DependencyObject& element) const {
  const Yorb::Misc::Utf8String& name = property_.Get();
  const std::string_view property(name.GetBuffer(), name.GetByteLength());
  Yorb::Misc::Utf8String watched;
  if (!element.GetValueAsString(property, watched)) {
    return false;
  }
  return Compare(element.GetPropertyTypeKind(property), watched);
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

}  // namespace Tovi::Templates
