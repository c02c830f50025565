// Actor events with random payloads and sizes into character elements, mixed
// with the scripts' requests and updates: the bytes are a script of
// operations on two characters in a container whose scene sender counts.
//
// Each operation is one byte (its low bit picks the character), then its
// arguments:
//   0 actor event: u8 kind, u8 size, payload (at most 64 bytes, as a main
//     packet carries)
//   1 update
//   2 look-at request: u8 source, u8 type, u32 target, four floats
//   3 cancel look-at: u8 source
//   4 push trigger: u8 slot name, float radius, float height, u8 fan
//   5 appearance word: u8 index, u32 value
//   6 stick input: two i32; then toggles the run bit when the first is odd
//   7 make it the active element
//   8 map-object event: u8 kind, 52-byte record
//   9 damage result: u8 which character acted, u32 packed result, u32 value
//
// Checked: every packet a character sends names its own id; the appearance
// event is 116 bytes; the move input event is 8; a damage plate holds at
// most five windows and shows only nonzero results.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "Application/Main/Element/CharaElement.h"
#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/MapLayoutAccess.h"
#include "Application/Main/Element/MapObjectForChara.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "Application/Scene/SceneModuleInterface.h"
#include "Application/Scene/ScenePacket.h"

namespace {

namespace E = Application::Main::Element;

constexpr std::uint32_t kIds[2] = {E::MakeId(1, 40), 0x00000777u};

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

class CheckingSender : public Application::Scene::SceneModuleInterface {
 public:
  bool Start(Yorb::Thread::ThreadManager&) override { return true; }
  void Stop(Yorb::Thread::ThreadManager&) override {}
  bool Send(Application::Scene::ScenePacket& packet) override {
    Check(packet.GetId() == kIds[0] || packet.GetId() == kIds[1]);
    if (packet.GetType() == 8 + 20) Check(packet.GetSize() == E::ActorAppearanceRecord::kSize);
    if (packet.GetType() == 28 + 20) Check(packet.GetSize() == 8);
    return true;
  }
  bool IsReady() override { return true; }
  void SetMainModule(Application::Main::MainModule*) override {}
};

class Layout : public E::MapLayoutAccess {
 public:
  std::pair<bool, std::uint32_t> AllocateListenerId(std::string_view, std::uint32_t) override {
    return {true, ++next_};
  }
  void AddMapObjectListener(E::MapObjectListener*) override { ++listeners_; }
  void RemoveMapObjectListener(E::MapObjectListener*) override { --listeners_; }
  bool IsListenerIdUsed(std::uint32_t) const override { return false; }
  bool FindRegionEntryName(std::int32_t, std::string& name) const override {
    name = "region";
    return true;
  }
  bool SendMapEvent(std::uint32_t, const void*, std::uint32_t) override { return true; }
  bool FindLocationName(std::uint32_t id, std::string& name) const override {
    if ((id & 1u) == 0) return false;
    name = "place";
    return true;
  }
  int Listeners() const { return listeners_; }

