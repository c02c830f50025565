// The attribute records against plain loops doing the same work, side by
// side: 100,000 Player records to base64url and back, against packing the
// same 26 values (with the class id and chunk signatures) by memcpy, encoding
// with Base64UrlEncode and decoding and unpacking them again; the text form
// of 10,000 records against snprintf of the same fields; and one lobby login
// to zone sign-in round trip against loopback servers, reported. Ends with
// the ratios; run with --benchmark_repetitions=N (medians are used).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Application/Misc/SystemConfigKey.h"
#include "Application/Network/GameAttributeRecords.h"
#include "Application/Network/NetworkModule.h"
#include "bench/Misc/RatioSummary.h"
#include "tests/Application/Network/ChannelClients.h"
#include "tests/Application/Network/LobbyDoubles.h"
#include "tests/Application/Network/ScriptedChannelServer.h"
#include "yorb/Misc/NumberText.h"

namespace {

namespace Data = Application::Network::GameAttributeManager::Data;
namespace Keys = Application::Misc::SystemConfigKeys;

constexpr int kRecords = 100'000;
constexpr int kTexts = 10'000;

// The 26 values of record i, in declaration order.
struct PlayerValues {
  std::int8_t b[21];
  std::int16_t h[4];
  std::int32_t bonus[2];
};

PlayerValues ValuesOf(int i) {
  PlayerValues v{};
  for (int k = 0; k < 21; ++k) v.b[k] = static_cast<std::int8_t>(i + k);
  for (int k = 0; k < 4; ++k) v.h[k] = static_cast<std::int16_t>(i * 3 + k);
  v.bonus[0] = i;
  v.bonus[1] = -i;
  return v;
}

void Fill(Data::Player& p, const PlayerValues& v) {
  p.SetParamTribe(v.b[0]).SetParamSize(v.b[1]).SetParamHair(v.h[0]).SetParamHairOption1(v.b[2]);
  p.SetParamHairOption2(v.b[3]).SetParamFace(v.b[4]).SetParamFaceOption1(v.b[5]).SetParamFaceOption2(v.b[6]);
  p.SetParamFaceBrow(v.b[7]).SetParamFaceIris(v.b[8]).SetParamFaceEye(v.b[9]).SetParamFaceNose(v.b[10]);
  p.SetParamFaceCheek(v.b[11]).SetParamFaceMouth(v.b[12]).SetParamFaceJaw(v.b[13]).SetParamHaircolor(v.h[1]);
  p.SetParamSkintone(v.h[2]).SetParamEyes(v.h[3]).SetParamVoice(v.b[14]).SetParamMainSkill(v.b[15]);
  p.SetParamEquipSet(v.b[16]);
  Data::PlayerBonusItems bonus;
  bonus.assign({v.bonus[0], v.bonus[1]});
  p.SetParamBonusItem(bonus).SetParamGuardian(v.b[17]).SetParamBirthMonth(v.b[18]).SetParamBirthDay(v.b[19]);
  p.SetParamStartCity(v.b[20]);
}

void BM_PlayerBase64RoundTrip(benchmark::State& state) {
  Data::Player player;
  Data::Player back;
  std::int64_t check = 0;
  for (auto _ : state) {
    for (int i = 0; i < kRecords; ++i) {
      Fill(player, ValuesOf(i));
      const Yorb::Misc::Utf8String text = player.ToBase64String();
      if (!back.FromBase64String(text)) state.SkipWithError("refused");
      check += *back.GetParamBirthDay();
    }
  }
  benchmark::DoNotOptimize(check);
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_PlayerBase64RoundTrip)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same bytes laid out by hand: class id, four signatures, the values.
void BM_PlainPackBase64RoundTrip(benchmark::State& state) {
  constexpr std::uint32_t kSignatures[] = {0x22222322, 0x32222222, 0x22E22233, 0x22};
  std::int64_t check = 0;
  for (auto _ : state) {
    for (int i = 0; i < kRecords; ++i) {
      const PlayerValues v = ValuesOf(i);
      std::uint8_t buffer[77] = {};
      std::uint8_t* o = buffer;
      const auto put = [&o](const void* p, std::size_t n) {
        std::memcpy(o, p, n);
        o += n;
      };
      const std::int32_t classId = 1043;
      const std::uint32_t count = 2;
      const std::uint32_t four = 4;
      put(&classId, 4);
      put(&kSignatures[0], 4);
      put(&v.b[0], 2);
      put(&v.h[0], 2);
      put(&v.b[2], 5);
      put(&kSignatures[1], 4);
      put(&v.b[7], 7);
      put(&v.h[1], 2);
      put(&kSignatures[2], 4);
      put(&v.h[2], 4);
      put(&v.b[14], 3);
      put(&count, 4);
      put(&four, 4);
      put(v.bonus, 8);
      put(&v.b[17], 2);
      put(&kSignatures[3], 4);
      put(&v.b[19], 2);
      const std::string text = Yorb::Misc::Base64UrlEncode(buffer, sizeof(buffer));
      const std::vector<std::uint8_t> bytes = Yorb::Misc::Base64DecodeBytes(text);
      PlayerValues out{};
      const std::uint8_t* in = bytes.data();
      std::memcpy(&out.b[0], in + 8, 2);
      std::memcpy(&out.h[0], in + 10, 2);
      std::memcpy(&out.b[2], in + 12, 5);
      std::memcpy(&out.b[7], in + 21, 7);
      std::memcpy(&out.h[1], in + 28, 2);
      std::memcpy(&out.h[2], in + 34, 4);
      std::memcpy(&out.b[14], in + 38, 3);
      std::memcpy(out.bonus, in + 49, 8);
      std::memcpy(&out.b[17], in + 57, 2);
      std::memcpy(&out.b[19], in + 63, 2);
      check += out.b[19];
    }
  }
  benchmark::DoNotOptimize(check);
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_PlainPackBase64RoundTrip)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PlayerText(benchmark::State& state) {
  std::vector<Data::Player> players(kTexts);
  for (int i = 0; i < kTexts; ++i) Fill(players[i], ValuesOf(i));
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const auto& player : players) bytes += player.ToText().GetByteLength();
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_PlayerText)->UseRealTime()->Unit(benchmark::kMillisecond);

