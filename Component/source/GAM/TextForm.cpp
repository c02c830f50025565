#include "Component/source/GAM/TextForm.h"

#include "Component/source/GAM/ValueTraits.h"

namespace Component::GAM {

void AppendRecordText(Yorb::Misc::Utf8String& out, const ParameterBase& record) {
  AppendText(out, "{\"classname\":\"");
  out.Append(record.GetName());
  AppendText(out, "\",\"classid\":");
  AppendNumber(out, static_cast<std::uint32_t>(record.GetId()));
  AppendText(out, ",\"content\":[");
  for (std::uint32_t i = 0; i < record.GetCount(); ++i) {
    const ParameterBase* p = record.GetByIndex(i);
    if (p == nullptr) break;
    AppendText(out, "{\"name\":\"");
    out.Append(p->GetName());
    AppendText(out, "\",\"index\":");
    AppendNumber(out, i);
    AppendText(out, ",\"type\":\"");
    out.Append(GetTypeName(p->GetType()));
    AppendText(out, "\",\"data\":");
    out.Append(p->ToText());
    if (p->GetType() == kTypeArray) {
      AppendText(out, ",\"size\":");
      AppendNumber(out, p->GetCount());
      AppendText(out, ",\"subtype\":\"");
      out.Append(GetTypeName(p->GetElementType()));
      AppendText(out, "\"");
    } else if (p->GetType() == kTypeBlob) {
      AppendText(out, ",\"size\":");
      AppendNumber(out, p->GetSize());
    }
    AppendText(out, "}");
    if (i + 1 != record.GetCount()) AppendText(out, ",");
  }
  AppendText(out, "]}");
}

std::ostream& operator<<(std::ostream& stream, const ParameterBase& parameter) {
  const Yorb::Misc::Utf8String text = parameter.ToString();
  stream.write(text.GetBuffer(), static_cast<std::streamsize>(text.GetByteLength()));
  return stream;
}

Yorb::Misc::Utf8StringStream& operator<<(Yorb::Misc::Utf8StringStream& stream,
                                         const ParameterBase& parameter) {
  stream.Append(parameter.ToString());
  return stream;
}

}  // namespace Component::GAM
