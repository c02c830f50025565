#include "platform/D3D9/D3D9CallLog.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <ostream>

#include "platform/D3D9/RecordingResources.h"

namespace Platform::D3D9 {

namespace {

constexpr std::array<std::string_view, kDeviceMethodCount + 1> kMethodNames = {
#define D3D9_DEVICE_METHOD(Result, Name, Parameters, Qualifiers) #Name,
#include "platform/D3D9/D3D9DeviceMethods.inc"
    "SwapChain::Present",  "VertexBuffer::Lock", "VertexBuffer::Unlock", "IndexBuffer::Lock",
    "IndexBuffer::Unlock", "Query::Issue",       "Query::GetData",       "none",
};

// The records a query answers when there is no such record or argument.
const CallRecord kNoRecord{};
const CallArgument kNoArgument{};

void AppendFloat(std::string& text, float value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  text.append(buffer, end);
}

void AppendHex(std::string& text, std::int64_t value) {
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::uint64_t>(value), 16).ptr;
  text += "0x";
  text.append(buffer, end);
}

}  // namespace

std::string_view MethodName(DeviceMethod method) {
  const auto index = static_cast<std::size_t>(method);
  return index < kMethodNames.size() ? kMethodNames[index] : kMethodNames.back();
}

std::ostream& operator<<(std::ostream& out, DeviceMethod method) {
  return out << MethodName(method);
}

// ---- CallArgument ----

CallArgument CallArgument::Integer(Kind kind, std::int64_t value) {
  CallArgument a;
  a.kind_ = kind;
  a.value_ = value;
  return a;
}

CallArgument CallArgument::Number(float value) {
  CallArgument a;
  a.kind_ = Kind::Float;
  a.number_ = value;
  return a;
}

CallArgument CallArgument::Null() {
  CallArgument a;
  a.kind_ = Kind::Null;
  return a;
}

CallArgument CallArgument::List(Kind kind, std::vector<std::int64_t> ints, std::vector<float> floats) {
  CallArgument a;
  a.kind_ = kind;
  a.ints_ = std::move(ints);
  a.floats_ = std::move(floats);
  return a;
}

CallArgument CallArgument::Data(std::vector<std::uint8_t> bytes) {
  CallArgument a;
  a.kind_ = Kind::Bytes;
  a.bytes_ = std::move(bytes);
  return a;
}

CallArgument CallArgument::Word(std::string text) {
  CallArgument a;
  a.kind_ = Kind::Text;
  a.text_ = std::move(text);
  return a;
}

std::string ToString(const CallArgument& argument) {
  using Kind = CallArgument::Kind;
  std::string text;
  auto list = [&text](std::size_t count, auto&& item) {
    text += "[";
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) text += ", ";
      item(i);
    }
    text += "]";
  };
  switch (argument.GetKind()) {
    case Kind::None:
      return "none";
    case Kind::Null:
      return "null";
    case Kind::Int:
      return std::to_string(argument.Int());
    case Kind::Hex:
      AppendHex(text, argument.Int());
      return text;
    case Kind::Float:
      AppendFloat(text, argument.Float());
      return text;
    case Kind::Object:
      return argument.Int() < 0 ? "#?" : "#" + std::to_string(argument.Int());
    case Kind::Rects: {
      const std::vector<std::int64_t>& v = argument.Ints();
      for (std::size_t i = 0; i + 3 < v.size(); i += 4)
        text += "[" + std::to_string(v[i]) + " " + std::to_string(v[i + 1]) + " " + std::to_string(v[i + 2]) +
                " " + std::to_string(v[i + 3]) + "]";
      return text;
    }
    case Kind::Viewport: {
      const std::vector<std::int64_t>& v = argument.Ints();
      const std::vector<float>& z = argument.Floats();
      list(v.size() + z.size(), [&](std::size_t i) {
        if (i < v.size())
          text += std::to_string(v[i]);
        else
          AppendFloat(text, z[i - v.size()]);
      });
      return text;
    }
    case Kind::Floats:
      list(argument.Floats().size(), [&](std::size_t i) { AppendFloat(text, argument.Floats()[i]); });
      return text;
    case Kind::Ints:
      list(argument.Ints().size(), [&](std::size_t i) { text += std::to_string(argument.Ints()[i]); });
      return text;
    case Kind::Bytes: {
      static constexpr char kDigits[] = "0123456789abcdef";
      text += "<";
      for (const std::uint8_t byte : argument.Bytes()) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
      }
      text += ">";
      return text;
    }
    case Kind::Text:
      return argument.Text();
  }
  return text;
}

std::ostream& operator<<(std::ostream& out, const CallArgument& argument) {
  return out << ToString(argument);
}

// ---- CallRecord ----

const CallArgument& CallRecord::Arg(std::size_t index) const {
  return index < arguments.size() ? arguments[index] : kNoArgument;
}

std::string ArgumentText(const CallRecord& record) {
  std::string text;
  for (const CallArgument& argument : record.arguments) {
    if (!text.empty()) text += ", ";
    text += ToString(argument);
  }
  return text;
}