// snprintf of the same 26 entries in the same text, into a Utf8String.
void BM_SnprintfText(benchmark::State& state) {
  static const char* const kNames[] = {
      "tribe",       "size",      "hair",       "hairOption1", "hairOption2", "face",      "faceOption1",
      "faceOption2", "faceBrow",  "faceIris",   "faceEye",     "faceNose",    "faceCheek", "faceMouth",
      "faceJaw",     "haircolor", "skintone",   "eyes",        "voice",       "mainSkill", "equipSet",
      "bonusItem",   "guardian",  "birthMonth", "birthDay",    "startCity"};
  std::vector<PlayerValues> values(kTexts);
  for (int i = 0; i < kTexts; ++i) values[i] = ValuesOf(i);
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const auto& v : values) {
      char buffer[4096];
      int n = std::snprintf(buffer, sizeof(buffer), "{\"classname\":\"%s\",\"classid\":%u,\"content\":[",
                            "Player", 1043u);
      const int numbers[26] = {v.b[0],  v.b[1],  v.h[0],  v.b[2],  v.b[3],  v.b[4],  v.b[5],  v.b[6], v.b[7],
                               v.b[8],  v.b[9],  v.b[10], v.b[11], v.b[12], v.b[13], v.h[1],  v.h[2], v.h[3],
                               v.b[14], v.b[15], v.b[16], 0,       v.b[17], v.b[18], v.b[19], v.b[20]};
      for (int k = 0; k < 26; ++k) {
        if (k == 21) {
          n += std::snprintf(buffer + n, sizeof(buffer) - n,
                             "{\"name\":\"%s\",\"index\":%d,\"type\":\"Array\",\"data\":[%d,%d],\"size\":2,"
                             "\"subtype\":\"Int32\"},",
                             kNames[k], k, v.bonus[0], v.bonus[1]);
        } else {
          n += std::snprintf(buffer + n, sizeof(buffer) - n,
                             "{\"name\":\"%s\",\"index\":%d,\"type\":\"%s\",\"data\":%hd}%s", kNames[k], k,
                             (k == 2 || (k >= 15 && k <= 17)) ? "Int16" : "Int8",
                             static_cast<short>(numbers[k]), k == 25 ? "" : ",");
        }
      }
      n += std::snprintf(buffer + n, sizeof(buffer) - n, "]}");
      const Yorb::Misc::Utf8String text(buffer, n);
      bytes += text.GetByteLength();
    }
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_SnprintfText)->UseRealTime()->Unit(benchmark::kMillisecond);

