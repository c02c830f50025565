#include "platform/D3D9/D3D9CallLog.h"

#include <charconv>
#include <ostream>

#include "platform/D3D9/RecordingResources.h"

namespace Platform::D3D9 {

std::string ToString(const DeviceCall& call) {
  return call.name + "(" + call.arguments + ")";
}

std::ostream& operator<<(std::ostream& out, const DeviceCall& call) {
  return out << ToString(call);
}

void CallArguments::Next() {
  if (!text_.empty()) text_ += ", ";
}

CallArguments& CallArguments::Int(std::int64_t value) {
  Next();
  text_ += std::to_string(value);
  return *this;
}

CallArguments& CallArguments::Hex(std::uint32_t value) {
  Next();
  char buffer[16];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, 16).ptr;
  text_ += "0x";
  text_.append(buffer, end);
  return *this;
}

CallArguments& CallArguments::Float(float value) {
  Next();
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  text_.append(buffer, end);
  return *this;
}

CallArguments& CallArguments::Object(const IDirect3DResource9* object) {
  Next();
  // Objects of another implementation have no creation index here.
  const RecordingResource* recorded = AsRecording(object);
  text_ += recorded ? "#" + std::to_string(recorded->CreationIndex()) : std::string(object ? "#?" : "null");
  return *this;
}

CallArguments& CallArguments::Rect(const RECT* rect) {
  return Rects(rect, rect ? 1 : 0);
}

CallArguments& CallArguments::Rects(const RECT* rects, std::size_t count) {
  Next();
  if (!rects) {
    text_ += "null";
    return *this;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const RECT& r = rects[i];
    text_ += "[" + std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) +
             " " + std::to_string(r.bottom) + "]";
  }
  return *this;
}

CallArguments& CallArguments::Viewport(const D3DVIEWPORT9* viewport) {
  if (!viewport) return Text("null");
  CallArguments fields;
  fields.Int(viewport->X).Int(viewport->Y).Int(viewport->Width).Int(viewport->Height);
  fields.Float(viewport->MinZ).Float(viewport->MaxZ);
  Next();
  text_ += "[" + fields.Take() + "]";
  return *this;
}

CallArguments& CallArguments::Floats(const float* values, std::size_t count) {
  if (!values) return Text("null");
  CallArguments list;
  for (std::size_t i = 0; i < count; ++i) list.Float(values[i]);
  Next();
  text_ += "[" + list.Take() + "]";
  return *this;
}

CallArguments& CallArguments::Ints(const std::int32_t* values, std::size_t count) {
  if (!values) return Text("null");
  CallArguments list;
  for (std::size_t i = 0; i < count; ++i) list.Int(values[i]);
  Next();
  text_ += "[" + list.Take() + "]";
  return *this;
}

CallArguments& CallArguments::Bytes(const void* data, std::size_t size) {
  if (!data) return Text("null");
  static constexpr char kDigits[] = "0123456789abcdef";
  Next();
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  text_ += "<";
  for (std::size_t i = 0; i < size; ++i) {
    text_ += kDigits[bytes[i] >> 4];
    text_ += kDigits[bytes[i] & 15];
  }
  text_ += ">";
  return *this;
}

CallArguments& CallArguments::Text(const char* text) {
  Next();
  text_ += text;
  return *this;
}

}  // namespace Platform::D3D9
