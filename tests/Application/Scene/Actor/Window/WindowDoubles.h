#pragma once

// A recording draw target (each batcher call as one line of text), a font
// source whose fonts record their draws, and payload builders for window
// commands.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Application/Scene/Actor/Window/Renderer/SparkleFileCache.h"
#include "Application/Scene/Command/Window/WindowCommands.h"
#include "Application/Scene/Command/Window/WindowDrawTarget.h"
#include "Application/Scene/Command/Window/WindowFont.h"
#include "Application/Scene/Command/Window/WindowTextures.h"

namespace Application::Scene::Actor::Window::WindowTest {

inline std::string Num(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}
inline std::string Colour(const Command::Window::SColor& c) {
  return Num(c.r) + "," + Num(c.g) + "," + Num(c.b) + "," + Num(c.a);
}
inline std::string RectText(const Command::Window::Rect& r) {
  return Num(r.x) + "," + Num(r.y) + "," + Num(r.width) + "," + Num(r.height);
}

class RecordingTarget : public Command::Window::WindowDrawTarget {
 public:
  std::vector<std::string> calls;
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(calls);
    return out;
  }
  void SetTransform(const Command::Window::Matrix4& m) override {
    calls.push_back("transform " + Num(m.m[0]) + "," + Num(m.m[5]) + " t" + Num(m.m[12]) + "," +
                    Num(m.m[13]));
  }
  void Flush() override { calls.push_back("flush"); }
  void DrawRect(const Command::Window::Rect& d, const Command::Window::Rect& s,
                const Command::Window::SColor& c, const Command::Window::TextureObject* t) override {
    calls.push_back("rect " + RectText(d) + " src " + RectText(s) + " c " + Colour(c) + (t ? " tex" : ""));
  }
  void DrawTiledRect(const Command::Window::Rect& d, const Command::Window::Rect& s,
                     const Command::Window::SColor& c, const Command::Window::TextureObject*) override {
    calls.push_back("tile " + RectText(d) + " src " + RectText(s) + " c " + Colour(c));
  }
  void DrawRectOffset(const Command::Window::Rect& d, const Command::Window::Rect&,
                      const Command::Window::SColor&, const Command::Window::TextureObject*,
                      float* offset) override {
    calls.push_back("rectOffset " + RectText(d) + OffsetText(offset));
  }
  void DrawTiledRectOffset(const Command::Window::Rect& d, const Command::Window::Rect&,
                           const Command::Window::SColor&, const Command::Window::TextureObject*,
                           float* offset) override {
    calls.push_back("tileOffset " + RectText(d) + OffsetText(offset));
  }
  // A scroll offset is recorded only when it moves the image.
  static std::string OffsetText(const float* offset) {
    if (offset == nullptr || (offset[0] == 0.0f && offset[1] == 0.0f)) return "";
    char text[48];
    std::snprintf(text, sizeof text, " by %g,%g", offset[0], offset[1]);
    return text;
  }
  void DrawTexture(const Command::Window::Rect& d, const Command::Window::SColor& c,
                   const Command::Window::TextureObject*) override {
    calls.push_back("texture " + RectText(d) + " c " + Colour(c));
  }
  void DrawMaskedRect(const Command::Window::Rect& d, const Command::Window::Rect&,
                      const Command::Window::SColor& c, const Command::Window::TextureObject*,
                      const Command::Window::TextureObject*, const Command::Window::Rect&) override {
    calls.push_back("masked " + RectText(d) + " c " + Colour(c));
  }
  void DrawGradient(const Command::Window::Rect& d, const Command::Window::SColor*,
                    std::int32_t mode) override {
    calls.push_back("gradient " + RectText(d) + " " + std::to_string(mode));
  }
  void DrawLine(const Command::Window::LinePoint& a, const Command::Window::LinePoint& b) override {
    calls.push_back("line " + Num(a.x) + "," + Num(a.y) + "-" + Num(b.x) + "," + Num(b.y) + " c " +
                    Colour(a.colour));
  }
  void SetLinearFilter(bool linear) override { calls.push_back(linear ? "linear" : "point"); }
  void SetEdgeColour(const Command::Window::SColor& c) override { calls.push_back("edge " + Colour(c)); }
  void SetScissor(bool on, std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) override {
    calls.push_back(on ? "scissor " + std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) +
                             "," + std::to_string(b)
                       : "scissor off");
  }
  void Set3DMode(bool on) override { calls.push_back(on ? "3d on" : "3d off"); }
  void SetAnchor(const float* p) override {
    calls.push_back("anchor " + Num(p[0]) + "," + Num(p[1]) + "," + Num(p[2]));
  }
  void SetDepthTest(bool on) override { calls.push_back(on ? "depth on" : "depth off"); }
  void SetAdditiveBlend(bool additive) override { calls.push_back(additive ? "additive" : "alpha"); }
};

