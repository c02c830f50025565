// Writes by name from text on a small element tree: the first byte picks
// the source, the text up to the first '=' is the property name, the rest
// its text. A value written at the local level reads back as a text that,
// written again, reads back the same; likewise for an object whose values
// live in its own per-object table. Any name answers a type code in range.

#include <cstdint>
#include <string>

#include "Component/source/Tovi/DependencyPropertyData.h"
#include "Component/source/Tovi/Registration/ToolkitRegistration.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/ToviTestElements.h"
#include "Component/source/Tovi/ValueTypeKind.h"

namespace {

using Yorb::Misc::Utf8String;

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

// An element whose values a per-object table owns.
class DataElement : public Tovi::FrameworkElement {
 public:
  static inline const Tovi::DependencyProperty kCount{"Count", 0, 0};
  static inline const Tovi::DependencyProperty kScale{"Data.Scale", 1, Tovi::MetaInheritable};
  static inline const Tovi::DependencyProperty kLabel{"Label", 2, 0};
  static inline const Tovi::DependencyProperty kDock{"Dock", 3, 0};
  static inline const Tovi::DependencyProperty kOn{"On", 4, 0};
  static inline const Tovi::DependencyProperty* const kRecords[] = {&kCount, &kScale, &kLabel, &kDock, &kOn};

  DataElement() { AddPropertyData(this, table); }

  Tovi::PropertyNumber<std::int32_t> count{kCount};
  Tovi::PropertyNumber<float> scale{kScale};
  Tovi::PropertyUtf8String label{kLabel};
  Tovi::PropertyEnum2<Tovi::kDockText> dock{kDock};
  Tovi::PropertyNumber<bool> on{kOn};
  Tovi::DependencyPropertyData<DataElement, 5> table{
      *this, kRecords, {&count, &scale, &label, &dock, &on}, [](std::uintptr_t, const auto&) {}};
};

void RoundTrip(Tovi::DependencyObject& object, const std::string& name, const Utf8String& text) {
  object.SetValueFromString(name.c_str(), text, Tovi::Local);
  Utf8String first;
  if (!object.GetValueAsString(name.c_str(), first)) {
    return;
  }
  object.SetValueFromString(name.c_str(), first, Tovi::Local);
  Utf8String second;
  Check(object.GetValueAsString(name.c_str(), second));
  Check(first.GetByteAt(0) == '@' || second.Equals(first));
}

// The toolkit's registration, made once before the first element as the
// client makes it, so the classes' own properties ("Name" ...) are reached.
void EnsureRegistration() {
  static const auto registration = Tovi::Registration::RegisterToolkit({});
  static_cast<void>(registration);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 4096) return 0;
  EnsureRegistration();
  const auto source = static_cast<Tovi::ValueSource>(data[0] % 3);
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t equals = rest.find('=');
  const std::string name = rest.substr(0, equals);
  const std::string value = equals == std::string::npos ? std::string() : rest.substr(equals + 1);
  const Utf8String text(value.c_str());

  Tovi::Test::RecordingHost host;
  host.answers["@known"] = value;
  {
    Tovi::Test::TestElement root;
    Tovi::Test::WideElement child;
    root.AddLogicalChild(child);
    root.SetValueFromString(name.c_str(), text, source);
    child.SetValueFromString(name.c_str(), text, source);
    Tovi::DependencyObject::RunInitializeQueue();
    root.SetValueFromString(name.c_str(), Utf8String("@known"), Tovi::Local);

    Utf8String first;
    if (root.SetValueFromString(name.c_str(), text, Tovi::Local) &&
        root.GetValueAsString(name.c_str(), first)) {
      Check(root.SetValueFromString(name.c_str(), first, Tovi::Local));
      Utf8String second;
      Check(root.GetValueAsString(name.c_str(), second));
      // A text starting with '@' is a reference, not a value.
      Check(first.GetByteAt(0) == '@' || second.Equals(first));
    }
    Utf8String inherited;
    child.GetValueAsString(name.c_str(), inherited, Tovi::kReadInherited);
    root.FindNameByPath(name.c_str(), true, nullptr);
    // Any name answers a listed code, 1 (no slot yet or an unlisted type) or
    // 255 (no such property).
    const std::int32_t kind = root.GetPropertyTypeKind(name);
    Check(kind == Tovi::kMissingPropertyKind || (kind >= Tovi::kUnknownValueTypeKind && kind <= 18));

    DataElement data;
    data.SetValueFromString(name.c_str(), text, source);
    RoundTrip(data, name, text);
  }
  Tovi::ThreadContext::Destroy();
  return 0;
}