// Lobby connect, lobby login, game login through the lobby, front connect
// and zone sign-in against loopback servers. The lobby channel works at most
// once per 500 ms while it connects, which dominates the figure.
void BM_LoginToZoneSignIn(benchmark::State& state) {
  using namespace Application::Network;
  for (auto _ : state) {
    harness::ScriptedChannelServer lobby;
    harness::ScriptedChannelServer front;
    lobby.SetHandler([&](harness::ScriptedChannelServer& server, const harness::ServerMessage& m) {
      const auto id = m.At<std::uint32_t>(0);
      std::vector<std::uint8_t> reply;
      if (m.opcode == 2) {
        reply.assign(16, 0);
        std::memcpy(reply.data(), &id, 4);
        reply[11] = LobbyClient::kLobbyGameLoginFlag;
        server.Send(m.client, LobbyClient::kLobbyLoginReply, reply);
      } else if (m.opcode == 4) {
        reply.assign(152, 0);
        std::memcpy(reply.data(), &id, 4);
        const std::uint16_t port = front.GetPort();
        std::memcpy(reply.data() + 86, &port, 2);
        std::memcpy(reply.data() + 88, "127.0.0.1", 9);
        server.Send(m.client, LobbyClient::kGameLoginReply, reply);
      }
    });
    Yorb::Misc::Config config(3);
    harness::RegisterNetworkKeys(config);
    config.SetInt(Keys::kNetLobbyPort.category, Keys::kNetLobbyPort.id, lobby.GetPort());
    harness::RecordingHost host;
    harness::RecordingCallback callback;
    NetworkModule module(&host, config, 0);
    const auto step = [&] {
      module.Update();
      lobby.Pump();
      front.Pump();
    };
    module.ConnectLobby(0, 0, &callback);
    bool ok = harness::RunUntil(
        step, [&] { return callback.connects == 1; }, 5000);
    ok = ok && module.StartLobbyLogin(Yorb::Misc::Utf8String("login"), &callback);
    ok = ok && harness::RunUntil(
                   step, [&] { return callback.lobbyLogins == 1; }, 5000);
    ok = ok && module.StartGameLogin(0, 1, &callback);
    ok = ok && harness::RunUntil(
                   step, [&] { return front.CountOpcode(2) >= 1; }, 5000);
    if (!ok) state.SkipWithError("login did not reach the zone sign-in");
  }
}
BENCHMARK(BM_LoginToZoneSignIn)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  std::printf("\nRatios (records / plain; goals: base64url round trip within 2, text within 1.5):\n");
  summary.PrintRatio("100,000 Player records to base64url and back", "BM_PlayerBase64RoundTrip",
                     "BM_PlainPackBase64RoundTrip");
  summary.PrintRatio("text form of 10,000 records", "BM_PlayerText", "BM_SnprintfText");
  std::printf("Login to zone sign-in: %.1f ms\n", summary.TimeOf("BM_LoginToZoneSignIn") / 1e6);
  benchmark::Shutdown();
  return 0;
}