// Fonts that record what they draw and when they are released.
class RecordingFonts : public Command::Window::WindowFontSource {
 public:
  struct Font : Command::Window::WindowFont {
    RecordingFonts* owner;
    std::uint32_t kind, size;
    bool IsReady(bool) override { return owner->ready; }
    void DrawText(const Yorb::Misc::Utf8String& text, const Command::Window::TextDrawParameter& p) override {
      owner->draws.push_back(std::string(text.GetBuffer()) + " limit " + std::to_string(p.revealLimit) +
                             " c " + Colour(p.textColour));
    }
    void Release() override { owner->released.push_back(kind * 100 + size); }
  };
  Command::Window::WindowFont* GetFontDraw(std::uint32_t kind, std::uint32_t size) override {
    ++made;
    fonts.push_back(std::make_unique<Font>());
    Font& f = *fonts.back();
    f.owner = this;
    f.kind = kind;
    f.size = size;
    return &f;
  }
  bool ready = true;
  int made = 0;
  std::vector<std::string> draws;
  std::vector<std::uint32_t> released;
  std::vector<std::unique_ptr<Font>> fonts;
};

// Named textures and image ids held by use count; the image ids in `images`
// are available.
class RecordingTextures : public Command::Window::WindowTextures {
 public:
  const Command::Window::TextureObject* FindByImageId(std::int32_t imageId) override {
    // Never dereferenced, as for named textures below.
    return images.count(imageId) != 0 ? reinterpret_cast<const Command::Window::TextureObject*>(&marker)
                                      : nullptr;
  }
  void HoldImage(std::int32_t imageId) override { ++heldImages[imageId]; }
  void ReleaseImage(std::int32_t imageId) override { --heldImages[imageId]; }
  Command::Window::CachedImage AcquireCachedImage(std::int32_t) override { return {}; }
  void ReturnImage(const Command::Window::CachedImage&) override {}
  bool LoadNamed(const Yorb::Misc::Utf8String& name) override {
    ++held[name.GetBuffer()];
    return true;
  }
  const Command::Window::TextureObject* FindNamed(const Yorb::Misc::Utf8String& name) override {
    const auto it = held.find(name.GetBuffer());
    // Never dereferenced: the recording target only notes that a texture was given.
    return it != held.end() && it->second > 0 && available
               ? reinterpret_cast<const Command::Window::TextureObject*>(&marker)
               : nullptr;
  }
  void ReleaseNamed(const Yorb::Misc::Utf8String& name) override { --held[name.GetBuffer()]; }

  std::map<std::string, int> held;
  std::set<std::int32_t> images;
  std::map<std::int32_t, int> heldImages;
  bool available = true;
  alignas(16) unsigned char marker[16] = {};
};

// Sparkle files by name with their use counts.
class MemorySparkleFiles : public Application::Scene::Actor::Window::Renderer::SparkleFileCache {
 public:
  std::span<const std::uint8_t> Acquire(std::string_view name) override {
    const auto it = files.find(std::string(name));
    if (it == files.end()) return {};
    ++uses[it->first];
    return it->second;
  }
  void Release(std::string_view name) override { --uses[std::string(name)]; }
  std::string ResourcePath(std::string_view fileName) override { return "ui/" + std::string(fileName); }

  std::map<std::string, std::vector<std::uint8_t>> files;
  std::map<std::string, int> uses;
};

// Payload bytes from 4-byte values (floats or words).
class Payload {
 public:
  Payload& F(float v) { return Put(&v, 4); }
  Payload& U(std::uint32_t v) { return Put(&v, 4); }
  Payload& Text(const char* text, std::size_t field) {
    std::vector<std::uint8_t> bytes(field, 0);
    std::memcpy(bytes.data(), text, std::min(field, std::strlen(text)));
    return Put(bytes.data(), bytes.size());
  }
  Payload& Put(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
    return *this;
  }
  std::vector<std::uint8_t> bytes;
};

// One flush of a main-side window record: the window's key (28) first, a
// hide (31) before everything else, the command buffer as 120-byte chunks,
// then the dirty values in the record's order, and a show (31) last.
struct WindowFlush {
  std::uint32_t key = 0;
  bool hide = false;
  bool show = false;
  bool sendBuffer = false;
  std::vector<std::uint8_t> buffer;
  std::map<std::int32_t, Payload> values;  // by command

  // Calls send(command, payload) in the order of a flush.
  template <typename Send>
  void SendTo(Send send) const {
    static constexpr std::int32_t kBefore[] = {32};
    static constexpr std::int32_t kAfter[] = {11, 3,  4, 8,  9,  23, 24, 17, 33, 0,  1,  2, 6,
                                              7,  10, 5, 15, 16, 18, 12, 19, 20, 25, 26, 14};
    send(Command::Window::kSelectContext, Payload().U(key));
    if (hide) send(Command::Window::kSetVisible, Payload().Put("\0", 1));
    for (std::int32_t command : kBefore)
      if (const auto it = values.find(command); it != values.end()) send(command, it->second);
    if (sendBuffer) {
      std::size_t at = 0;
      for (; buffer.size() - at > Command::Window::kMaxCommandPayload;
           at += Command::Window::kMaxCommandPayload)
        send(Command::Window::kBufferChunk,
             Payload().Put(buffer.data() + at, Command::Window::kMaxCommandPayload));
      send(Command::Window::kBufferLastChunk, Payload().Put(buffer.data() + at, buffer.size() - at));
    }
    for (std::int32_t command : kAfter)
      if (const auto it = values.find(command); it != values.end()) send(command, it->second);
    if (show) send(Command::Window::kSetVisible, Payload().Put("\1", 1));
  }
};

}  // namespace Application::Scene::Actor::Window::WindowTest