std::string ToString(const CallRecord& record) {
  return std::string(MethodName(record.method)) + "(" + ArgumentText(record) + ")";
}

std::ostream& operator<<(std::ostream& out, const CallRecord& record) {
  return out << ToString(record);
}

// ---- CallRecords ----

int CallRecords::Count(DeviceMethod method) const {
  return static_cast<int>(std::count_if(records_.begin(), records_.end(),
                                        [method](const CallRecord& r) { return r.method == method; }));
}

CallRecords CallRecords::Of(DeviceMethod method) const {
  return Of({method});
}

CallRecords CallRecords::Of(std::initializer_list<DeviceMethod> methods) const {
  std::vector<CallRecord> out;
  for (const CallRecord& r : records_)
    if (std::find(methods.begin(), methods.end(), r.method) != methods.end()) out.push_back(r);
  return CallRecords(std::move(out));
}

const CallRecord& CallRecords::First(DeviceMethod method) const {
  const auto it = std::find_if(records_.begin(), records_.end(),
                               [method](const CallRecord& r) { return r.method == method; });
  return it == records_.end() ? kNoRecord : *it;
}

const CallRecord& CallRecords::Last(DeviceMethod method) const {
  const auto it = std::find_if(records_.rbegin(), records_.rend(),
                               [method](const CallRecord& r) { return r.method == method; });
  return it == records_.rend() ? kNoRecord : *it;
}

std::vector<DeviceMethod> CallRecords::Methods() const {
  std::vector<DeviceMethod> out;
  out.reserve(records_.size());
  for (const CallRecord& r : records_) out.push_back(r.method);
  return out;
}

std::vector<std::string> CallRecords::Texts() const {
  std::vector<std::string> out;
  out.reserve(records_.size());
  for (const CallRecord& r : records_) out.push_back(ToString(r));
  return out;
}

std::ostream& operator<<(std::ostream& out, const CallRecords& records) {
  for (const CallRecord& r : records) out << r << "\n";
  return out;
}

// ---- CallArguments ----

CallArguments& CallArguments::Int(std::int64_t value) {
  arguments_.push_back(CallArgument::Integer(CallArgument::Kind::Int, value));
  return *this;
}

CallArguments& CallArguments::Hex(std::uint32_t value) {
  arguments_.push_back(CallArgument::Integer(CallArgument::Kind::Hex, value));
  return *this;
}

CallArguments& CallArguments::Float(float value) {
  arguments_.push_back(CallArgument::Number(value));
  return *this;
}

CallArguments& CallArguments::Object(const IDirect3DResource9* object) {
  if (!object) return Null();
  // Objects of another implementation have no creation index here.
  const RecordingResource* recorded = AsRecording(object);
  arguments_.push_back(CallArgument::Integer(CallArgument::Kind::Object,
                                             recorded ? std::int64_t{recorded->CreationIndex()} : -1));
  return *this;
}

CallArguments& CallArguments::Rect(const RECT* rect) {
  return Rects(rect, rect ? 1 : 0);
}

CallArguments& CallArguments::Rects(const RECT* rects, std::size_t count) {
  if (!rects) return Null();
  std::vector<std::int64_t> values;
  values.reserve(count * 4);
  for (std::size_t i = 0; i < count; ++i)
    values.insert(values.end(), {rects[i].left, rects[i].top, rects[i].right, rects[i].bottom});
  arguments_.push_back(CallArgument::List(CallArgument::Kind::Rects, std::move(values)));
  return *this;
}

CallArguments& CallArguments::Viewport(const D3DVIEWPORT9* viewport) {
  if (!viewport) return Null();
  arguments_.push_back(CallArgument::List(CallArgument::Kind::Viewport,
                                          {viewport->X, viewport->Y, viewport->Width, viewport->Height},
                                          {viewport->MinZ, viewport->MaxZ}));
  return *this;
}

CallArguments& CallArguments::Floats(const float* values, std::size_t count) {
  if (!values) return Null();
  arguments_.push_back(
      CallArgument::List(CallArgument::Kind::Floats, {}, std::vector<float>(values, values + count)));
  return *this;
}

CallArguments& CallArguments::Ints(const std::int32_t* values, std::size_t count) {
  if (!values) return Null();
  arguments_.push_back(
      CallArgument::List(CallArgument::Kind::Ints, std::vector<std::int64_t>(values, values + count)));
  return *this;
}

CallArguments& CallArguments::Bytes(const void* data, std::size_t size) {
  if (!data) return Null();
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  arguments_.push_back(CallArgument::Data(std::vector<std::uint8_t>(bytes, bytes + size)));
  return *this;
}

CallArguments& CallArguments::Null() {
  arguments_.push_back(CallArgument::Null());
  return *this;
}

CallArguments& CallArguments::Text(const char* text) {
  arguments_.push_back(CallArgument::Word(text));
  return *this;
}

}  // namespace Platform::D3D9