 private:
  std::uint32_t next_ = 0;
  int listeners_ = 0;
};

class CountingWindow : public E::DamagePlateWindow {
 public:
  void Bind(const std::array<float, 4>& offset) override {
    for (float component : offset) Check(!std::isnan(component));
  }
  void Show(const E::DamagePlateContent& content, const E::DamagePlateColours&) override {
    Check(content.animation != nullptr);
  }
};

class WindowMaker : public E::DamagePlateWindowMaker {
 public:
  bool CanShow() const override { return true; }
  std::unique_ptr<E::DamagePlateWindow> Make(std::uint32_t) override {
    return std::make_unique<CountingWindow>();
  }
};

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool AtEnd() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint32_t Word() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(Byte()) << (8 * i);
    return value;
  }
  float Float() {
    const std::uint32_t bits = Word();
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  std::size_t Take(std::uint8_t* out, std::size_t count) {
    const std::size_t taken = count < size_ - at_ ? count : size_ - at_;
    std::memcpy(out, data_ + at_, taken);
    at_ += taken;
    return taken;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckingSender sender;
  Application::Misc::SystemConfig config;
  Layout layout;
  WindowMaker maker;
  {
    E::TalmereElementContainer container(&sender, config, nullptr);
    E::CharaElement* characters[2] = {};
    for (int i = 0; i < 2; ++i) {
      characters[i] =
          dynamic_cast<E::CharaElement*>(container.CreateElementWithId(E::ElementKind::kChara, kIds[i]));
      Check(characters[i] != nullptr);
      characters[i]->SetMapLayout(&layout);
      characters[i]->MakeMapObject(1, 1);
    }
    Reader in(data, size);
    for (int step = 0; step < 256 && !in.AtEnd(); ++step) {
      const std::uint8_t op = in.Byte();
      E::CharaElement& chara = *characters[op & 1u];
      switch ((op >> 1) % 10) {
        case 0: {
          const std::uint8_t kind = in.Byte();
          std::uint8_t payload[64] = {};
          const std::size_t taken = in.Take(payload, in.Byte() % (sizeof payload + 1));
          chara.OnReceiveEvent(kind, taken > 0 ? payload : nullptr, static_cast<std::uint32_t>(taken));
          break;
        }
        case 1:
          container.Update();
          break;
        case 2: {
          const std::int32_t source = in.Byte() % 4;
          const std::uint8_t type = in.Byte();
          const std::uint32_t target = in.Word();
          const float x = in.Float(), y = in.Float(), z = in.Float(), w = in.Float();
          const char part[16] = "head";
          switch (type % 4) {
            case 0:
              chara.LookAtCharacter(source, target, w, (type & 4u) != 0);
              break;
            case 1:
              chara.LookAtCharacterPart(source, target, part, w, (type & 4u) != 0);
              break;
            case 2:
              chara.LookAtPosition(source, x, y, z, static_cast<std::int32_t>(target));
              break;
            default:
              chara.LookAtDirection(source, x, y, static_cast<std::int32_t>(target));
              break;
          }
          break;
        }
        case 3:
          chara.CancelLookAt(static_cast<std::int8_t>(in.Byte()));
          break;
        case 4: {
          const std::string name(1 + in.Byte() % 3, 'a');
          const float radius = in.Float(), height = in.Float();
          if ((in.Byte() & 1u) != 0) {
            chara.SetPushTriggerFan(name, radius, height, radius, height);
          } else {
            chara.SetPushTriggerCircle(name, radius, height);
          }
          chara.SetStateWatch(in.Byte() % 4, true);
          break;
        }
        case 5: {
          const std::uint8_t index = in.Byte();
          chara.SetAppearanceValue(static_cast<std::int8_t>(index), in.Word());
          break;
        }
        case 6: {
          const auto x = static_cast<std::int32_t>(in.Word());
          const auto y = static_cast<std::int32_t>(in.Word());
          chara.SetStickInput(x, y);
          if ((x & 1) != 0) chara.ToggleMoveMode();
          break;
        }
        case 7:
          container.SetActiveElement(&chara);
          break;
        case 9: {
          const E::CharaElement& other = *characters[in.Byte() & 1u];
          E::DamageResult result{other.GetId(), chara.GetId(), in.Word(), in.Word()};
          E::DamagePlate& plate = chara.GetDamagePlate();
          plate.SetWindowMaker(&maker);
          const bool shown = plate.Show(result);
          Check(shown == (result.packed != 0));
          Check(plate.GetWindowCount() <= E::DamagePlate::kMaxWindows);
          break;
        }
        default: {
          const std::uint32_t kind = 29 + in.Byte() % 7;
          std::uint8_t record[E::MapObjectListener::kRecordSize] = {};
          const std::size_t taken = in.Take(record, sizeof record);
          if (E::MapObjectForChara* object = chara.GetMapObject())
            object->OnMapEvent(kind, record, static_cast<std::uint32_t>(taken));
          break;
        }
      }
    }
    container.SetActiveElement(nullptr);
    for (std::uint32_t id : kIds) container.DeleteElement(id);
  }
  Check(layout.Listeners() == 0);
  return 0;
}
