// Actor events with any payload and size into the camera, cut manager, game
// manager, target and map layout elements, between their own requests and
// update passes, and "actorclass_graphic" rows written from the input.
//
// Each operation is one byte, then its arguments:
//   0 event: u8 element (of the five), u8 kind, u8 size, payload
//   1 update pass
//   2 cut manager request: u8 which, then its bytes (names, values, modes)
//   3 map layout request: u8 which, u32 value
//   4 a sheet row: 47 words packed, the row served to the waiting requests
//
// Checked: the cut manager's queues stay within their limits and its state
// within its four values; every packed record has the sheet-row flag and
// each column within its own bits; the registry and id pools are as before
// after shutdown.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Application/Main/Element/ActorAppearance.h"
#include "Application/Main/Element/CutManagerElement.h"
#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/MapLayoutElement.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "Application/Scene/SceneModuleInterface.h"
#include "Application/Scene/ScenePacket.h"

namespace {

namespace E = Application::Main::Element;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

class NullSender : public Application::Scene::SceneModuleInterface {
 public:
  bool Start(Yorb::Thread::ThreadManager&) override { return true; }
  void Stop(Yorb::Thread::ThreadManager&) override {}
  bool Send(Application::Scene::ScenePacket& packet) override {
    const auto* bytes = static_cast<const std::uint8_t*>(packet.GetPayload());
    for (std::uint16_t i = 0; bytes != nullptr && i < packet.GetSize(); ++i) checksum += bytes[i];
    return true;
  }
  bool IsReady() override { return true; }
  void SetMainModule(Application::Main::MainModule*) override {}
  std::uint64_t checksum = 0;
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
  std::string Text() {
    std::string text;
    for (std::uint8_t length = Byte() % 40; length > 0; --length) text.push_back(static_cast<char>(Byte()));
    return text;
  }
  const std::uint8_t* Take(std::size_t count, std::size_t* taken) {
    *taken = count < size_ - at_ ? count : size_ - at_;
    const std::uint8_t* start = data_ + at_;
    at_ += *taken;
    return start;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

class FuzzRow : public E::ActorClassRow {
 public:
  bool HasColumn(std::uint32_t column) const override {
    return column < E::kActorClassColumnCount && (mask >> column & 1) != 0;
  }
  std::uint32_t GetColumn(std::uint32_t column) const override {
    return columns[column % E::kActorClassColumnCount];
  }
  std::array<std::uint32_t, E::kActorClassColumnCount> columns{};
  std::uint64_t mask = 0;
};

// Serves one row id with the last row read.
class FuzzRows : public E::ActorClassRows {
 public:
  bool Fill(std::uint32_t row, bool bit, E::ActorAppearanceRecord& record) override {
    if (!ready || (row & 7) != id) return false;
    record = E::PackActorClassRow(current, bit);
    return true;
  }
  FuzzRow current;
  std::uint32_t id = 0;
  bool ready = false;
};

void CheckPacked(const FuzzRow& row) {
  const E::ActorAppearanceRecord record = E::PackActorClassRow(row, false);
  Check((record.words[E::ActorAppearanceRecord::kFlagsWord] & E::ActorAppearanceRecord::kFlagFromServer) !=
        0);
  std::size_t count = 0;
  const E::ActorClassField* fields = E::GetActorClassFields(count);
  for (std::size_t i = 0; i < count; ++i) {
    const E::ActorClassField& field = fields[i];
    const std::uint32_t mask = field.bitCount >= 32 ? 0xFFFFFFFFu : (1u << field.bitCount) - 1u;
    const std::uint32_t value = (record.words[field.word] >> field.firstBit) & mask;
    const std::uint32_t expected = row.HasColumn(field.column) ? row.GetColumn(field.column) & mask : 0;
    Check(value == expected);
  }
}

constexpr std::array<std::uint32_t, 5> kElements = {E::kCameraId, E::kCutManagerId, E::kGameManagerId,
                                                    E::kTargetId, E::kMapLayoutId};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::array<std::uint32_t, E::kPoolCount> before = {
      E::GetIdPool(0).GetUsed(), E::GetIdPool(1).GetUsed(), E::GetIdPool(2).GetUsed()};
  NullSender sender;
  Application::Misc::SystemConfig config;
  FuzzRows rows;
  {
    E::TalmereElementContainer container(&sender, config, nullptr);
    container.CreateManagers();
    const E::ElementKind kinds[kElements.size()] = {E::ElementKind::kCamera, E::ElementKind::kCutManager,
                                                    E::ElementKind::kGameManager, E::ElementKind::kTarget,
                                                    E::ElementKind::kMapLayout};
    for (std::size_t i = 0; i < kElements.size(); ++i) container.CreateElementWithId(kinds[i], kElements[i]);
    auto* cut = dynamic_cast<E::CutManagerElement*>(container.FindElement(E::kCutManagerId));
    auto* map = dynamic_cast<E::MapLayoutElement*>(container.FindElement(E::kMapLayoutId));
    Check(cut != nullptr && map != nullptr);
    cut->SetAppearanceRows(&rows);
    Reader reader(data, size);
    for (int operations = 0; !reader.AtEnd() && operations < 512; ++operations) {
      switch (reader.Byte() % 5) {
        case 0: {
          const std::uint32_t id = kElements[reader.Byte() % kElements.size()];
          const std::uint32_t kind = reader.Byte();
          std::size_t taken = 0;
          const std::uint8_t* payload = reader.Take(reader.Byte() % 129, &taken);
          container.OnMainPacket(kind + E::TalmereElementContainer::kFirstEventType, id, payload,
                                 static_cast<std::uint32_t>(taken));
          break;
        }
        case 1:
          container.Update();
          break;
        case 2: {
          const std::uint8_t which = reader.Byte();
          const std::string name = reader.Text();
          std::vector<std::uint32_t> values(reader.Byte() % 11);
          for (std::uint32_t& value : values) value = reader.Word();
          std::vector<std::string> texts(reader.Byte() % 7);
          for (std::string& text : texts) text = reader.Text();
          const std::vector<std::string_view> names(texts.begin(), texts.end());
          switch (which % 6) {
            case 0:
              cut->Play(name, values, names);
              break;
            case 1:
              cut->Replay(values, names);
              break;
            case 2:
              cut->Stop(reader.Word(), reader.Word());
              break;
            case 3:
              cut->Reply(reader.Word());
              break;
            case 4:
              cut->ReplyText(name);
              break;
            default:
              cut->PlayFromScene(name.c_str());
              break;
          }
          break;
        }
        case 3: {
          const std::uint8_t which = reader.Byte();
          const std::uint32_t value = reader.Word();
          switch (which % 6) {
            case 0:
              map->LoadMap(value, value >> 7, which >> 4);
              break;
            case 1:
              map->UnloadMap();
              break;
            case 2:
              map->LoadSubMap(value, static_cast<std::int32_t>(value));
              break;
            case 3: {
              std::string name;
              map->GetRegionEntryName(static_cast<std::int32_t>(value), name);
              map->FindRegionLink(static_cast<std::int32_t>(value));
              break;
            }
            case 4:
              map->LoadAnnouncedMap();
              break;
            default:
              map->SetExtraLayout1(value);
              break;
          }
          break;
        }
        default: {
          FuzzRow row;
          row.mask = static_cast<std::uint64_t>(reader.Word()) << 32 | reader.Word();
          for (std::uint32_t& column : row.columns) column = reader.Word();
          CheckPacked(row);
          rows.current = row;
          rows.id = reader.Byte() & 7;
          rows.ready = true;
          break;
        }
      }
      Check(cut->GetPendingCutEventCount() <= E::CutManagerElement::kQueueLimit);
      Check(cut->GetPendingAppearanceCount() <= E::CutManagerElement::kQueueLimit);
      Check(cut->GetPlayingState() >= E::CutManagerElement::kIdle &&
            cut->GetPlayingState() <= E::CutManagerElement::kStopRequested);
    }
    container.Shutdown();
    Check(container.GetElementCount() == 0);
  }
  for (std::uint32_t pool = 0; pool < E::kPoolCount; ++pool)
    Check(E::GetIdPool(pool).GetUsed() == before[pool]);
  return 0;
}
