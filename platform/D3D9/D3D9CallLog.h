#pragma once

// The ordered call log of the device stand-in: one record per call, its
// arguments written as text that compares across devices (objects appear as
// their creation index on their device, "#5", never as addresses; floats in
// their shortest exact form; data handed over by pointer as its values).

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "platform/D3D9/D3D9Types.h"

namespace Platform::D3D9 {

class IDirect3DResource9;

struct DeviceCall {
  std::string name;       // "SetRenderState", "Query::Issue", "VertexBuffer::Unlock", ...
  std::string arguments;  // "7, 1"

  bool operator==(const DeviceCall&) const = default;
};

// "SetRenderState(7, 1)".
std::string ToString(const DeviceCall& call);
std::ostream& operator<<(std::ostream& out, const DeviceCall& call);

// Builds the argument text of one call, comma separated.
class CallArguments {
 public:
  CallArguments& Int(std::int64_t value);
  CallArguments& Hex(std::uint32_t value);  // flags and colours: "0xff000001"
  CallArguments& Float(float value);
  CallArguments& Object(const IDirect3DResource9* object);  // "#index" or "null"
  CallArguments& Rect(const RECT* rect);                    // "[l t r b]" or "null"
  CallArguments& Rects(const RECT* rects, std::size_t count);
  CallArguments& Viewport(const D3DVIEWPORT9* viewport);
  CallArguments& Floats(const float* values, std::size_t count);
  CallArguments& Ints(const std::int32_t* values, std::size_t count);
  CallArguments& Bytes(const void* data, std::size_t size);  // lower-case hex, "null" for no data
  CallArguments& Text(const char* text);

  std::string Take() { return std::move(text_); }

 private:
  void Next();

  std::string text_;
};

}  // namespace Platform::D3D9
