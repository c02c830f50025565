// Writes the seed corpus of every fuzz target: small valid files made by the
// project's own writers (tools/ and the writers inside the readers' modules),
// one folder per target under the folder given on the command line. The
// fuzzers start from these, and the replay tests read every one of them.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Application/Scene/Command/Window/DrawParamWriter.h"
#include "Application/Scene/Command/Window/WindowCommands.h"
#include "Component/source/Install/InstallFileHeader.h"
#include "Component/source/Text/MacroEncoder.h"
#include "Component/source/Torrent/Bitfield.h"
#include "Component/source/Torrent/PeerIdentity.h"
#include "Component/source/Torrent/PeerWireMessages.h"
#include "fuzz/CutClipKinds.h"
#include "fuzz/LayoutUnitTreeScene.h"
#include "fuzz/PatchFuzzTree.h"
#include "fuzz/SourceVoiceInput.h"
#include "platform/ShaderCode/ShaderWriter.h"
#include "src/Common/FrameTicks.h"
#include "src/Cut/Scheduler/CutFixture.h"
#include "src/Dramo/CollisionMesh/CollisionMeshBuilder.h"
#include "src/Dw/Animation/SampleAnimation.h"
#include "tools/AudioCodec/AudioEncoder.h"
#include "tools/AudioCodec/OggVorbisEncoder.h"
#include "tools/CharaData/CharaDataFiles.h"
#include "tools/CharaData/EquipParamFile.h"
#include "tools/ClientScripts/ClientScriptWriters.h"
#include "tools/CollisionMesh/CollisionMeshFiles.h"
#include "tools/CutData/CameraClipRecords.h"
#include "tools/CutData/CharacterClipRecords.h"
#include "tools/CutData/CutScheduleFiles.h"
#include "tools/CutData/DirectionClipRecords.h"
#include "tools/CutData/EngineClipRecords.h"
#include "tools/CutData/LibraryClipRecords.h"
#include "tools/CutToolPacket/CutToolPacketWriter.h"
#include "tools/DebugFile/DebugFileWriter.h"
#include "tools/DrfData/ChainBuilder.h"
#include "tools/DrfData/DrfWriter.h"
#include "tools/EffectData/EffectFileWriter.h"
#include "tools/EffectData/EffectRecordWriter.h"
#include "tools/EffectData/SampleParticleEffects.h"
#include "tools/EffectPackage/EffectPackageWriter.h"
#include "tools/Font/FontWriter.h"
#include "tools/GroupMessage/GroupMessageWriter.h"
#include "tools/Image/ImageFiles.h"
#include "tools/ItemBatch/ItemBatchWriter.h"
#include "tools/LayoutData/BgInstanceRecordWriter.h"
#include "tools/LayoutData/KindRecordWriter.h"
#include "tools/LayoutData/LayoutFiles.h"
#include "tools/LayoutData/SceneRecordWriter.h"
#include "tools/NetMessage/AttributeRecordWriter.h"
#include "tools/NetMessage/LobbyMessageWriter.h"
#include "tools/NetMessage/NetMessageWriter.h"
#include "tools/NetMessage/ZoneElementMessages.h"
#include "tools/PackList/PackListWriter.h"
#include "tools/PackedParameters/PackedBlockWriter.h"
#include "tools/PadConfig/PadConfigWriter.h"
#include "tools/Patch/VersionReplyWriter.h"
#include "tools/Patch/ZuDudezWriter.h"
#include "tools/RendererData/RendererDataFiles.h"
#include "tools/ResourceWrap/ResourceWrapFiles.h"
#include "tools/RoutedEvent/RoutedEventWriter.h"
#include "tools/SceneGraph/SceneGraphFiles.h"
#include "tools/ScriptPack/ScriptPackWriter.h"
#include "tools/Sheet/SheetWriter.h"
#include "tools/SoundBank/CommandStreamText.h"
#include "tools/SoundBank/SoundBankFiles.h"
#include "tools/SoundLayout/SoundLayoutRecords.h"
#include "tools/SoundLayout/SoundLayoutText.h"
#include "tools/SparkleData/SparkleWriter.h"
#include "tools/StringTable/StringTableData.h"
#include "tools/Torrent/TorrentWriter.h"
#include "tools/UiMarkup/AnimationMarkup.h"
#include "tools/UiMarkup/FormMarkup.h"
#include "tools/UiMarkup/MarkupWriter.h"
#include "tools/UiMarkup/StyleMarkup.h"
#include "tools/UiMarkup/TriggerMarkup.h"
#include "tools/UpnpGateway/UpnpGatewayWriter.h"
#include "tools/WordFilter/WordFilterWriter.h"
#include "tools/WorkSync/WorkSyncWriter.h"
#include "yorb/Data/PackWrite.h"
#include "yorb/Login/HandOffParser.h"
#include "yorb/Misc/Config.h"
#include "yorb/Socket/Rudp2Segment.h"
#include "yorb/Socket/RudpPacket.h"

namespace AnimationSample = YORB::Ulka::Engine::Dw::Animation::AnimationSample;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

fs::path g_root;
int g_written = 0;

void Write(const std::string& target, const std::string& name, const void* data, std::size_t size) {
  const fs::path folder = g_root / target;
  fs::create_directories(folder);
  std::ofstream out(folder / name, std::ios::binary);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) {
    std::fprintf(stderr, "cannot write %s/%s\n", target.c_str(), name.c_str());
    std::exit(1);
  }
  ++g_written;
}
void Write(const std::string& target, const std::string& name, const Bytes& bytes) {
  Write(target, name, bytes.data(), bytes.size());
}
void Write(const std::string& target, const std::string& name, const std::string& text) {
  Write(target, name, text.data(), text.size());
}
// A seed whose first byte picks the reader (targets that hold several).
void WriteWithSelector(const std::string& target, const std::string& name, std::uint8_t selector,
                       const Bytes& bytes) {
  Bytes out{selector};
  out.insert(out.end(), bytes.begin(), bytes.end());
  Write(target, name, out);
}
Bytes FromString(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// character_clip_records: {class position, version, actor, result block
// length}, the result block, then the record after the clip header.
void CharacterClipSeeds() {
  namespace F = CutDataFiles::Chara;
  auto seed = [](const char* name, std::uint8_t kind, std::uint8_t version, std::uint8_t actor,
                 const Bytes& result, const Bytes& record) {
    Bytes out{kind, version, actor, static_cast<std::uint8_t>(result.size())};
    out.insert(out.end(), result.begin(), result.end());
    out.insert(out.end(), record.begin(), record.end());
    Write("character_clip_records", name, out);
  };
  F::IKLimitClipSpec ik;
  ik.setupName = 0;
  ik.targetName = 1;
  ik.entries.resize(2);
  ik.entries[0].nodeName = 2;
  seed("ik_limit", 2, 0, 2, {}, F::IKTargetLimitRecord(ik));
  seed("physics_draw", 3, 0, 2, {},
       F::PhysicsEnableDrawRecord(3, {{7, 6, 4, "cloth"}, {1, 9, 0, "hair_back"}}));
  seed("scale_v1", 4, 1, 2, {}, F::ScaleRecord(1, 1, F::FloatBits(1.5f), 9, true));
  seed("color_fade", 9, 0, 2, {}, F::ColorFadeRecord(0, 45, 2, {1, 0, 0, 1}, {0, 0, 1, 1}));
  seed("mcc_stop_wave", 21, 0, 2, {}, F::MccStopAndAutoWaveRecord(1, {1, 0, 1, 0, 1}));
  seed("action_sound", 31, 0, 2,
       F::CastResultBlock(9, {{1, 0, F::CastTargetFlags(7, 0, 5)}, {2, 0, F::CastTargetFlags(2, 0, 15)}}),
       F::ActionSoundRecord(100, 0, 0, 0));
  seed("pending_stop", 38, 0, 0, {}, F::WordsRecord({0, 4}));
  seed("chant_sync", 40, 0, 0, {}, {});
  seed("put_action_log", 49, 0, 2,
       F::CastResultBlock(9, {{1, 0, F::CastTargetFlags(1, 0, 5)}, {2, 0, F::CastTargetFlags(2, 0, 15)}}),
       F::PutActionLogRecord());
}

// direction_clip_records: {class position, version, actor, start frame,
// sounds ready} then the record after the clip header.
void DirectionClipSeeds() {
  namespace F = CutDataFiles;
  auto seed = [](const char* name, std::uint8_t kind, std::uint8_t version, std::uint8_t actor,
                 const Bytes& record) {
    Bytes out{kind, version, actor, 0, 1};
    out.insert(out.end(), record.begin(), record.end());
    Write("direction_clip_records", name, out);
  };
  F::MesClipSpec mes;
  mes.wait = 1;
  mes.hold = 1;
  mes.registerMask = 0x00F000FEu;
  seed("mes_v3", 3, 3, 2, F::MesRecord(mes));
  F::AskClipSpec ask;
  ask.answerRegister = 'C';
  ask.numberFlags = {1, 1, 0, 0, 0, 0, 0, 1};
  seed("ask_v1", 5, 1, 2, F::AskRecord(ask, 1));
  seed("black_fade", 12, 0, 2, F::BlackFadeRecord(0, -5));
  F::SoundClipSpec sound;
  sound.flags = 0xF;
  sound.slot = 2;
  sound.variants = {1, 2, 3};
  seed("sound_sync", 17, 2, 2, F::SoundRecord(sound));
  seed("loop_trigger", 24, 0, 2, F::FootstepLoopRecord(3, 14, 2));
  seed("action_call", 27, 0, 2,
       F::ActionCallRecord(2, 3, 9, {false, 0, "Empty"},
                           {{false, 0, "alpha"}, {true, 12, {}}, {false, 0, "beta"}}));
  F::EquipConstrainSpec equip;
  equip.table = F::AttachPointTable(1, "hand_r");
  seed("equip_constrain", 8, 2, 2, F::EquipConstrainRecord(equip));
}

void TextureSeeds() {
  using namespace ImageFiles;
  DdsDescription bgra = DdsBgra32(8, 4, 3);
  FillDdsPayload(bgra, 1, 3, 1);
  Write("texture_image", "bgra_mips.dds", WriteDds(bgra));
  DdsDescription dxt = DdsDxt("DXT1", 8, 8, 2);
  FillDdsPayload(dxt, 1, 2, 2);
  Write("texture_image", "dxt1.dds", WriteDds(dxt));
  DdsDescription dxt5 = DdsDxt("DXT5", 4, 4, 1);
  FillDdsPayload(dxt5, 1, 1, 3);
  Write("texture_image", "dxt5.dds", WriteDds(dxt5));
  DdsDescription cube = DdsBgra32(4, 4, 1);
  cube.caps2 = 0x200 | 0xFC00;
  FillDdsPayload(cube, 6, 1, 4);
  Write("texture_image", "cube.dds", WriteDds(cube));
  DdsDescription volume = DdsBgra32(4, 4, 1);
  volume.caps2 = 0x200000;
  volume.depth = 2;
  volume.payload.assign(4 * 4 * 2 * 4, 5);
  Write("texture_image", "volume.dds", WriteDds(volume));
  DdsDescription bgr = DdsBgra32(4, 2, 1);
  bgr.pixelFormatFlags = 0x40;
  bgr.bitCount = 24;
  bgr.payload.assign(4 * 2 * 3, 6);
  Write("texture_image", "bgr24.dds", WriteDds(bgr));

  GtexDescription flat;
  flat.format = 4;
  flat.levels = 2;
  flat.width = flat.height = 4;
  flat.table = {{0, 64}, {64, 16}};
  flat.pixels.assign(80, 7);
  Write("texture_image", "flat.gtex", WriteGtex(flat));
  GtexDescription cubeGtex;
  cubeGtex.format = 4;
  cubeGtex.flags = 1;
  cubeGtex.width = cubeGtex.height = 2;
  for (std::uint32_t f = 0; f < 6; ++f) cubeGtex.table.push_back({f * 16, 16});
  cubeGtex.pixels.assign(96, 8);
  Write("texture_image", "cube.gtex", WriteGtex(cubeGtex));
  GtexDescription volumeGtex;
  volumeGtex.format = 4;
  volumeGtex.flags = 2;
  volumeGtex.dimensions = 3;
  volumeGtex.width = volumeGtex.height = 2;
  volumeGtex.depth = 2;
  volumeGtex.table = {{0, 32}};
  volumeGtex.pixels.assign(32, 9);
  Write("texture_image", "volume.gtex", WriteGtex(volumeGtex));
  Write("texture_image", "image.tga", WriteTga(2, 2, 32, Bytes(16, 10)));
}

void WordFilterSeeds() {
  Tools::WordFilter::WordFilterSource source;
  source.ignorable = {u'.', u'_'};
  for (char16_t c = u'A'; c <= u'Z'; ++c) source.folds[c] = static_cast<char16_t>(c + 32);
  source.folds[u'\uFF42'] = u'b';
  source.tables[0] = {u"bad", u"bat", u"worse", u"x"};
  source.tables[1] = {u"evil"};
  source.tables[2] = {u"end"};
  source.tables[3] = {u"forbidden"};
  source.tables[4] = {u"badge", u"q"};
  Write("word_filter", "dictionary.bin", Tools::WordFilter::BuildWordFilterImage(source));
}

void ScriptContainerSeeds() {
  const std::string text =
      "local t = { 1, 2, x = 'y' }\nfunction f(a, ...) return a .. #t end\nreturn f('n')\n";
  Write("lua_script_container", "plain.rlu", Tools::ScriptPack::WritePlain(text, 1));
  Write("lua_script_container", "scrambled.rle", Tools::ScriptPack::WriteScrambled(text, 7));
  Write("lua_script_container", "bare.lua", text);
  Write("lua_module_load", "plain.rlu", Tools::ScriptPack::WritePlain(text, 1));
  Write("lua_module_load", "scrambled.rle", Tools::ScriptPack::WriteScrambled(text, 7));
  Write("lua_module_load", "assigns.lua", std::string("function Module() return 1 end\nx = Module()\n"));
}

// Packed parameter blocks: a mixed event block, an initialisation block, and
// blocks cut inside a value and inside a text.
// The player's events: records of a selector, a length and a payload
// (conditions 302 and 363, orders 303 and 304, answers 305, a client talk,
// an actor's removal, an update), in the orders a session brings them.
void PlayerEventSeeds() {
  namespace RE = Tools::RoutedEvent;
  using Tools::PackedParameters::PackedBlockWriter;
  auto record = [](Bytes& out, std::uint8_t selector, const Bytes& payload) {
    out.push_back(selector);
    out.push_back(static_cast<std::uint8_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
  };
  const Bytes block = PackedBlockWriter().Integer(7).Text("x").End().Block(64);
  Bytes talk;
  record(talk, 0, RE::EventCondition(5, 0, "talk"));
  record(talk, 5, RE::EventStatus(1, 1, "talk"));
  record(talk, 9, {0, 0});
  record(talk, 0, RE::EventCondition(7, 0, "later"));
  record(talk, 5, RE::EventStatus(1, 1, "later"));
  record(talk, 9, {0, 0});
  record(talk, 8, RE::EndClientOrder(0xA0200001u, 2, 51, "later"));
  record(talk, 8, RE::EndClientOrder(0xA0200001u, 0, 1, "talk"));
  record(talk, 11, {});
  record(talk, 11, {});
  Write("player_events", "talk_queue_accept.bin", talk);
  Bytes notice;
  record(notice, 1, RE::EventCondition(3, 0, "note"));
  record(notice, 6, RE::KickClientOrder(0xA0200001u, 0, 5, "note", block));
  record(notice, 7, RE::StartServerOrder(0xA0100001u, 0xA0200001u, 5, "note", "fn", block));
  record(notice, 8, RE::EndClientOrder(0xA0200001u, 4, 5, "note"));
  record(notice, 8, RE::EndClientOrder(0xA0200001u, 5, 5, "note"));
  record(notice, 11, {});
  Write("player_events", "server_order.bin", notice);
  Bytes removal;
  record(removal, 2, RE::EmoteCondition(2, 1, 4095, "wave"));
  record(removal, 3, RE::PushCircle(1.0f, 2.0f, 0, 2, 0, "near"));
  record(removal, 4, RE::PushTriggerBox(7, 1, 0, 2, 0, "gate", 9));
  record(removal, 5, RE::EventStatus(1, 2, "gate"));
  record(removal, 9, {1, 9});
  record(removal, 9, {3, 1});
  record(removal, 10, {9});
  record(removal, 11, {});
  Write("player_events", "actor_removed.bin", removal);
}

// Item packets: a batch of each record kind with a trading package of
// another actor, then a frame; and one with a count below zero.
void ItemPacketSeeds() {
  namespace IB = Tools::ItemBatch;
  auto record = [](Bytes& out, std::uint8_t selector, const IB::Message& message) {
    out.push_back(selector);
    out.push_back(static_cast<std::uint8_t>(message.kind & 0xFF));
    out.push_back(static_cast<std::uint8_t>(message.kind >> 8));
    out.push_back(static_cast<std::uint8_t>(message.payload.size() & 0xFF));
    out.push_back(static_cast<std::uint8_t>(message.payload.size() >> 8));
    out.insert(out.end(), message.payload.begin(), message.payload.end());
  };
  constexpr std::uint8_t kFrame = 0xFF;
  Bytes trade;
  for (const IB::Message& message : IB::SampleBatch(253, 8, 6)) record(trade, 1, message);
  for (const IB::Message& message : IB::SampleBatch(1, 16, 12)) record(trade, 0, message);
  record(trade, kFrame, {});
  Write("item_packets", "trade.bin", trade);
  Bytes bad;
  record(bad, 2, IB::UpdateStart(0));
  record(bad, 2, IB::CountedWithCount(IB::kItems, IB::kItemStride, -3));
  record(bad, 2, IB::UpdateEnd());
  record(bad, kFrame, {});
  Write("item_packets", "negative_count.bin", bad);
}

void PackedParameterSeeds() {
  using Tools::PackedParameters::PackedBlockWriter;
  PackedBlockWriter mixed;
  mixed.Integer(300)
      .Boolean(true)
      .Text("hi")
      .Float(0.5f)
      .Actor(0xA0500001u)
      .Item(0xA0500001u, 3, 4)
      .Nil()
      .End();
  Write("packed_parameters", "mixed.bin", mixed.Block(64));
  PackedBlockWriter init;
  init.WideValue(1, 2, 3).LongValue(0x0102030405060708ull).Text("npcName").Boolean(false).End();
  Write("packed_parameters", "init.bin", init.Block(192));
  Write("packed_parameters", "cut_value.bin", PackedBlockWriter().Nil().Raw({0, 1, 2}).GetBytes());
  Write("packed_parameters", "cut_text.bin", PackedBlockWriter().Integer(1).Raw({2, 'a', 'b'}).GetBytes());
}

// Item batches: a whole batch, a work message, the partner's offer, and a
// counted form whose count byte is out of range.
void ItemBatchSeeds() {
  namespace IB = Tools::ItemBatch;
  Write("item_batches", "batch.bin", IB::Stream(IB::SampleBatch(0, 32, 24)));
  Write("item_batches", "work.bin", IB::Stream({IB::ItemWork(0x1000, Bytes(96, 7))}));
  std::vector<IB::Message> offer = IB::SampleBatch(253, 4, 3);
  const std::vector<IB::Message> rebuild = IB::SampleBatch(0, 8, 8);
  offer.insert(offer.end(), rebuild.begin(), rebuild.end());
  offer[offer.size() - rebuild.size()] = IB::UpdateStart(2);
  Write("item_batches", "offer_rebuild.bin", IB::Stream(offer));
  Write("item_batches", "bad_count.bin",
        IB::Stream(
            {IB::UpdateStart(0), IB::CountedWithCount(IB::kItems, IB::kItemStride, 9), IB::UpdateEnd()}));
}

// Actor work streams: values for the three writer keys, a notice of "_init",
// an echo, and a value cut short.
void ActorWorkSeeds() {
  const Bytes init = {0x82 + 6, '/', '_', 'i', 'n', 'i', 't'};
  Bytes stream = {2, 1, 0, 0, 0, 7, 8, 1, 2, 0, 0, 0, 9};
  stream.insert(stream.end(), init.begin(), init.end());
  Bytes seed = {2, static_cast<std::uint8_t>(stream.size())};
  seed.insert(seed.end(), stream.begin(), stream.end());
  const Bytes echo = {0x60 + 3, 'a', '/', 'b', 0x01, 0x04, 0x03, 0x02, 0x01, 5, 0x10, 1};
  seed.push_back(static_cast<std::uint8_t>(echo.size()));
  seed.insert(seed.end(), echo.begin(), echo.end());
  Write("actor_work_stream", "init_and_echo.bin", seed);
}

// Group messages as records (selector, 16-bit length, payload) in the order
// the target picks opcodes, and work data payloads behind a length byte.
void GroupSeeds() {
  namespace GM = Tools::GroupMessage;
  auto record = [](Bytes& out, std::uint8_t selector, const Bytes& payload) {
    out.push_back(selector);
    out.push_back(static_cast<std::uint8_t>(payload.size()));
    out.push_back(static_cast<std::uint8_t>(payload.size() >> 8));
    out.insert(out.end(), payload.begin(), payload.end());
  };
  GM::Header header;
  header.listId = 7;
  header.reference.group = 7;
  header.kind = 1;
  header.memberCount = 2;
  GM::Member first;
  first.index = 0x100;
  GM::Member second;
  second.index = 0x105;
  second.nameId = 9;
  Bytes group;
  record(group, 2, GM::GroupHeader(header));
  record(group, 3, GM::MemberListBegin(0, 7, 2));
  record(group, 5, GM::NamedMembers(0, 7, {first, second}));
  record(group, 4, GM::MemberListEnd(0, 7));
  record(group, 0xF0, {});
  record(group, 0xFF, {});
  record(group, 13, GM::GroupProperty(7, 3, 0, "P"));
  record(group, 14, GM::MemberInformation(7, 0x100, 0, 4, 0, "M"));
  record(group, 0xFF, {});
  record(group, 0xF1, {0});
  record(group, 0, GM::GroupBreakup({0, 0, 0, 7}));
  Write("group_messages", "announce.bin", group);
  Bytes shortList;
  record(shortList, 2, GM::GroupHeader(header));
  record(shortList, 9, GM::ShortMembers(0, 7, {first, second}));
  record(shortList, 4, GM::MemberListEnd(0, 7));
  Write("group_messages", "short.bin", shortList);

  auto message = [](Bytes& out, const Bytes& payload) {
    out.push_back(static_cast<std::uint8_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
  };
  Bytes work;
  message(work, GM::WorkData(7, GM::WorkStream().Value(0x11, {1, 0}).Notice("", "_init").Get()));
  message(work, GM::WorkData(7, GM::WorkStream().Value(0x22, {2}).Get()));
  message(work, GM::WorkData(7, GM::WorkStream().Value(0x33, {3, 1}).Notice("_memberTemp", "a", 1, 2).Get()));
  message(work, GM::WorkData(7, GM::WorkStream().Echo("_globalSave", "e").Get()));
  Write("work_stream", "stream.bin", work);
}

// Server-command payloads: the routed-event type's offset from 302 in two
// bytes, then the sample payload of that type and one cut short.
void ServerCommandSeeds() {
  for (std::uint32_t type : Tools::RoutedEvent::SampleTypes()) {
    const Bytes sample = Tools::RoutedEvent::Sample(type);
    Bytes seed = {static_cast<std::uint8_t>(type - 302), 0};
    seed.insert(seed.end(), sample.begin(), sample.end());
    Write("server_command_payloads", std::to_string(type) + ".bin", seed);
    seed.resize(2 + sample.size() / 2);
    Write("server_command_payloads", std::to_string(type) + "_cut.bin", seed);
  }
  // The actor operations in the order the target picks them, each with the
  // sample of its routed event.
  const std::uint32_t byOperation[] = {310, 306, 302, 363, 364, 367, 368, 373,
                                       303, 304, 305, 307, 311, 312, 317};
  for (std::size_t op = 0; op < std::size(byOperation); ++op) {
    Bytes seed = {static_cast<std::uint8_t>(op)};
    const Bytes sample = Tools::RoutedEvent::Sample(byOperation[op]);
    seed.insert(seed.end(), sample.begin(), sample.end());
    Write("script_actor_commands", std::to_string(op) + ".bin", seed);
  }
  Bytes sendLog = {15, 0x58, 0x01, 0, 0};  // type 344, then its payload
  const Bytes log = Tools::RoutedEvent::Sample(344);
  sendLog.insert(sendLog.end(), log.begin(), log.end());
  Write("script_actor_commands", "15.bin", sendLog);
  Write("script_actor_commands", "debug.bin", std::string("\x15//  <me> 5 <t>"));
}

// The server's event orders to the local player: a selector (bit 0 the end
// order, bit 1 addressed to the player), then the record; names that fill
// their fields and an end order cut inside its name.
void EventOrderSeeds() {
  namespace RE = Tools::RoutedEvent;
  using Tools::PackedParameters::PackedBlockWriter;
  auto seed = [](std::uint8_t selector, const Bytes& record) {
    Bytes out = {selector};
    out.insert(out.end(), record.begin(), record.end());
    return out;
  };
  const Bytes block = PackedBlockWriter().Integer(7).Actor(0xA0200001u).End().Block(64);
  const std::string full(31, 'f');
  Write("event_orders", "start.bin",
        seed(2, RE::StartServerOrder(0xA0100001u, 0xA0200001u, 1, "talk", "fn", block)));
  Write("event_orders", "start_full_names.bin",
        seed(2, RE::StartServerOrder(0xA0100001u, 0xA0200001u, 1, full.c_str(), full.c_str(), block)));
  Write("event_orders", "end.bin", seed(3, RE::EndClientOrder(0xA0100001u, 0, 1, "talk")));
  Bytes cut = seed(3, RE::EndClientOrder(0xA0100001u, 5, 1, "a longer event name"));
  cut.resize(cut.size() - 4);
  Write("event_orders", "end_cut_name.bin", cut);
}

// Pieces for the sync writer target: a selector (the writer, in the order the
// target binds them) and a length before each piece of sync data.
void WorkSyncSeeds() {
  namespace WS = Tools::WorkSync;
  auto piece = [](Bytes& out, std::uint8_t selector, const Bytes& data) {
    out.push_back(selector);
    out.push_back(static_cast<std::uint8_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
  };
  Bytes scalars;
  piece(scalars, 0, WS::Boolean(true));
  piece(scalars, 2, WS::Integer16(0x1234));
  piece(scalars, 3, WS::Integer24(0x123456));
  piece(scalars, 4, WS::Integer32(0xA1B2C3D4u));
  piece(scalars, 5, WS::Float(1.5f));
  piece(scalars, 6, WS::IndividualIndex64(0x0102030405060708ull));
  piece(scalars, 7, Bytes{'n', 'a', 'm', 'e'});
  piece(scalars, 8, WS::Integer32(0xA0F00002u));
  Write("work_sync_writers", "scalars.bin", scalars);
  Bytes chunked;
  Bytes value(100);
  for (std::size_t i = 0; i < value.size(); ++i) value[i] = static_cast<std::uint8_t>(i);
  for (const Bytes& chunk : WS::Chunks(value, 40)) piece(chunked, 10, chunk);
  for (const Bytes& chunk : WS::Chunks(Bytes(20, 7), 40)) piece(chunked, 9, chunk);
  Write("work_sync_writers", "chunked.bin", chunked);
  Bytes partial;
  for (const Bytes& chunk : WS::PartialChunks(Bytes(6, 9), 4)) piece(partial, 14, chunk);
  piece(partial, 0x80 | 14, WS::Integer32(3));
  Write("work_sync_writers", "partial.bin", partial);
  Write("work_update_request", "values.req", WS::UpdateRequest("Npc", "hp", 0x1234, 7));
  Write("work_update_request", "names.req", WS::UpdateRequest("Director", "phase", 0, 0, false));
}

void HandOffSeeds() {
  Yorb::Login::HandOffParser writer(Yorb::Login::HandOffParser::kDefaultCipherKey, [] { return 1000u; });
  writer.Set("LANG", "2");
  writer.Set("USER ID", "tester");
  Write("login_handoff", "block.txt", "Corvane.exe -window " + writer.Build());
}

void ShaderSeeds() {
  namespace SC = Platform::ShaderCode;
  SC::ShaderDescription d;
  d.kind = SC::ShaderKind::Pixel;
  d.major = 3;
  d.creator = "seed";
  d.profile = "ps_3_0";
  d.constants = {SC::Float4Constant("g_color", 0), SC::Float4Constant("blend", 4, 3),
                 SC::Float4Constant("$x", 9)};
  const std::vector<std::uint32_t> code = SC::WriteShader(d);
  Write("shader_constant_table", "ps3.bin", code.data(), code.size() * 4);
  Write("hlsl_text", "constants.hlsl",
        std::string("float4x4 g_world : register(c4);\nfloat4 blend[3];\nsampler2D s0;\nbool flag;\n"
                    "int count : register(i1);\nfloat4 main(float2 uv : TEXCOORD0) : COLOR {\n"
                    "  return tex2D(s0, uv) * blend[0];\n}\n"));
}

// Files an actor's resource event reads into the scene graph: a resource tree
// in a "PWIB" wrapper with and without a second section, and a single tagged
// resource.
void SceneResourceEventSeeds() {
  SceneGraphFiles::ResourceFileWriter tree;
  tree.Add("first.dat", SceneGraphFiles::TypeCode("dat"), SceneGraphFiles::IdFromText("first"),
           Bytes{1, 2, 3});
  tree.Add("second.dat", SceneGraphFiles::TypeCode("dat"), SceneGraphFiles::IdFromText("second"),
           Bytes{4, 5});
  const Bytes file = tree.Build();
  Write("scene_resource_event", "tree.pwib", ResourceWrapFiles::WrapPwib(file, {}));
  Write("scene_resource_event", "tree_second.pwib", ResourceWrapFiles::WrapPwib(file, Bytes{9, 8, 7, 6}));
  Write("scene_resource_event", "tree.res", file);
  Write("scene_resource_event", "tagged.pwib",
        ResourceWrapFiles::WrapPwib(ResourceWrapFiles::WriteTaggedContainer("rpve", file), {}));
}

void SceneGraphSeeds() {
  using namespace SceneGraphFiles;
  for (bool big : {false, true}) {
    ResourceFileWriter resources;
    resources.SetBigEndian(big);
    resources.SetRootType(TypeCode("root"));
    Id id{};
    for (int i = 0; i < 16; ++i) id[i] = static_cast<std::uint8_t>(i);
    resources.Add("mesh", TypeCode("mdl"), id, Bytes{1, 2, 3, 4});
    resources.Add("anim", TypeCode("mtb"), id, Bytes{5, 6, 7});
    Write("resource_file", big ? "big.res" : "little.res", resources.Build());

    SkeletonFileWriter skeleton;
    skeleton.SetBigEndian(big);
    SkeletonRecord root;
    root.name = "Root";
    SkeletonRecord child;
    child.name = "Child";
    child.parentName = "Root";
    child.parent = 0;
    child.kind = "JointEffectorNode";
    child.flags = SkeletonRecord::kQuaternion;
    child.rotation[3] = 1.0f;
    skeleton.Add(root);
    skeleton.Add(child);
    Write("skeleton", big ? "big.skl" : "little.skl", skeleton.Build());

    Element a;
    a.joint = "Spine";
    a.name = "Back";
    a.position[1] = 2.0f;
    Element b;
    b.joint = "Head";
    b.name = "Hat";
    b.rotation[2] = 0.25f;
    Write("element_id", big ? "big_v3.eid" : "little_v3.eid", WriteElementIds({a, b}, 3, big));
    Write("element_id", big ? "big_v2.eid" : "little_v2.eid", WriteElementIds({a, b}, 2, big));
  }
}

void AnimationSeeds() {
  Write("animation_file", "sample.mtb", AnimationSample::SampleFile());
  Write("animation_file", "sample_old.mtb", AnimationSample::SampleFile(48));
  Write("animation_file", "sample_unpacked.mtb", AnimationSample::SampleFile(66, false));
  Write("animation_packed", "sample.pack", AnimationSample::SamplePacked());
}

void CutSeeds() {
  Write("cut_data", "full.cut", CutTest::FullCut().Build());
  Write("cut_runtime", "full.cut", CutTest::FullCut().Build());
  // Two cameras switched by a curve, chains of one node each, focal and roll columns.
  CutDataFiles::CameraDataSpec camera;
  camera.switchColumn = 0;
  camera.tracks = {
      {"switch", {CutDataFiles::LinearCurve("tx", {{0, 0}, {10, 1}})}},
      {"nodeA",
       {CutDataFiles::LinearCurve("tx", {{0, 0}, {10, 10}}), CutDataFiles::ConstantCurve("tz", -10)}},
      {"nodeB", {CutDataFiles::ConstantCurve("ty", 2)}},
      {"nodeC", {CutDataFiles::ConstantCurve("tz", 5)}},
      {"lens", {CutDataFiles::ConstantCurve("ty", 50), CutDataFiles::ConstantCurve("rz", 0.25f)}},
  };
  for (int i = 0; i < 2; ++i) {
    CutDataFiles::CameraEntry entry;
    entry.chainA = {1};
    entry.chainB = {2};
    entry.chainC = {3};
    entry.focalColumn = 4;
    entry.rollColumn = 4;
    camera.cameras.push_back(entry);
  }
  Write("cut_camera", "two_cameras.ccb", CutDataFiles::CameraData(camera));
}

// The cut player targets: whole cut scenes and the sub-schedules clips of
// a fixed cut build (selector byte first), and single clip records (kind
// position, version, actor, start frame, record).
void CutPlayerSeeds() {
  using namespace CutDataFiles;
  WriteWithSelector("cut_schedule", "full.cut", 0, CutTest::FullCut().Build());
  auto named = [](std::uint8_t kind, const std::string& name) {
    Actor actor;
    actor.kind = kind;
    actor.name = name;
    return actor;
  };
  auto clipOf = [](std::uint8_t clipClass, std::int32_t start, Bytes record) {
    Clip clip;
    clip.clipClass = clipClass;
    clip.start = start;
    clip.record = std::move(record);
    return clip;
  };
  {
    CutFileWriter writer = CurveScheduleWriter(40000);
    writer.actorKinds = {{"ActionActor", 0}};
    writer.clipClasses = {{"NumberClip", 0}};
    writer.actors = {named(0, "actor")};
    writer.blocks[0].clips = {clipOf(0, 0, Bytes(12, 0))};
    writer.resourceTable = {{"none", 0}};
    WriteWithSelector("cut_schedule", "action.acb", 1, writer.Build());
    WriteWithSelector("cut_schedule", "actor_action.acb", 4, writer.Build());
  }
  {
    CutFileWriter writer = CurveScheduleWriter(600000);
    writer.actorKinds = {{"MotionCommand", 0}, {"LayerActor", 0}};
    writer.clipClasses = {{"MotionCommandClip", 0}, {"MotionLabelClip", 0}};
    MotionActorSpec header;
    header.layerCount = 2;
    header.byte9 = 5;
    header.flags = 0x40;
    writer.actors = {MotionActorRecord(header), LayerActorRecord(1, true, {{7, 0x83, 0}}),
                     LayerActorRecord(1, true, {{4, 1, 9}, {9, 2, 0}})};
    writer.blocks[0].clips = {clipOf(0, 0, {}), clipOf(1, 20000, MotionLabelRecord())};
    writer.resourceTable = {{"motion", 0x6D7462}};
    WriteWithSelector("cut_schedule", "motion.mcb", 2, writer.Build());
    WriteWithSelector("cut_schedule", "actor_motion.mcb", 5, writer.Build());
  }
  {
    CutFileWriter writer;
    writer.actorKinds = {{"CommonActor", 0}, {"ProxyActor", 0}};
    writer.clipClasses = {{"NumberClip", 0}, {"CalculateRegisterClip", 0}};
    writer.writeTracks = false;
    writer.writePacks = false;
    writer.actors = {named(1, "p0"), named(1, "p1")};
    writer.resourceTable = {{"none", 0}};
    Block block;
    block.name = "nested";
    block.length = static_cast<std::uint32_t>(YORB::Ulka::Engine::Common::kTicksPerSecond);
    block.flags = 1;
    block.clips = {clipOf(0, 0, Bytes(12, 0)), clipOf(1, 10000, Bytes(16, 0))};
    writer.blocks = {block};
    writer.instances = {BlockInstance{}};
    WriteWithSelector("cut_schedule", "nested.cut", 3, writer.Build());
  }

  // One seed per clip kind: a record from the writers where they have one,
  // otherwise 48 zero bytes.
  std::map<std::string, std::pair<std::uint8_t, Bytes>> records;
  namespace L = LibraryClips;
  CameraClipSpec camera;
  camera.end = 50000;
  records["CameraClip"] = {0, CameraClipRecord(camera)};
  records["LocalCameraClip"] = {0, LocalCameraClipRecord(camera)};
  records["ClipSyncClip"] = {0, ClipSyncRecord(false, {0})};
  records["FrameSyncClip"] = {0, FrameSyncRecord(3, 2)};
  records["BindActorClip"] = {0, BindActorRecord(1, 1)};
  records["UnbindActorClip"] = {0, UnbindActorRecord()};
  records["EffectClip"] = {0, EffectRecord(EffectClipSpec{})};
  records["TransformClip"] = {0, TransformRecord(TransformClipSpec{})};
  records["FogParamClip"] = {0, FogParamRecord(FogParamClipSpec{})};
  records["SetPosClip"] = {0, SetPosRecord(SetPosClipSpec{})};
  records["MovePosClip"] = {0, MovePosRecord(MovePosClipSpec{})};
  records["AutoMoveClip"] = {0, AutoMoveRecord(AutoMoveClipSpec{})};
  records["LoadClip"] = {0, L::LoadRecord(1, true, "pack")};
  records["UnloadClip"] = {0, L::LoadRecord(1, false, "")};
  records["ShowHideClip"] = {0, L::ShowHideRecord(true, true)};
  records["KillClip"] = {0, L::KillRecord({0, 3})};
  records["LightAddClip"] = {0, L::LightAddRecord(50000, 1, 0, 1, 0)};
  records["SEClip"] = {6, L::SoundEffectRecord(L::SoundEffectSpec{})};
  records["SendMessageClip"] = {0, L::MessageRecord(50000, "hello", 3)};
  records["FadeScreenClip"] = {0, L::FadeScreenRecord(50000, 0)};
  records["RandomClip"] = {0, L::RandomRecord({})};
  records["GetNumberClip"] = {0, L::NumberValueRecord(1, 2, 50000, false)};
  records["GetStringClip"] = {0, L::StringValueRecord("a", "b", 50000, true)};
  records["CrossFadeClip"] = {0, L::CrossFadeRecord(50000, 1, 0)};
  records["ShadowOnOffClip"] = {0, L::ShadowOnOffRecord(1, 0, 1, 0)};
  records["ShadowDirectionClip"] = {0, L::ShadowDirectionRecord(50000, 7, 0.5f, -1.0f, 0.25f)};
  records["CullingOnOffClip"] = {0, L::SwitchRecord(1)};
  records["PushPopClip"] = {0, L::PushPopRecord(50000, true)};
  records["UnconstrainClip"] = {0, L::UnconstrainRecord(0, 0)};
  records["BGActionClip"] = {0, L::BGActionRecord(2, "main")};
  records["WindClip"] = {0, L::WindRecord(50000, false)};
  records["SEVolumeClip"] = {0, L::SEVolumeRecord(50000, 50, {0})};
  records["SwitchCameraClip"] = {0, L::SwitchCameraRecord(0)};
  records["EffectTurnOffClip"] = {0, L::EffectTurnOffRecord({0}, true)};
  records["MotionClip_"] = {0, L::MotionRecord(50000, 0)};
  for (std::size_t i = 0; i < Fuzz::CutHarness::kClipKindCount; ++i) {
    auto found = records.find(Fuzz::CutHarness::kClipKinds[i]);
    const std::uint8_t version = found != records.end() ? found->second.first : 0;
    Bytes seed = {static_cast<std::uint8_t>(i), version, 2, 1};
    const Bytes record = found != records.end() ? found->second.second : Bytes(48, 0);
    seed.insert(seed.end(), record.begin(), record.end());
    Write("cut_clip_records", std::string(Fuzz::CutHarness::kClipKinds[i]) + ".rec", seed);
  }
}

// The controllers' record target: kind byte (0 action curve, 1 motion
// curve), key byte, then <length><record> for the header actor and the
// layer actors.
void ControllerSeeds() {
  auto records = [](std::uint8_t kind, const std::vector<Bytes>& list) {
    Bytes out = {kind, 3};
    for (const Bytes& r : list) {
      out.push_back(static_cast<std::uint8_t>(r.size()));
      out.insert(out.end(), r.begin(), r.end());
    }
    return out;
  };
  auto header = [](std::uint16_t resource, std::uint8_t parameters, std::uint8_t flags) {
    Bytes r(24, 0);
    std::memcpy(&r[4], &resource, 2);
    r[8] = parameters;
    r[12] = flags;
    return r;
  };
  // Layer records: info byte at 6 (int count, float flag), ints from 8.
  Bytes ints(20, 0);
  ints[6] = 0x42;  // two ints and floats
  ints[8] = 7;
  ints[12] = 9;
  Write("fw_controllers", "action.rec", records(0, {header(0, 0, 0x40)}));
  Write("fw_controllers", "motion.rec", records(1, {header(0, 2, 0x40), Bytes(12, 0), ints}));
  Write("fw_controllers", "motion_extra.rec", records(1, {header(0, 1, 0xC0), ints}));
}

void SheetSeeds() {
  using namespace Tools::Sheet;
  const std::vector<std::string> types = {"u8",   "str", "s16", "f16", "float", "bin",
                                          "bool", "s8",  "u16", "s32", "u32"};
  const std::string row = EncodeRow(
      types, {SheetValue::Int(7), SheetValue::Bytes("abc"), SheetValue::Int(-2), SheetValue::Real(1.5f),
              SheetValue::Real(-2.25f), SheetValue::Bytes(std::string("\x00\x01\x02", 3)), SheetValue::Int(1),
              SheetValue::Int(-3), SheetValue::Int(500), SheetValue::Int(-70000), SheetValue::Int(123456)});
  WriteWithSelector("excel_sheet", "row.bin", 0, FromString(row));
  WriteWithSelector("excel_sheet", "row_scrambled.bin", 0,
                    FromString(EncodeRow(
                        types,
                        {SheetValue::Int(1), SheetValue::Bytes("hidden"), SheetValue::Int(0),
                         SheetValue::Real(0), SheetValue::Real(0), SheetValue::Bytes(""), SheetValue::Int(0),
                         SheetValue::Int(0), SheetValue::Int(0), SheetValue::Int(0), SheetValue::Int(0)},
                        true)));
  WriteWithSelector("excel_sheet", "enable.bin", 1, FromString(BuildEnable({{0, 10}, {100, 5}})));
  WriteWithSelector("excel_sheet", "param.txt", 2, FromString("lang=1,mode=2,cache=4"));

  // Blocks: flags, first id, declared count, second block's first id, the
  // offsets and enable files' sizes (u16 LE), then the files themselves.
  const auto blockSeed = [](std::uint8_t flags, std::uint8_t count, const std::vector<std::string>& rows,
                            const std::string& enable) {
    const BlockFiles files = BuildBlock(rows);
    std::string seed{static_cast<char>(flags), 2, static_cast<char>(count), 40};
    for (std::size_t size : {files.offsets.size(), enable.size()}) {
      seed += static_cast<char>(size & 0xFF);
      seed += static_cast<char>(size >> 8);
    }
    return FromString(seed + files.offsets + enable + files.data);
  };
  const std::vector<std::string> variable = {"u32", "str", "bin"};
  std::vector<std::string> variableRows;
  for (int i = 0; i < 4; ++i) {
    variableRows.push_back(i == 2 ? std::string()
                                  : EncodeRow(variable, {SheetValue::Int(i), SheetValue::Bytes("r"),
                                                         SheetValue::Bytes("\x01\x02")}));
  }
  const std::vector<std::string> fixed = {"u32", "s16", "u16"};
  std::vector<std::string> fixedRows;
  for (int i = 0; i < 4; ++i)
    fixedRows.push_back(EncodeRow(fixed, {SheetValue::Int(i), SheetValue::Int(-i), SheetValue::Int(i * 7)}));
  const std::string enable = BuildEnable({{2, 4}});
  // All rows at once, with offsets and an enable file (count as declared).
  WriteWithSelector("excel_sheet", "block_all.bin", 3, blockSeed(8 | 16, 4, variableRows, enable));
  // Offsets holding more rows than declared, two blocks.
  WriteWithSelector("excel_sheet", "block_all_long.bin", 3, blockSeed(8 | 16 | 32, 2, variableRows, enable));
  // Rows on demand: map cache with variable rows, list with fixed rows and
  // compacted offsets, and fixed rows without offsets.
  WriteWithSelector("excel_sheet", "block_map.bin", 3, blockSeed(1 | 8 | 16, 4, variableRows, enable));
  WriteWithSelector("excel_sheet", "block_list_fixed.bin", 3,
                    blockSeed(2 | 4 | 8 | 16, 4, fixedRows, enable));
  WriteWithSelector("excel_sheet", "block_fixed_plain.bin", 3, blockSeed(3 | 4 | 16, 4, fixedRows, enable));
  // An enable file claiming a huge count.
  WriteWithSelector("excel_sheet", "block_huge_enable.bin", 3,
                    blockSeed(8 | 16, 4, variableRows, BuildEnable({{0, 0xFFFFFFF0u}})));

  SheetDefinition sheet;
  sheet.name = "items";
  sheet.types = {"u32", "str"};
  sheet.indexes = {"0", "1"};
  sheet.columnCount = "2";
  sheet.columnMax = "2";
  sheet.cache = "10";
  sheet.blocks.push_back(BlockDefinition{"/items.dat", "0", "10", "/items.off", "/items.enable"});
  const std::string list = BuildSheetList({sheet});
  Write("xml_text", "sheets.xml", list);
  Write("xml_text", "document.xml",
        std::string("<?xml version=\"1.0\"?>\n<!-- note -->\n<root a=\"1\" b='two'>text &amp; more"
                    "<child x=\"&lt;\"/><child>inner</child></root>\n"));
}

void FontSeeds() {
  FontTool::FontBuildOptions options;
  for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                           "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"}) {
    if (fs::exists(path)) {
      options.fontPath = path;
      break;
    }
  }
  if (options.fontPath.empty()) {
    std::fprintf(stderr, "no TrueType font found: no font seeds\n");
    return;
  }
  options.designSize = 10;
  options.codes = {U'A', U'b', U'?', U'\u00E9'};
  options.atlasSize = 32;
  for (bool gtex : {false, true}) {
    options.gtex = gtex;
    FontTool::BuiltFont built;
    std::string error;
    if (!FontTool::BuildFontFile(options, &built, &error)) {
      std::fprintf(stderr, "font seed: %s\n", error.c_str());
      continue;
    }
    Write("font_file", gtex ? "small_gtex.fnt" : "small_dds.fnt", built.file);
  }
}

void TextSeeds() {
  // Encoded text: "a", an unbound macro with a two-byte payload, "b"; a
  // bound-looking macro with a large integer length value.
  Write("macro_text", "plain_macro.bin", Bytes{'a', 2, 28, 3, 5, 6, 3, 'b'});
  Write("macro_text", "integer.bin", Bytes{'x', 2, 40, 4, 9, 9, 9, 3, 'y', 2, 41, 6, 0xF0, 1, 2, 3, 4, 3});
  // Texts for the text module over the target's sheet set: sheet cells,
  // nouns of each language and fixed phrases (misc row 7, item rows 1 to
  // 3), some followed by a NUL and a noun header.
  Component::Text::MacroEncoder encoder;
  Component::Text::MacroEncoder::SetEcho(false);
  const struct {
    const char* name;
    const char* source;
    const char* header;
  } texts[] = {
      {"sheet_cell.bin", "a<sheet(misc,7,255,lnum1)>b<num(lnum1)>", nullptr},
      {"nouns.bin",
       "<janoun(item,1,2,2,1)><ennoun(item,2,1,3,1)><denoun(item,2,1,1,2,1)><frnoun(item,1,2,1,1)>", nullptr},
      {"noun_header.bin", "<ennoun(item,1,3,1,1)>", "SGL;1/PLR;2/VOW;3/CNT;=0"},
      {"noun_sets.bin", "<denoun(item,2,3,2,1,2)>", "SET;2/SGL;1;2/PLR;2;2/GEN;=2;2/SGG;4;2/PLG;5;2/DEF;=0"},
      {"fixed.bin", "x<fixed(1,2)>y<fixed(0,7)>", nullptr},
      {"cell_fails.bin", "abc<ennoun(item,1,9,1,1)>", nullptr},
      {"choices.bin", "<if([lnum1>2],<sheet(misc,7,1)>,no)><switch(2,a,<caps(b)>)><split(a\\,b,\\,,2)>",
       nullptr},
  };
  for (const auto& t : texts) {
    Yorb::Misc::Utf8String encoded;
    encoder.Encode(encoded, t.source);
    std::string bytes = encoded.ToStdString();
    if (t.header != nullptr) bytes += std::string(1, '\0') + t.header;
    Write("macro_text", t.name, bytes);
  }
}

// Patch files: one of each version with every chunk and block kind, over the
// files of the check-pass target's installation.
Tools::Patch::PatchBlock PatchSeedBlock(char operation, const std::string& before, const std::string& after,
                                        char compression, std::uint8_t attributes) {
  Tools::Patch::PatchBlock block;
  block.operation = operation;
  block.compression = compression;
  block.attributes = attributes;
  Tools::Patch::DigestOf(FromString(before), block.oldDigest);
  if (operation != 'D') {
    Tools::Patch::DigestOf(FromString(after), block.newDigest);
    block.newSize = static_cast<std::uint32_t>(after.size());
    block.data = compression == 'Z' ? Tools::Patch::Deflate(FromString(after)) : FromString(after);
  }
  return block;
}

void PatchSeeds() {
  for (const std::uint8_t version : {std::uint8_t{1}, std::uint8_t{2}}) {
    Tools::Patch::ZuDudezWriter writer(version);
    writer.WriteFileHeader(4);
    writer.WriteFreeSpace(100, 200);
    writer.WriteOption(1, 1);
    writer.WriteOption(2, 0);
    writer.WriteAddDirectory("new");
    writer.WriteAddDirectory(Fuzz::PatchFuzzTree::kDirectories[0]);
    writer.WriteEntry("new/added.txt", {PatchSeedBlock('A', "", "added", 'N', 1)});
    writer.WriteEntry(Fuzz::PatchFuzzTree::kFiles[0].path,
                      {PatchSeedBlock('M', Fuzz::PatchFuzzTree::kFiles[0].content, "alpha two", 'Z', 2)});
    writer.WriteEntry(Fuzz::PatchFuzzTree::kFiles[1].path,
                      {PatchSeedBlock('D', Fuzz::PatchFuzzTree::kFiles[1].content, "", 'N', 0)});
    writer.WriteEntry(Fuzz::PatchFuzzTree::kFiles[2].path,
                      {PatchSeedBlock('A', "", "one", 'N', 0), PatchSeedBlock('A', "", "two", 'Z', 0),
                       PatchSeedBlock('M', "two", std::string(3000, 'x'), 'Z', 0)});
    writer.WriteDeleteDirectory(Fuzz::PatchFuzzTree::kDirectories[2]);
    writer.WriteDeleteDirectory("../outside");
    const std::string name = "v" + std::to_string(version) + ".zdz";
    Write("zududez_reader", name, writer.GetBytes());
    Write("zududez_apply_check", name, writer.GetBytes());
  }
}

// Version-check replies: the Content-Type line, then a body from the reply
// writer (unsigned: the parser does not look at signatures).
void VersionReplySeeds() {
  Tools::Patch::VersionReplySpec spec;
  Tools::Patch::ReplyPartSpec meta;
  meta.location = "P101.torrent";
  meta.content = "d8:announce4:teste\r\n";
  meta.patchLength = 3000;
  meta.signatureOverride = "c2lnbmF0dXJl";
  Tools::Patch::ReplyPartSpec notes;
  notes.location = "../outside.txt";
  notes.content = "notes";
  notes.signPart = false;
  Tools::Patch::ReplyPartSpec bare;
  bare.content = "no location";
  bare.signPart = false;
  spec.parts = {meta, notes, bare};
  Write(
      "version_reply", "three_parts",
      "multipart/mixed; boundary=" + spec.boundary + "\n" + Tools::Patch::WriteMultipartBody(spec, nullptr));
  Write("version_reply", "quoted",
        "multipart/mixed; boundary=\"" + spec.boundary + "\"\n" +
            Tools::Patch::WriteMultipartBody(spec, nullptr));
  spec.closeBody = false;
  Write(
      "version_reply", "unclosed",
      "multipart/mixed; boundary=" + spec.boundary + "\n" + Tools::Patch::WriteMultipartBody(spec, nullptr));
}

void InstallSeeds() {
  using namespace Component::Install;
  std::string body;
  std::uint32_t largest = 0;
  const std::vector<std::vector<std::pair<std::string, std::string>>> blocks = {
      {{"/a//0", "first file"}, {"/dir/b//0", "second"}}, {{"/c//0", std::string(300, 'c')}}};
  for (const auto& block : blocks) {
    std::string data;
    std::uint32_t raw = 0;
    for (const auto& [name, content] : block) {
      Yorb::Data::PackWrite pack;
      pack.Pack(name.c_str(), content.data(), static_cast<std::uint32_t>(content.size()));
      data.append(reinterpret_cast<const char*>(pack.GetData()), pack.GetSize());
      raw += static_cast<std::uint32_t>(content.size());
    }
    InstallBlockHeader header{static_cast<std::uint32_t>(data.size()), raw};
    body.append(reinterpret_cast<const char*>(&header), sizeof header);
    body += data;
    if (data.size() > largest) largest = static_cast<std::uint32_t>(data.size());
  }
  InstallFileHeader header;
  header.blockCount = static_cast<std::uint16_t>(blocks.size());
  header.pieceKiB = 1;
  header.largestBlock = largest;
  header.inputKiB = 1;
  header.check = ComputeInstallCheck(header);
  std::string file(reinterpret_cast<const char*>(&header), sizeof header);
  Write("install_file", "two_blocks.ins", file + body);

  Yorb::Data::PackWrite pack;
  pack.Pack("name", "content", 7);
  pack.Pack("other", "more content", 12);
  Write("pack_file", "two_entries.pack", pack.GetData(), pack.GetSize());
}

void EffectSeeds() {
  // An animation block of three sections (counts 0, 1, 1; elements at 48 and
  // 72), little-endian.
  Bytes b(112, 0);
  auto u32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&b[at], &v, 4); };
  auto u16 = [&](std::size_t at, std::uint16_t v) { std::memcpy(&b[at], &v, 2); };
  u32(0, 1);
  u32(4, 7);
  u32(8, 3);
  u32(12, 0x12345678);
  const std::uint32_t counts[3] = {0, 1, 1};
  std::uint32_t first = 0;
  for (std::uint32_t s = 0; s < 3; ++s) {
    u32(16 + 4 * s, counts[s]);
    u32(16 + 12 + 4 * s, counts[s] != 0 ? first : 0);
    first += counts[s];
  }
  u32(40, 48);
  u32(44, 72);
  u32(48, 0xAABBCCDD);
  u32(52, 2);
  u32(72, 0x01020304);
  u16(76, 3);
  WriteWithSelector("effect_block", "animation.bin", 1, b);
}

void StringTableSeeds() {
  std::vector<std::uint8_t> resource;
  std::string error;
  if (StringTable::EncodeStringTableText("1\tfirst text\n2\tsecond \\t tab\n40\tlast\n", &resource, &error))
    Write("string_table", "table.pex", resource);
  else
    std::fprintf(stderr, "string table seed: %s\n", error.c_str());
}

void ConfigSeeds() {
  using Yorb::Misc::Utf8String;
  class Settings : public Yorb::Misc::Config {
   public:
    Settings() : Config(3) {
      RegisterInt(Utf8String("width"), 0, 1, 0, 4096, 1280);
      RegisterString(Utf8String("server"), 0, 3, Utf8String("main"));
      RegisterInt(Utf8String("volume"), 2, 0, 0, 100, 80);
      RegisterString(Utf8String("comment"), 1, 31, Utf8String(""));
    }
  };
  Settings settings;
  settings.SetString(1, 31, Utf8String("a comment with spaces"));
  std::vector<std::uint8_t> text;
  settings.SaveToText(text);
  Write("config_text", "settings.cfg", text);
}

// Packets and segments of the reliable-UDP protocols from their writers, and
// state-machine inputs that carry them (operation 0: a datagram from a sender).
Bytes RudpPacketBytes(Yorb::Socket::RudpPacketType type, std::uint8_t sequence, std::uint8_t acknowledgement,
                      const std::string& payload) {
  Yorb::Socket::RudpPacket packet;
  packet.type = type;
  packet.sequence = sequence;
  packet.acknowledgement = acknowledgement;
  packet.connectionId = 0x1234;
  packet.length = static_cast<std::uint16_t>(payload.size());
  std::copy(payload.begin(), payload.end(), packet.payload.begin());
  Bytes out(static_cast<std::size_t>(Yorb::Socket::kRudpMaxDatagram));
  out.resize(static_cast<std::size_t>(
      Yorb::Socket::WriteRudpPacket(packet, out.data(), static_cast<int>(out.size()))));
  return out;
}

Bytes SegmentBytes(const Yorb::Socket::RUDP2::RUDPSegment& segment) {
  Bytes out(static_cast<std::size_t>(segment.size()));
  segment.write(out.data(), segment.size());
  return out;
}

Bytes StateInput(const std::vector<Bytes>& datagrams) {
  Bytes input;
  std::uint8_t sender = 0;
  for (const Bytes& datagram : datagrams) {
    input.insert(input.end(), {0, sender++, 0, static_cast<std::uint8_t>(datagram.size())});
    input.insert(input.end(), datagram.begin(), datagram.end());
    input.insert(input.end(), {2, 3, 1, 10, 3, 4, 2, 7});
  }
  return input;
}

void ReliableUdpSeeds() {
  using Yorb::Socket::RudpPacketType;
  namespace R2 = Yorb::Socket::RUDP2;
  const Bytes syn = RudpPacketBytes(RudpPacketType::Syn, 0, 63, "");
  const Bytes data = RudpPacketBytes(RudpPacketType::Data, 1, 63, "hello");
  const Bytes nak = RudpPacketBytes(RudpPacketType::Nak, 0, 0, std::string(1, '\x02'));
  const Bytes fin = RudpPacketBytes(RudpPacketType::Fin, 2, 63, "");
  Write("rudp_packet", "syn", syn);
  Write("rudp_packet", "data", data);
  Write("rudp_packet", "nak-with-list", nak);
  Write("rudp_packet", "fin", fin);
  Write("rudp_state", "syn-data-fin", StateInput({syn, data, fin}));
  Write("rudp_state", "out-of-order",
        StateInput({syn, RudpPacketBytes(RudpPacketType::Data, 3, 63, "late"), data}));

  const Bytes synSegment = SegmentBytes(R2::SYNSegment(17, R2::SynParameters{}));
  R2::SYNSegment synAck(40, R2::SynParameters{});
  synAck.setAck(17);
  const std::uint8_t payload[] = {'d', 'a', 't', 'a'};
  const Bytes dat = SegmentBytes(R2::DATSegment(18, 40, payload, sizeof payload));
  const Bytes ack = SegmentBytes(R2::ACKSegment(41, 40));
  const Bytes eak = SegmentBytes(R2::EAKSegment(41, 40, {19, 21}));
  const Bytes rst = SegmentBytes(R2::RSTSegment(19));
  const Bytes nul = SegmentBytes(R2::NULSegment(20));
  Write("rudp2_segment", "syn", synSegment);
  Write("rudp2_segment", "syn-ack", SegmentBytes(synAck));
  Write("rudp2_segment", "dat", dat);
  Write("rudp2_segment", "ack", ack);
  Write("rudp2_segment", "eak", eak);
  Write("rudp2_segment", "rst", rst);
  Write("rudp2_segment", "nul", nul);
  Write("rudp2_state", "syn-ack-data", StateInput({synSegment, ack, dat, nul}));
  Write("rudp2_state", "eak-rst", StateInput({synSegment, ack, eak, dat, rst}));
}

}  // namespace

// Renderer resource files, each behind its selector byte: for the chunk
// target 0 the chunk tree, 1 and 2 the PRT Huffman and word-LZ streams; for
// the node target the kind of node to build.
void RendererSeeds() {
  RendererData::Mesh mesh;
  mesh.name = "m";
  mesh.indices = {0, 1, 2};
  mesh.vertexCount = 3;
  mesh.vertexStreams.push_back(
      RendererData::FloatPositionsAndNormals({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1, 0, 0, 1, 0, 0, 1}));
  mesh.groups = {{"g", {0}}};
  RendererData::Model model;
  model.name = "small";
  model.meshes = {mesh};
  RendererData::ModelFile modelFile;
  modelFile.models = {model};
  WriteWithSelector("renderer_chunks", "model.mdl", 0, RendererData::WriteModel(modelFile));
  WriteWithSelector("renderer_nodes", "model.wrb", 0, RendererData::WriteModel(modelFile));

  RendererData::MaterialFile material;
  RendererData::Program vertex;
  vertex.name = "v.vpo";
  vertex.byteCode = RendererData::AssembleProgram(true, {"world"});
  RendererData::Program pixel;
  pixel.name = "p.fpo";
  pixel.byteCode = RendererData::AssembleProgram(false, {"tint"});
  material.programs = {vertex, pixel};
  RendererData::Parameter tint;
  tint.name = "tint";
  material.parameters = {tint};
  WriteWithSelector("renderer_chunks", "material.mtl", 0, RendererData::WriteMaterial(material));
  WriteWithSelector("renderer_chunks", "texture.txb", 0,
                    RendererData::WriteTexture(RendererData::MakeDds(4, 4, 1), 16));
  WriteWithSelector("renderer_chunks", "blocks.prt", 0, RendererData::WritePrtBlockSet({1, 2}, {3}));
  // The node target's selectors follow its type table: model, material,
  // txb texture, plain DDS texture, PRT block set.
  WriteWithSelector("renderer_nodes", "material.sdrb", 1, RendererData::WriteMaterial(material));
  WriteWithSelector("renderer_nodes", "texture.txb", 2,
                    RendererData::WriteTexture(RendererData::MakeDds(4, 4, 1), 16));
  WriteWithSelector("renderer_nodes", "texture.dds", 3, RendererData::MakeDds(8, 4, 2));
  WriteWithSelector("renderer_nodes", "blocks.pbs", 4, RendererData::WritePrtBlockSet({1, 2}, {3}));
  for (std::uint32_t flags : {0x100u, 0x1u}) {
    RendererData::PrtStreamFile stream;
    stream.flags = flags;
    RendererData::PrtSet set;
    set.name = "s";
    set.lists = {{{{7, Bytes(24, 3)}, {9, Bytes(8, 5)}}}};
    stream.sets = {set};
    Bytes bytes;
    if (RendererData::WritePrtStream(stream, &bytes))
      WriteWithSelector("renderer_nodes", flags == 0x100u ? "stream_huffman.prt" : "stream_words.prt", 5,
                        bytes);
  }

  Bytes plain(2048);
  for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>((i * 7) % 23);
  // A resource file as a map holds them: a model whose mesh uses a material,
  // the material and a texture, for the tree and the drawables built on it.
  SceneGraphFiles::ResourceFileWriter wrapped;
  wrapped.SetRootType(SceneGraphFiles::TypeCode("pak"));
  const auto resourceId = [](const char* text) {
    SceneGraphFiles::Id id{};
    const auto uid = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceUid::FromText(text);
    std::copy(std::begin(uid.bytes), std::end(uid.bytes), id.begin());
    return id;
  };
  RendererData::ModelFile dressed = modelFile;
  dressed.models[0].meshes[0].materialId =
      YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceUid::FromText("mat");
  dressed.models[0].meshes[0].materialType = SceneGraphFiles::TypeCode("sdrb");
  wrapped.Add("small", SceneGraphFiles::TypeCode("wrb"), resourceId("small"),
              RendererData::WriteModel(dressed));
  wrapped.Add("mat", SceneGraphFiles::TypeCode("sdrb"), resourceId("mat"),
              RendererData::WriteMaterial(material));
  wrapped.Add("tex.dds", SceneGraphFiles::TypeCode("dds"), resourceId("tex.dds"),
              RendererData::MakeDds(4, 4, 1));
  Write("resource_file", "model.res", wrapped.Build());
  // With a base skeleton the merged drawable is built too.
  SceneGraphFiles::SkeletonFileWriter skeleton;
  SceneGraphFiles::SkeletonRecord bone;
  bone.name = "Root";
  skeleton.Add(bone);
  wrapped.Add("bones", SceneGraphFiles::TypeCode("skl"), resourceId("bones"), skeleton.Build());
  Write("resource_file", "skinned.res", wrapped.Build());

  WriteWithSelector("renderer_chunks", "stream.huf", 1, RendererData::PrtHuffmanEncode(plain));
  Bytes words;
  if (RendererData::PrtWordLzEncode(plain, &words))
    WriteWithSelector("renderer_chunks", "stream.lz", 2, words);
}

// Pack lists: roots and named and unnamed sets, files with and without node
// targets, quoted fields and a platform path.
void PackListSeeds() {
  using namespace Tools::PackList;
  PackListSource source;
  source.rootPaths = {"data/root", "data, quoted"};
  source.sets.push_back({"stage",
                         "0123456789",
                         "pak",
                         {{"hero", "mdl", "chara/.*./hero.mdl", "world/actor/"},
                          {"skin", "dds", "chara/hero_d.dds", ""},
                          {"note", "txt", " leading blank.txt", "world\\"}}});
  source.sets.push_back(
      {"", "", "", {{"hero", "mdl", "chara/.*./hero.mdl", ""}, {"sky", "dds", "bg/sky.dds", "sky/"}}});
  std::string text;
  std::string error;
  if (!WritePackList(source, &text, &error)) {
    std::fprintf(stderr, "pack list seed: %s\n", error.c_str());
    std::exit(1);
  }
  Write("pack_list", "two_sets.pkl", text);
  PackListSource roots;
  roots.rootPaths = {"only/root"};
  if (WritePackList(roots, &text, &error)) Write("pack_list", "roots.pkl", text);
}

// Effect packages: the sample tree's packages, one with backslashed and
// forward paths, and one without lines.
void EffectPackageSeeds() {
  using namespace Tools::EffectPackage;
  std::vector<TreePackage> packages;
  std::vector<ResourceFile> resources;
  SampleTree(&packages, &resources);
  std::string text;
  std::string error;
  for (const TreePackage& package : packages) {
    if (!WritePackageText(package.files, &text, &error)) {
      std::fprintf(stderr, "effect package seed: %s\n", error.c_str());
      std::exit(1);
    }
    Write("effect_package", package.name + ".veff.pkl", text);
  }
  if (WritePackageText({}, &text, &error)) Write("effect_package", "empty.veff.pkl", text);
}

// Scene packets for the actor kinds (fuzz/targets/scene_world_actor_kinds.cpp):
// records {u16 type, u8 target, u8 size, payload}; 0xFFFE makes an actor of
// the kind the payload's first byte picks, 0xFFFF runs a frame. Every kind
// is made, framed, sent a few events (codes 0-40, a word or a zeroed block)
// and framed again; a second seed releases them half way.
void SceneWorldActorSeeds() {
  constexpr std::uint16_t kCreate = 0xFFFE, kFrame = 0xFFFF, kFirstEvent = 20, kRelease = 13;
  constexpr std::uint8_t kKindCount = 9;
  auto record = [](Bytes& out, std::uint16_t type, std::uint8_t target, const Bytes& payload) {
    out.push_back(static_cast<std::uint8_t>(type & 0xFF));
    out.push_back(static_cast<std::uint8_t>(type >> 8));
    out.push_back(target);
    out.push_back(static_cast<std::uint8_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
  };
  Bytes made;
  for (std::uint8_t kind = 0; kind < kKindCount; ++kind) {
    Bytes payload{kind};
    const std::string name = "actor" + std::to_string(kind);
    payload.insert(payload.end(), name.begin(), name.end());
    record(made, kCreate, kind % 8, payload);
  }
  for (int i = 0; i < 2; ++i) record(made, kFrame, 0, {});
  Bytes driven = made;
  for (std::uint8_t target = 0; target < 8; ++target)
    for (std::uint16_t code : {0, 1, 4, 8, 12, 19, 28, 33, 40}) {
      record(driven, static_cast<std::uint16_t>(kFirstEvent + code), target, Bytes{1, 0, 0, 0});
      record(driven, static_cast<std::uint16_t>(kFirstEvent + code), target, Bytes(116, 0));
    }
  for (int i = 0; i < 4; ++i) record(driven, kFrame, 0, {});
  Write("scene_world_actor_kinds", "every_kind_driven.bin", driven);
  Bytes released = made;
  for (std::uint8_t target = 0; target < 8; target += 2) record(released, kRelease, target, {});
  for (int i = 0; i < 3; ++i) record(released, kFrame, 0, {});
  Write("scene_world_actor_kinds", "every_kind_half_released.bin", released);
}

// One record of every character-info kind.
void CharaInfoSeeds() {
  for (const CharaDataFiles::NamedRecord& record : CharaDataFiles::SampleRecords()) {
    Write("chara_info", record.type + ".bin", record.bytes);
  }
}

// A character built from every record kind and driven: items {u8 op, u16
// size, bytes} (fuzz/targets/chara_info_actor.cpp): the records (templates
// and common speeds under the names the character puts first), the set-up,
// frames, moved record blocks, an appearance command and more frames.
void CharaActorSeeds() {
  static constexpr const char* kTypes[] = {"ciba", "cibb", "cibc", "cibe", "cibf", "cibg",
                                           "cibh", "cibm", "cibp", "cibt", "cibw"};
  constexpr std::uint8_t kTemplateName = 1;
  constexpr std::uint8_t kCommonName = 2;
  constexpr std::uint8_t kMotionName = 3;
  constexpr std::uint8_t kSetUp = 0x40, kFrame = 0x41, kMove = 0x42, kCommand = 0x80;
  constexpr std::uint8_t kAppearance = 8;
  constexpr std::size_t kAppearanceBytes = 29 * 4;
  auto item = [](Bytes& out, std::uint8_t op, const Bytes& bytes) {
    out.push_back(op);
    out.push_back(static_cast<std::uint8_t>(bytes.size() & 0xFF));
    out.push_back(static_cast<std::uint8_t>(bytes.size() >> 8));
    out.insert(out.end(), bytes.begin(), bytes.end());
  };
  Bytes records;
  for (const CharaDataFiles::NamedRecord& record : CharaDataFiles::SampleRecords()) {
    const auto kind = std::find_if(std::begin(kTypes), std::end(kTypes),
                                   [&](const char* type) { return record.type == type; });
    if (kind == std::end(kTypes)) continue;
    const auto index = static_cast<std::uint8_t>(kind - std::begin(kTypes));
    std::uint8_t name = 0;
    if (record.type == "cibm") name = kTemplateName;
    if (record.type == "cibg") name = kCommonName;
    if (record.type == "cibt") name = kMotionName;
    item(records, static_cast<std::uint8_t>(index + 11 * name), record.bytes);
  }
  Bytes driven = records;
  item(driven, kSetUp, {});
  for (int i = 0; i < 4; ++i) item(driven, kFrame, {});
  item(driven, kMove, {});
  item(driven, kFrame, {});
  item(driven, static_cast<std::uint8_t>(kCommand + kAppearance), Bytes(kAppearanceBytes, 0));
  for (int i = 0; i < 3; ++i) item(driven, kFrame, {});
  Write("chara_info_actor", "every_record.bin", driven);
  Write("chara_info_actor", "records_only.bin", records);
}

// An equipment rule table of 287 one-byte columns and one of mixed widths;
// a cut data set's motion list.
void EquipParamSeeds() {
  CharaDataFiles::EquipParamDescription full;
  full.widths.assign(287, 8);
  full.rows.assign(3, std::vector<std::uint8_t>(287, 1));
  Write("equip_param", "full.bin", CharaDataFiles::WriteEquipParam(full));
  CharaDataFiles::EquipParamDescription mixed;
  mixed.widths = {3, 5, 8, 1, 7, 0, 2};
  mixed.rows = {{5, 17, 200, 1, 100, 0, 3}, {7, 31, 255, 0, 127, 0, 1}};
  Write("equip_param", "mixed.bin", CharaDataFiles::WriteEquipParam(mixed));
  Write("cut_list", "motions.lst", CharaDataFiles::WriteCutList({"mb_idle", "mb_walk", "", "mb_gesture"}));
  // Sound-table parts: the selector byte, then the ids (part 0 longer than its limit).
  for (std::uint8_t part = 0; part < 5; ++part) {
    std::vector<std::uint32_t> ids(part == 0 ? 200 : 12);
    for (std::size_t i = 0; i < ids.size(); ++i)
      ids[i] = 0x1000u * (part + 1u) + static_cast<std::uint32_t>(i);
    CharaDataFiles::Bytes bytes{part};
    const CharaDataFiles::Bytes table = CharaDataFiles::WriteSoundTablePart(ids);
    bytes.insert(bytes.end(), table.begin(), table.end());
    Write("chara_sound_table", "part" + std::to_string(part) + ".bin", bytes);
  }
  // Sound-id files: a weapon's three ids, and one with a trailing half word.
  Write("sound_id_file", "weapon.sri", CharaDataFiles::WriteSoundIdFile({0x2710, 0x2711, 0x2712}));
  CharaDataFiles::Bytes ragged = CharaDataFiles::WriteSoundIdFile({0x00C80001, 0x00C80002});
  ragged.push_back(0x7F);
  ragged.push_back(0x01);
  Write("sound_id_file", "ragged.sri", ragged);
}

// A placed unit tree with a folder, and the same with the folder missing.
void LayoutUnitTreeSeeds() {
  const std::vector<std::uint8_t> sample = Fuzz::LayoutUnitTreeScene::Sample();
  Write("layout_unit_tree", "placed_tree.bin", sample.data(), sample.size());
  std::vector<std::uint8_t> noFolder = sample;
  std::memset(noFolder.data() + 8, 0, 4);
  Write("layout_unit_tree", "no_folder.bin", noFolder.data(), noFolder.size());
}

// One definition record of each kind with one instance record, behind the
// layout_kinds prefix {kind index, flags, 2 bytes, definition, instance}.
void LayoutKindSeeds() {
  namespace T = Tools::LayoutData;
  struct Seed {
    const char* name;
    std::uint8_t kindIndex;  // index into the kind table
    std::int32_t type;
    void (*fill)(T::LayoutImageBytes&, std::uint32_t);
    bool placed = false;  // a BG instance record with part placements and a share name
  };
  const Seed seeds[] = {
      {"light", 3, 4, [](T::LayoutImageBytes& i, std::uint32_t at) { T::WriteLightRecord(i, at, {}); }},
      {"sound_emitter", 5, 6,
       [](T::LayoutImageBytes& i, std::uint32_t at) {
         T::WriteSoundEmitterRecord(i, at, {"bank", 3, true, {1}});
       }},
      {"time_line", 6, 7,
       [](T::LayoutImageBytes& i, std::uint32_t at) {
         T::WriteTimeLineRecord(i, at, {'@', 'C', 'R', 'S', 'T'});
         T::WriteTimeLineSchedule(i, at, {{3, {0, 0, 1, 0, 0, 0}}, {0, {0xFF, 0, 0x0F, 0, 0, 0x80}}});
       }},
      {"trigger_box", 7, 8,
       [](T::LayoutImageBytes& i, std::uint32_t at) { T::WriteBoxRecord(i, at, 0, 0x09, 0); }},
      {"collision_box", 8, 9,
       [](T::LayoutImageBytes& i, std::uint32_t at) { T::WriteBoxRecord(i, at, 2, 3, 1); }},
      {"occlusion", 9, 10,
       [](T::LayoutImageBytes& i, std::uint32_t at) { T::WriteOcclusionRecord(i, at, true); }},
      {"attribute", 10, 11,
       [](T::LayoutImageBytes& i, std::uint32_t at) {
         T::WriteAttributeRecord(i, at, {{"water", 1, "wet", 2, 3}}, {{"name", 7}}, "phys", 4);
       }},
      {"screen_env", 11, 13,
       [](T::LayoutImageBytes& i, std::uint32_t at) { T::WriteScreenEnvRecord(i, at, {}); }},
      {"character", 12, 14,
       [](T::LayoutImageBytes& i, std::uint32_t at) {
         T::WriteModelRecord(i, at, {"npc", "", "", {{"walk", 0, 1, 5}, {"idle", 0, 3, 2}}, 1}, true);
       }},
      {"effect", 13, 15,
       [](T::LayoutImageBytes& i, std::uint32_t at) { T::WriteEffectRecord(i, at, "fx", "leaf"); }},
      {"bg_parts", 1, 2,
       [](T::LayoutImageBytes& i, std::uint32_t at) {
         T::WriteModelRecord(i, at, {"rock", "phys", "attr", {{"sway", 0, 1, 0}, {"curve", 1, 0, 0}}, 0},
                             false);
       }},
      {"bg_parts_placed", 1, 2,
       [](T::LayoutImageBytes& i, std::uint32_t at) {
         T::WriteModelRecord(i, at, {"house", "", "", {}, -1, 0, 0, 10}, false);
       },
       true},
      {"enemy_path", 2, 3,
       [](T::LayoutImageBytes& i, std::uint32_t at) {
         T::WriteEnemyPathRecord(
             i, at, {{{{1, 2, 3}, 0, {1}, 1, 2}, {{4, 5, 6}, -1, {0}, 3, 4}}, {{0, 0, 1, 1}}, {"a"}}, true);
       }},
      {"camera", 15, 17,
       [](T::LayoutImageBytes& i, std::uint32_t at) {
         T::WriteCameraRecord(i, at, {1, 2, 3}, {4, 5, 6});
       }},
      {"wind", 17, 19,
       [](T::LayoutImageBytes& i, std::uint32_t at) {
         T::WriteWindRecord(i, at, {{"gust", "DATA", 0}}, 1, "CALM");
       }},
      {"cube_map", 18, 20,
       [](T::LayoutImageBytes& i, std::uint32_t at) {
         T::WriteCubeMapRecord(i, at, {{"sky", "", 1}});
       }},
  };
  for (const Seed& seed : seeds) {
    T::LayoutImageBytes image;
    const std::uint32_t definition = image.Append(T::KindRecordSize(seed.type));
    image.PutPointer(definition + 8, image.AppendText(seed.name));
    seed.fill(image, definition);
    const std::uint32_t instance = image.Append(60);
    const std::string id =
        seed.type == 15 ? T::InteriorBoundEffectId(seed.name) : std::string(seed.name) + "0";
    image.PutPointer(instance + 8, image.AppendText(id));
    T::BgInstanceDescription placed;
    placed.drawFlags = 0x02;
    placed.placements = {{{1, 2, 3}, {0.5f, 0, 0}, {1, 1, 1}, "roof"},
                         {{0, 0, 1}, {0, 1, 0}, {2, 2, 2}, "door"}};
    placed.materialGroups = {"stone", "", "wood", ""};
    const std::uint32_t typeData = seed.placed ? T::WriteBgInstanceRecord(image, placed) : image.Append(44);
    image.PutPointer(instance + 16, typeData);
    if (seed.type == 4) T::WriteLightInstanceFade(image, typeData, {0, 10, 50, 60});
    image.PutByte(instance + 20, 0x05);
    const float zero[3] = {0, 0, 0}, one[3] = {1, 1, 1};
    image.PutPointer(instance + 44, image.AppendVector(zero));
    image.PutPointer(instance + 48, image.AppendVector(one));
    std::vector<std::uint8_t> bytes = {seed.kindIndex, 0, 0, 0};
    for (const std::uint32_t word : {definition, instance})
      for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<std::uint8_t>(word >> (8 * b)));
    bytes.insert(bytes.end(), image.Bytes().begin(), image.Bytes().end());
    Write("layout_kinds", std::string(seed.name) + ".bin", bytes.data(), bytes.size());
  }
}

// A two-level unit tree (a root unit with one member, a child unit with a
// light member) of the layout writer.
LayoutFiles::RecordRef AddSeedUnitTree(LayoutFiles::LayoutWriter& writer, LayoutFiles::RecordRef member,
                                       LayoutFiles::RecordRef light) {
  Tools::LayoutData::UnitDescription root;
  root.unitId = 1;
  Tools::LayoutData::UnitMemberDescription first;
  first.id = "door";
  first.definitionRecord = member.index;
  first.memberId = 1;
  root.members.push_back(first);
  Tools::LayoutData::UnitDescription child;
  child.unitId = 2;
  child.translation[1] = 2.0f;
  Tools::LayoutData::UnitMemberDescription second;
  second.id = "bulb";
  second.definitionRecord = light.index;
  second.memberId = 2;
  child.members.push_back(second);
  root.children.push_back(child);
  return writer.AddUnitTree("house", root);
}

LayoutFiles::Instance SeedInstance(const std::string& name, LayoutFiles::RecordRef base, bool wholeLife) {
  LayoutFiles::Instance instance;
  instance.name = name;
  instance.base = base;
  instance.wholeLife = wholeLife;
  return instance;
}

// Layouts: a 3 x 3 grid of divide-map folders, whole-life and block-only
// instances, a shared folder, a Light left out at set-up, draw environments
// and their id table, unit trees placed for the whole life and in a block;
// in both header byte orders.
// A weather (a draw environment with two fog entries) and a sky placing its
// BGParts object "sky0_sun" twice, with a reverb table in its header.
void WriteWeatherLayoutSeeds() {
  LayoutFiles::LayoutWriter weather;
  weather.AddSettings(LayoutFiles::Settings{});
  LayoutFiles::DrawEnvDescription env;
  env.name = "dwev_0_field";
  env.hasFog = true;
  env.fogSource = "fog";
  env.fogEntries.push_back({0.7f, 0.8f, 0.9f, 100.0f, 0, 0, 0, 0, 900.0f, 1.0f, 1.0f, 0});
  env.fogEntries.push_back({0.1f, 0.1f, 0.2f, 10.0f, 0, 0, 0, 0, 140.0f, 0.5f, 0.5f, 0});
  weather.AddDrawEnv(env);
  Write("weather_layout", "weather.byl", weather.Write());
  LayoutFiles::LayoutWriter sky;
  sky.AddSettings(LayoutFiles::Settings{});
  sky.reverbTable = {{"dwev_0_field", 0.9f, 0}, {"dwev_1_cave", 0.4f, 1}};
  Tools::LayoutData::ModelDescription model;
  model.model = "sky0_sun";
  const LayoutFiles::RecordRef sun = Tools::LayoutData::AddBgModel(sky, 2, "sky0_sun", model);
  for (int i = 0; i < 2; ++i) {
    LayoutFiles::Instance instance = SeedInstance("sun" + std::to_string(i), sun, true);
    instance.translation = {static_cast<float>(i), 200.0f, 0.0f};
    sky.AddInstance(instance);
  }
  Write("weather_layout", "sky.byl", sky.Write());
}

void LayoutSeeds() {
  LayoutFiles::LayoutWriter writer;
  writer.info.package = "seed";
  LayoutFiles::Settings settings;
  settings.blockCount = {3, 1, 3};
  const LayoutFiles::RecordRef field = writer.AddDrawEnv("field");
  settings.drawEnvs = {{1, field}};
  writer.AddSettings(settings);
  const LayoutFiles::RecordRef marker = writer.AddBaseObject(16, "marker");
  const LayoutFiles::RecordRef lamp = writer.AddLight("lamp", 1);
  const LayoutFiles::RecordRef litRef = writer.AddInstance(SeedInstance("lit", lamp, true));
  const LayoutFiles::RecordRef heroRef =
      writer.AddInstance(SeedInstance("hero", writer.AddBaseObject(5, "hero"), true));
  writer.AddSharedFolder("folder", {heroRef, litRef});
  const LayoutFiles::RecordRef tree = AddSeedUnitTree(writer, marker, writer.AddLight("bulb", 0));
  LayoutFiles::Instance house = SeedInstance("house", tree, true);
  house.members = {{0, 0x05, 0, 1}, {0, 0x01, 2, 2}};
  writer.AddInstance(house);
  const LayoutFiles::RecordRef shed = writer.AddInstance(SeedInstance("shed", tree, false));
  for (int x = 0; x < 3; ++x)
    for (int z = 0; z < 3; ++z) {
      const LayoutFiles::RecordRef cell =
          writer.AddInstance(SeedInstance("cell" + std::to_string(x * 3 + z), marker, false));
      if (x == 1 && z == 1)
        writer.AddDivideMap("block" + std::to_string(x * 3 + z), x, 0, z, {cell, litRef, shed});
      else
        writer.AddDivideMap("block" + std::to_string(x * 3 + z), x, 0, z, {cell, litRef});
    }
  writer.AddPrt();
  Write("layout_image", "grid.byl", writer.Write(LayoutFiles::HeaderOrder::kNative));
  Write("layout_image", "grid_swapped.byl", writer.Write(LayoutFiles::HeaderOrder::kSwapped));
  Write("layout_image", "empty.byl", LayoutFiles::LayoutWriter().Write());
  WriteWeatherLayoutSeeds();
}

// Sparkle files, and window command records {u8 actor, u8 command, u8 size,
// payload} (command 0xFF draws) for window_commands.
class WindowRecords {
 public:
  WindowRecords& Command(std::uint8_t actor, std::int32_t command, const Bytes& payload) {
    bytes.push_back(actor);
    bytes.push_back(static_cast<std::uint8_t>(command));
    bytes.push_back(static_cast<std::uint8_t>(payload.size()));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return *this;
  }
  WindowRecords& Draw() { return Command(0, 0xFF, {}); }
  Bytes bytes;
};

template <typename... T>
Bytes Words(T... values) {
  Bytes out;
  const auto put = [&out](auto value) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof value);
  };
  (put(values), ...);
  return out;
}

Bytes NameField(const std::string& name) {
  Bytes out(name.begin(), name.end());
  out.resize(Application::Scene::Command::Window::kNameFieldSize, 0);
  return out;
}

// Tool sessions for the effect-tool link: whole messages (operation 4:
// kind, 16-bit length, payload) carrying written images and controls, and
// a message cut into begin, data and end operations.
void EffectToolLinkSeeds() {
  namespace E = Corvane::Tools::EffectData;
  const Bytes effect = E::WriteEffectFile({"fx", E::WriteInstanceRecord(E::SampleEffect()), {}, 0});
  const Bytes leaf =
      E::WriteLeafFile({"tbl", 8, {{E::LeafItemId(1), "fx", {}}, {E::LeafItemId(2), "fx", {}}}});
  const Bytes leafins = E::WriteLeafinsFile({"ins", 7, {{E::LeafinsItemId(1), "tbl", E::LeafItemId(1), {}}}});
  const Bytes settings = E::WritePlaySettingsFile({30, 1});
  const Bytes switches =
      E::WriteSwitchTableFile({"tbl", {{E::LeafItemId(1), false}, {E::LeafItemId(2), true}}});
  auto message = [](Bytes& out, std::uint8_t kind, const Bytes& payload) {
    out.push_back(4);
    out.push_back(kind);
    out.push_back(static_cast<std::uint8_t>(payload.size()));
    out.push_back(static_cast<std::uint8_t>(payload.size() >> 8));
    out.insert(out.end(), payload.begin(), payload.end());
  };
  Bytes play;
  message(play, 1, effect);
  message(play, 2, settings);
  message(play, 6, {1});
  message(play, 24, {1});
  play.insert(play.end(), {5, 1, 5, 3});
  Write("effect_tool_link", "effect_play.bin", play);
  Bytes tables;
  message(tables, 1, effect);
  message(tables, 19, leaf);
  message(tables, 22, leafins);
  message(tables, 18, switches);
  tables.insert(tables.end(), {5, 4});  // repeat mode 1
  message(tables, 6, {1});
  tables.insert(tables.end(), {5, 3});
  message(tables, 12, {1});
  message(tables, 23, {1});
  Write("effect_tool_link", "tables.bin", tables);
  // Begin (tool sender, channel 1, a 5-byte header), data in two pieces, end, pump.
  Bytes pieces = {
      0, 0, 1, 5, static_cast<std::uint8_t>(effect.size()), static_cast<std::uint8_t>(effect.size() >> 8),
      0, 0, 1};
  const std::size_t half = effect.size() / 2;
  for (const auto& [from, to] : {std::pair<std::size_t, std::size_t>{0, half}, {half, effect.size()}}) {
    pieces.push_back(1);
    pieces.push_back(static_cast<std::uint8_t>(to - from));
    pieces.push_back(static_cast<std::uint8_t>((to - from) >> 8));
    pieces.insert(pieces.end(), effect.begin() + static_cast<std::ptrdiff_t>(from),
                  effect.begin() + static_cast<std::ptrdiff_t>(to));
  }
  pieces.insert(pieces.end(), {2, 3, 1});
  Write("effect_tool_link", "pieces.bin", pieces);
  // The same session as the socket carries it: records of message id,
  // channel, length and bytes.
  Bytes records;
  auto record = [&records](std::uint32_t id, const Bytes& bytes) {
    for (std::uint32_t w : {id, 10u, static_cast<std::uint32_t>(bytes.size())})
      for (int i = 0; i < 4; ++i) records.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
    records.insert(records.end(), bytes.begin(), bytes.end());
  };
  const auto n = static_cast<std::uint32_t>(effect.size());
  record(0x1003, {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8), 0, 0, 1});
  record(0x1000, effect);
  record(0x1004, {});
  Write("tool_link_records", "effect.bin", records);
  Bytes cut(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(records.size() / 2));
  Write("tool_link_records", "cut.bin", cut);
  // Long records the target offers placement runs: counters 3 to 8 in
  // turn, a jump, and a record of another length.
  Bytes placed;
  auto placeable = [&placed](std::uint32_t id, std::uint16_t counter, std::size_t body) {
    Bytes payload = {'P', static_cast<std::uint8_t>(counter), static_cast<std::uint8_t>(counter >> 8), 0};
    for (std::size_t i = 0; i < body; ++i) payload.push_back(static_cast<std::uint8_t>(i * 7 + counter));
    for (std::uint32_t w : {id, 10u, static_cast<std::uint32_t>(payload.size())})
      for (int i = 0; i < 4; ++i) placed.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
    placed.insert(placed.end(), payload.begin(), payload.end());
  };
  for (std::uint16_t counter = 3; counter < 9; ++counter) placeable(0x1000, counter, 5000);
  placeable(0x1000, 20, 5000);
  placeable(0x1000, 21, 4500);
  placeable(0x1003, 22, 5000);
  Write("tool_link_records", "placed.bin", placed);
}

// Runs of effect resource files (kind byte, length, file) in both arrival
// orders: effect, leaf table, leaf-instance table, model, texture.
void EffectResourceSeeds() {
  namespace E = Corvane::Tools::EffectData;
  const Bytes effect =
      E::WriteEffectFile({"fx0", E::WriteInstanceRecord(E::SampleEffect()), {{"mdl", "vmdl"}}, 0});
  const Bytes leaf = E::WriteLeafFile(
      {"tbl",
       8,
       {{E::LeafItemId(1), "fx0", {{"YORB/Ulka/Engine/Vfx/VekControl/Controls/LeafLife", -3, 2}}}}});
  const Bytes leafins = E::WriteLeafinsFile({"ins", 7, {{E::LeafinsItemId(1), "tbl", E::LeafItemId(1), {}}}});
  E::ModelSection section;
  section.names = {{0, {"quad"}}};
  section.records9 = {{7, 1, 3, {0, 1, 2}}};
  const Bytes model = E::WriteModelFile({"mdl", E::WriteModelSection(section, true), 1, 0});
  const Bytes texture = E::WriteTextureFile({"tex", Bytes(32, 0x80), 1});
  auto run = [](std::initializer_list<std::pair<std::uint8_t, const Bytes*>> files) {
    Bytes out;
    for (const auto& [kind, file] : files) {
      out.push_back(kind);
      const auto length = static_cast<std::uint32_t>(file->size());
      for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
      out.insert(out.end(), file->begin(), file->end());
    }
    return out;
  };
  Write("effect_resources", "effects_first.bin",
        run({{0, &effect}, {1, &leaf}, {2, &leafins}, {3, &model}, {4, &texture}}));
  Write("effect_resources", "tables_first.bin", run({{2, &leafins}, {1, &leaf}, {3, &model}, {0, &effect}}));
  const Bytes leafBig = E::ToBigEndian(leaf), leafinsBig = E::ToBigEndian(leafins),
              modelBig = E::ToBigEndian(model), textureBig = E::ToBigEndian(texture);
  Write("effect_resources", "big_endian.bin",
        run({{0, &effect}, {2, &leafinsBig}, {1, &leafBig}, {3, &modelBig}, {4, &textureBig}}));
  // Big-endian effects: references, and a version-20 root with its own leaf.
  const Bytes effectBig = E::ToBigEndian(effect);
  const Bytes ownLeafBig =
      E::ToBigEndian(E::WriteEffectFile({"fx1",
                                         E::WriteInstanceRecord(E::SampleEffect()),
                                         {{"tex", "vtex"}},
                                         3,
                                         20,
                                         {{"YORB/Ulka/Engine/Vfx/VekControl/Controls/LeafLife", -3, 2}}}));
  Write("effect_resources", "big_endian_effects.bin",
        run({{4, &textureBig}, {3, &modelBig}, {0, &effectBig}, {0, &ownLeafBig}, {1, &leafBig}}));
  // A leaf table with child items and a version-8 instance table with
  // groups, native and big-endian.
  E::LeafFileItem parent{E::LeafItemId(1), "fx0", {}};
  E::LeafFileItem child{E::LeafItemId(2), "fx0", {}};
  child.children = {{E::LeafItemId(4), "fx0", {}}};
  parent.children = {child};
  const Bytes tree = E::WriteLeafFile({"tbl", 8, {parent}});
  const Bytes grouped =
      E::WriteLeafinsFile({"ins",
                           8,
                           {{E::LeafinsItemId(1), "tbl", E::LeafItemId(1), {}},
                            {E::LeafinsItemId(2), "tbl", E::LeafItemId(1), {}}},
                           {{E::LeafinsGroupId(1), {E::LeafinsItemId(1), E::LeafinsItemId(2)}},
                            {E::LeafinsGroupId(2), {E::LeafinsItemId(2)}}}});
  E::EffectFile ownLeaf{"fx0", E::WriteInstanceRecord(E::SampleEffect()), {}, 0};
  ownLeaf.version = 20;
  ownLeaf.leafControls = {{"YORB/Ulka/Engine/Vfx/VekControl/Controls/LeafLife", -3, 2}};
  const Bytes effect20 = E::WriteEffectFile(ownLeaf);
  Write("effect_resources", "groups_and_children.bin", run({{0, &effect20}, {1, &tree}, {2, &grouped}}));
  const Bytes treeBig = E::ToBigEndian(tree), groupedBig = E::ToBigEndian(grouped);
  Write("effect_resources", "groups_and_children_big.bin",
        run({{2, &groupedBig}, {0, &effect}, {1, &treeBig}}));
  // Items with actor and target ids (one without a control list), native
  // and big-endian.
  E::LeafFileItem withIds{E::LeafItemId(1), "fx0", {}};
  withIds.actorIds = {E::ActorReferenceId(2), "", "camera-target-01"};
  withIds.targetIds = {"t"};
  const Bytes idTable = E::WriteLeafFile({"tbl", 8, {withIds}});
  E::LeafinsFile idInstances{"ins", 8, {{E::LeafinsItemId(1), "tbl", E::LeafItemId(1), {}}}, {}};
  idInstances.items[0].actorIds = {E::ActorReferenceId(5)};
  const Bytes idIns = E::WriteLeafinsFile(idInstances);
  Write("effect_resources", "actor_ids.bin", run({{0, &effect}, {1, &idTable}, {2, &idIns}}));
  const Bytes idTableBig = E::ToBigEndian(idTable), idInsBig = E::ToBigEndian(idIns);
  Write("effect_resources", "actor_ids_big.bin", run({{0, &effect}, {2, &idInsBig}, {1, &idTableBig}}));
  // A drawable triangle sampling a 2x2 32-bit BGRA texture, and a second
  // texture it does not name: the nodes make drawing objects of them.
  E::ModelMesh triangle;
  triangle.name = "tri";
  triangle.vertices.resize(3);
  triangle.vertices[1].position[0] = 1.0f;
  triangle.vertices[2].position[1] = 1.0f;
  triangle.indices = {0, 1, 2};
  triangle.materials = {{0, 3, 0, 1, 0, 0}};
  const Bytes drawable = E::WriteModelFile(
      {"tri", E::WriteModelSection(E::MeshSection(triangle, true), false), 1, 0}, {{"glow", "vtex"}});
  ImageFiles::DdsDescription texels = ImageFiles::DdsBgra32(2, 2, 1);
  ImageFiles::FillDdsPayload(texels, 1, 1, 9);
  const Bytes glow = E::WriteTextureFile({"glow", ImageFiles::WriteDds(texels), 1});
  const Bytes other = E::WriteTextureFile({"oth", ImageFiles::WriteDds(texels), 1});
  Write("effect_resources", "drawing_objects.bin", run({{4, &glow}, {4, &other}, {3, &drawable}}));
  // The same triangle as an in-place model image (format version 3): the
  // resource accepts it by its frame, the object maker describes it whole.
  const Bytes image = E::WriteModelFile({"img", E::WriteModelImage(triangle), 1, 0}, {{"glow", "vtex"}});
  Write("effect_resources", "in_place_model.bin", run({{4, &glow}, {3, &image}}));
  // Every kind loaded into a block of the relocatable space that its node
  // reads in place (bit 3 of the kind byte; the run's size picks the space:
  // 2 modulo 8 with image moves allowed, 6 with them not allowed).
  auto sized = [](Bytes out, std::size_t remainder) {
    while (out.size() % 8 != remainder) out.push_back(0);
    return out;
  };
  const Bytes blocks = run({{10, &effect}, {11, &leaf}, {12, &leafins}, {8, &model}, {9, &texture}});
  Write("effect_resources", "loader_blocks.bin", sized(blocks, 2));
  Write("effect_resources", "loader_blocks_pinned.bin", sized(blocks, 6));
  Write("effect_resources", "loader_blocks_big.bin",
        sized(run({{10, &effect}, {12, &leafinsBig}, {11, &leafBig}, {8, &modelBig}, {9, &textureBig}}), 2));
}

// Sections of format version 2 behind the loader byte (0 model, 1 instance,
// 2 animation; 4 added: copy mode).
void EffectSectionSeeds() {
  namespace E = Corvane::Tools::EffectData;
  auto with = [](std::uint8_t loader, Bytes section) {
    section.insert(section.begin(), loader);
    return section;
  };
  E::ModelMesh mesh;
  mesh.name = "tri";
  mesh.vertices.resize(3);
  mesh.vertices[1].position[0] = 1.0f;
  mesh.vertices[2].position[1] = 1.0f;
  mesh.indices = {0, 1, 2};
  mesh.materials = {{0, 3, 0, 1, 0, 0}};
  Write("effect_sections", "model_planar.bin",
        with(0x10, E::WriteModelSection(E::MeshSection(mesh, false), false)));
  Write("effect_sections", "model_interleaved_big.bin",
        with(0x14, E::WriteModelSection(E::MeshSection(mesh, true), true)));
  E::InstanceSection instance;
  instance.names = {{1, {"unit"}}};
  instance.records8.resize(1);
  E::InstanceRecordArrays arrays;
  for (auto& words : arrays.words) words = {1, 2};
  arrays.values = {0.5f, 1.5f};
  instance.records9to11[0] = {arrays};
  instance.records12to14[2] = {{{1, 2, 3}, 4}};
  Write("effect_sections", "instance.bin", with(1, E::WriteInstanceSection(instance, false)));
  Write("effect_sections", "instance_big.bin", with(5, E::WriteInstanceSection(instance, true)));
  E::AnimationSection animation;
  animation.names = {"spin"};
  animation.records2 = {{1, {{{0, 1, 2, 3}, 1}}}};
  animation.records3 = {{2, {}, {0.1f, 0.2f, 0.3f}, {1, 2, 3, 4}, {5, 6}}};
  Write("effect_sections", "animation_big.bin", with(2, E::WriteAnimationSection(animation, true)));
  // Model data behind its file's texture reference count: the in-place
  // image, and the same mesh's section.
  Write("effect_model_image", "triangle.bin", with(1, E::WriteModelImage(mesh)));
  mesh.materials = {{0, 3, -1, 2, 1, 0x20}, {0, 3, 0, 1, 0, 0}};
  Write("effect_model_image", "two_materials.bin", with(1, E::WriteModelImage(mesh)));
  Write("effect_model_image", "section.bin",
        with(1, E::WriteModelSection(E::MeshSection(mesh, true), false)));
}

void WindowSeeds() {
  namespace Cmd = Application::Scene::Command::Window;
  Write("sparkle_file", "sample.spk", SparkleData::SampleAnimation());
  {
    SparkleData::SparkleWriter sized;
    sized.width = 64;
    sized.height = 32;
    sized.Add(SparkleData::Timeline{});
    const SparkleData::Bytes bytes = sized.Build();
    Write("tovi_sparkle_control", "sized.spk", bytes);
    Write("tovi_sparkle_control", "cut_header.spk", SparkleData::Bytes(bytes.begin(), bytes.begin() + 11));
  }
  Write("effect_record", "sample.vins",
        Corvane::Tools::EffectData::WriteInstanceRecord(Corvane::Tools::EffectData::SampleEffect()));
  Write("effect_record", "driven.vins",
        Corvane::Tools::EffectData::WriteInstanceRecord(Corvane::Tools::EffectData::SampleDrivenEffect()));
  Write("effect_record", "fire.vins",
        Corvane::Tools::EffectData::WriteInstanceRecord(
            Corvane::Tools::EffectData::SampleFireEffect(64, 4.0f, 20000.0f, 100000)));
  Write("effect_record", "sparks.vins",
        Corvane::Tools::EffectData::WriteInstanceRecord(
            Corvane::Tools::EffectData::SampleSparksEffect(100000)));
  Write(
      "effect_record", "smoke.vins",
      Corvane::Tools::EffectData::WriteInstanceRecord(Corvane::Tools::EffectData::SampleSmokeEffect(100000)));
  Write("effect_record", "fireflies.vins",
        Corvane::Tools::EffectData::WriteInstanceRecord(
            Corvane::Tools::EffectData::SampleFirefliesEffect(100000)));
  Write("effect_record", "candle.vins",
        Corvane::Tools::EffectData::WriteInstanceRecord(
            Corvane::Tools::EffectData::SampleCandleEffect(100000)));
  Write("effect_record", "glowcube.vins",
        Corvane::Tools::EffectData::WriteInstanceRecord(
            Corvane::Tools::EffectData::SampleGlowCubeEffect(100000)));
  EffectResourceSeeds();
  EffectSectionSeeds();

  WindowRecords tree;
  tree.Command(0, Cmd::kCreateContext, Words(0xC1000001u, 1u))
      .Command(0, Cmd::kCreateContext, Words(0xC1000002u, 2u))
      .Command(0, Cmd::kSelectContext, Words(1u))
      .Command(0, Cmd::kSetRectangle, Words(0.0f, 0.0f, 320.0f, 240.0f))
      .Command(0, Cmd::kSetBackground, Words(1.0f, 0.25f, 0.5f, 0.75f))
      .Command(0, Cmd::kSelectContext, Words(2u))
      .Command(0, Cmd::kSetRectangle, Words(10.0f, 20.0f, 100.0f, 50.0f))
      .Command(0, Cmd::kSetOffset, Words(5.0f, 6.0f, 0.0f))
      .Command(0, Cmd::kAttach, Words(1u, 2u))
      .Draw();
  Write("window_commands", "tree.bin", tree.bytes);

  WindowRecords buffer = tree;
  Cmd::DrawParam::DrawParamWriter writer;
  writer.DrawRectangle(0, 0, 4, 4, Cmd::kWhite);
  writer.PushColor({0.5f, 0.5f, 0.5f, 1.0f});
  for (int i = 0; i < 8; ++i) writer.DrawLine(0, 0, static_cast<float>(i), 1, Cmd::kWhite);
  writer.PopColor();
  Cmd::SendCommandBuffer(writer.Bytes(), [&](std::int32_t command, const void* data, std::uint32_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    buffer.Command(1, command, Bytes(p, p + size));
    return true;
  });
  buffer.Draw().Draw();
  Write("window_commands", "buffer.bin", buffer.bytes);

  // Every record kind once, as window_draw_records replays them.
  Cmd::DrawParam::DrawParamWriter records;
  records.PushColor({1.0f, 1.0f, 1.0f, 0.5f});
  records.PushTransform(Cmd::Matrix4::Translation(4.0f, 2.0f, 0.0f));
  records.DrawRectangle(0, 0, 16, 8, {0.2f, 0.4f, Cmd::DrawParam::kFromFontColour, 1.0f});
  records.DrawLine(0, 0, 10, 10, Cmd::kWhite);
  Cmd::DrawParam::TextRecord text;
  text.boxWidth = 120;
  text.boxHeight = 24;
  records.DrawText("seed", text);
  records.DrawImage(5, Cmd::DrawParam::kImageTile, {0, 0, 40, 30}, {0, 0, 8, 8});
  records.DrawImage(5, Cmd::DrawParam::kImageStretch, {0, 0, 40, 30}, {0, 0, 8, 8});
  records.DrawImageWithMask({0, 0, 8, 8}, {0, 0, 8, 8}, {0, 0, 8, 8}, Cmd::kWhite, 5, 6);
  records.FontColourCommand();
  records.Pause(50);
  records.PopTransform();
  records.PopColor();
  Write("window_draw_records", "every_record.bin", records.Bytes());

  WindowRecords sparkle = tree;
  sparkle.Command(0, Cmd::kSelectContext, Words(2u))
      .Command(0, Cmd::kSetAnimation, NameField("fx.spk"))
      .Draw()
      .Draw()
      .Command(0, Cmd::kGotoLabel, NameField("end"))
      .Draw()
      .Command(0, Cmd::kSetAnimationPlaying, Bytes{0})
      .Command(0, Cmd::kSetAnimationBlend, Words(1u))
      .Draw()
      .Command(0, Cmd::kDestroyContext, Words(2u))
      .Draw();
  Write("window_commands", "sparkle.bin", sparkle.bytes);
}

// Waves for a source voice: PCM with a loop, MS-ADPCM and xWMA as the
// bank writer encodes them.
void SourceVoiceSeeds() {
  std::vector<std::int16_t> pcm(4410);
  for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<std::int16_t>((i * 97 % 2000) * 8 - 8000);
  Fuzz::VoiceInput::SourceVoiceInput input;
  input.format = {1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0, 0, 0};
  input.loopBegin = 100;
  input.loopLength = 1000;
  input.loopCount = 2;
  input.controls = 2 | 4;
  input.data.resize(pcm.size() * 2);
  std::memcpy(input.data.data(), pcm.data(), input.data.size());
  Write("source_voice", "pcm_loop.bin", Fuzz::VoiceInput::PackSourceVoiceInput(input));
  AudioCodec::EncodedWave wave;
  std::string error;
  if (!AudioCodec::EncodeMsAdpcm(pcm.data(), pcm.size(), 1, 44100, 256, &wave, &error)) {
    std::fprintf(stderr, "source_voice seeds: %s\n", error.c_str());
    std::exit(1);
  }
  input = Fuzz::VoiceInput::SourceVoiceInput{};
  input.format = wave.format;
  input.data = wave.data;
  Write("source_voice", "adpcm.bin", Fuzz::VoiceInput::PackSourceVoiceInput(input));
  if (!AudioCodec::EncodeXwma(pcm.data(), pcm.size(), 1, 44100, 48000, &wave, &error)) {
    std::fprintf(stderr, "source_voice seeds: %s\n", error.c_str());
    std::exit(1);
  }
  input = Fuzz::VoiceInput::SourceVoiceInput{};
  input.format = wave.format;
  input.data = wave.data;
  input.packets = wave.packetTable;
  input.loopCount = 1;
  Write("source_voice", "xwma.bin", Fuzz::VoiceInput::PackSourceVoiceInput(input));
}

// One record of every layout kind, then key lines with indexes and counts
// at and past the records' slots.
void SoundLayoutSeeds() {
  Bytes bytes{0x03};
  const Bytes records = Tools::SoundLayout::WriteSampleLayout();
  bytes.insert(bytes.end(), records.begin(), records.end());
  const std::string keys =
      "Position[15] = 1 2 3\nPosition[16] = 1 2 3\nPosition = 4 5 6\nHeight[1] = 2\nHeight[2] = 2\n"
      "VertexCount = 16\nVertexCount = 200\nBlockadeFlag = 255\nSubSoundType = 2\nWidth = 1.5\n"
      "Direction = 0 1 0\nInteriorFac = 0.5\n[EndOfSoundObject]\n";
  bytes.insert(bytes.end(), keys.begin(), keys.end());
  Write("sound_layout_objects", "every_kind.bin", bytes);

  // The same records as the tool sends them: one object command each for
  // page 1, in our byte order (first byte 1).
  Bytes commands{0x01};
  for (std::size_t at = 0; at + 2 <= records.size();) {
    const std::size_t length = records[at] | static_cast<std::size_t>(records[at + 1]) << 8;
    if (length == 0 || at + length > records.size()) break;
    const std::uint16_t type = 3;
    const auto total = static_cast<std::uint16_t>(length + 16);
    const std::uint32_t words[3] = {1, static_cast<std::uint32_t>(at + 1), 0};
    const auto* t = reinterpret_cast<const std::uint8_t*>(&type);
    const auto* n = reinterpret_cast<const std::uint8_t*>(&total);
    const auto* w = reinterpret_cast<const std::uint8_t*>(words);
    commands.insert(commands.end(), t, t + 2);
    commands.insert(commands.end(), n, n + 2);
    commands.insert(commands.end(), w, w + sizeof words);
    commands.insert(commands.end(), records.begin() + static_cast<std::ptrdiff_t>(at),
                    records.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  }
  Write("sound_tool_records", "object_commands.bin", commands);

  // A speaker-layout record (type 8, 310 bytes): tool byte, current mode 2,
  // then five modes of two speakers at 0 and pi on channels 1 and 0.
  Bytes speakers{0x01};
  Bytes layout(310, 0);
  const std::uint16_t speakerHeader[2] = {8, 310};
  std::memcpy(layout.data(), speakerHeader, sizeof speakerHeader);
  layout[16] = 7;
  layout[17] = 2;
  for (std::size_t mode = 0; mode < 5; ++mode) {
    const std::size_t at = 18 + 56 * mode;
    layout[at] = 2;
    const float angles[2] = {0.0f, 3.14159265f};
    const float gains[2] = {1.0f, 1.0f};
    std::memcpy(layout.data() + at + 2, angles, sizeof angles);
    std::memcpy(layout.data() + at + 26, gains, sizeof gains);
    layout[at + 50] = 1;
    layout[at + 51] = 0;
  }
  speakers.insert(speakers.end(), layout.begin(), layout.end());
  Write("sound_tool_records", "speaker_layout.bin", speakers);

  // A layout text with two pages and every kind, its base keys and a few
  // of each kind's own keys.
  std::string text = "[StartOfSoundLayout]\nSoundLayoutVersion = 0\n\n";
  for (const int page : {0, 3}) {
    text += "[StartOfSoundPage]\nPageID = " + std::to_string(page) + "\nSoundPageVersion = 0\n\n";
    for (int kind = 1; kind <= 10; ++kind) {
      text += ";-------- SoundObject " + std::to_string(kind) +
              " ---------\nObjectID = " + std::to_string(kind) + "\nType = " + std::to_string(kind) +
              "\nVersion = 1\n3DFlag = 1\nTopInfinity = 0\nGroupNo = 2\nBankID = -5\nLocalID = 65535\n"
              "ABGroupNo = 0\n\nPosition[0] = -5 0 3\nPosition[1] = 5 0 3\nPosition[2] = 5 0 9\n"
              "Position[3] = -5 0 9\nPosition = 1 0 2\nMaxRange = 10\nMinRange = 20\nHeight[0] = 4\n"
              "VertexCount = 3\nObstacleFac = 0.5\n[EndOfSoundObject]\n\n";
    }
    text += "[EndOfSoundPage]\n\n";
  }
  text += "[EndOfSoundLayout]\n\n";
  Write("sound_layout_text", "every_kind.txt", text);

  // A map's sound layout: banks named by file id, an ambient loop and a point.
  Tools::SoundLayout::TextPage page;
  page.id = 102;
  Tools::SoundLayout::AmbientRecord wind;
  wind.header.bankId = 0x03CA0001;
  Tools::SoundLayout::PointRecord fire;
  fire.header.bankId = 0x03CA0003;
  fire.range.inner = 4.0f;
  fire.range.outer = 40.0f;
  page.objects = {{1, wind}, {2, fire}};
  Write("map_sound_layout", "camp.txt", Tools::SoundLayout::WriteLayoutText({page}));
}

void SoundSeeds() {
  for (std::uint32_t version : {1u, 2u, 3u}) {
    SoundBankFiles::Bank bank = SoundBankFiles::MakeToneBank(12, version);
    SoundBankFiles::Sound choice;
    choice.kind = 4;
    choice.choices.push_back({0, 0, 50});
    choice.choices.push_back({0, 0x4000, 100});
    choice.firstGap = 100;
    choice.gapSpan = 50;
    bank.sounds.push_back(choice);
    bank.categories.push_back(Bytes(16, 1));
    Bytes image = SoundBankFiles::WriteBank(bank);
    image.insert(image.begin(), static_cast<std::uint8_t>(version == 2 ? 1 : 0));
    Write("sound_bank", "v" + std::to_string(version) + ".bin", image);
  }
  // Command streams: control byte, category record (a count rule that stops
  // the oldest), program.
  const char* const programs[] = {
      "KeyOn; Volume 0.5 100; LoopStart 2 5; RandomPitch 0.9 1.1; Wait 20; WaitPerPass 5; LoopEnd; End",
      "Modulation 1 1 0.5 200; KeyOn; LoopStart 0 0; JumpIfPass 1 6; AddPan 0.1; Wait 16; LoopEnd",
      "KeyOn; Wait 1000; Pitch 2.0 0; Wait 1000; KeyOffRelease; End"};
  std::uint8_t control = 0x05;
  int n = 0;
  for (const char* program : programs) {
    Bytes input(1 + 124, 0);
    input[0] = control;
    control = static_cast<std::uint8_t>(control + 0x26);
    input[1] = 1;
    input[3] = 7;
    input[7] = static_cast<std::uint8_t>(n % 2);
    input[1 + 17] = 5;
    input[1 + 28] = 0x04;
    input[1 + 31] = 1;
    input[1 + 32] = 2;
    input[1 + 41] = 1;
    const Bytes stream = SoundBankFiles::AssembleCommandStream(program);
    input.insert(input.end(), stream.begin(), stream.end());
    Write("sound_command_stream", "program" + std::to_string(n++) + ".bin", input);
  }
  // Ogg Vorbis wave records: control byte, 32-byte header, codec block (the
  // crossfade third), the stream; one plain and one looping between pages.
  {
    const Bytes pcm = SoundBankFiles::MakeSinePcm(6000, 2, 440.0, 44100.0);
    for (const bool loop : {false, true}) {
      AudioCodec::OggVorbisWave ogg;
      std::string error;
      if (!AudioCodec::EncodeOggVorbis(reinterpret_cast<const std::int16_t*>(pcm.data()), 6000, 2, 44100,
                                       0.1f, loop ? 1000 : 0, loop ? 5000 : 0, &ogg, &error))
        continue;
      const std::uint32_t header[8] = {
          static_cast<std::uint32_t>(ogg.data.size()), 2, 44100, 6, ogg.loopStart, ogg.loopEnd, 16, 0};
      const std::int32_t codec[4] = {0, 0, 1, 0};
      Bytes input(1 + sizeof header + sizeof codec);
      input[0] = loop ? 0x35 : 0x02;
      std::memcpy(input.data() + 1, header, sizeof header);
      std::memcpy(input.data() + 1 + sizeof header, codec, sizeof codec);
      input.insert(input.end(), ogg.data.begin(), ogg.data.end());
      Write("sound_ogg_transfer", loop ? "loop.bin" : "plain.bin", input);
    }
  }
  // Stream sounds: a looping Ogg Vorbis stream bank, played at once and
  // asked for early with the file in small pieces.
  {
    const Bytes pcm = SoundBankFiles::MakeSinePcm(20000, 2, 330.0, 32000.0);
    AudioCodec::OggVorbisWave ogg;
    std::string error;
    if (AudioCodec::EncodeOggVorbis(reinterpret_cast<const std::int16_t*>(pcm.data()), 20000, 2, 32000, 0.1f,
                                    2000, 18000, &ogg, &error)) {
      SoundBankFiles::Bank music = SoundBankFiles::MakeToneBank(31, 3);
      music.sounds[0].flags = 1;
      music.waves[0] = SoundBankFiles::MakeOggVorbisWave(ogg.data, 2, 32000, ogg.loopStart, ogg.loopEnd, 1);
      Bytes file = SoundBankFiles::WriteStreamBank(music);
      for (const std::uint8_t control : {std::uint8_t{0x00}, std::uint8_t{0x0D}}) {
        Bytes input = file;
        input.insert(input.begin(), control);
        Write("sound_stream_sound", control == 0 ? "loop.bin" : "loop_early_pieces.bin", input);
      }
    }
    // An MS-ADPCM stream of 1024-byte blocks (the largest buffer holds its
    // ring), played once.
    const Bytes tone = SoundBankFiles::MakeSinePcm(48000, 1, 330.0, 48000.0);
    AudioCodec::EncodedWave adpcm;
    if (AudioCodec::EncodeMsAdpcm(reinterpret_cast<const std::int16_t*>(tone.data()), 48000, 1, 48000, 1024,
                                  &adpcm, &error)) {
      SoundBankFiles::Bank once = SoundBankFiles::MakeToneBank(32, 3);
      SoundBankFiles::Wave wave;
      wave.channels = 1;
      wave.sampleRate = 48000;
      wave.codec = 12;
      wave.codecHeader = adpcm.format;
      wave.data = adpcm.data;
      once.waves[0] = wave;
      Bytes input = SoundBankFiles::WriteStreamBank(once);
      input.insert(input.begin(), std::uint8_t{0x03});
      Write("sound_stream_sound", "adpcm.bin", input);
    }
  }
  // Wave records of every codec on a voice: in memory and streamed, plain
  // and looping; and an xWMA stream bank played through its stream sound.
  {
    auto record = [](const SoundBankFiles::Wave& wave) {
      const std::uint32_t header[8] = {static_cast<std::uint32_t>(wave.data.size()),
                                       wave.channels,
                                       wave.sampleRate,
                                       wave.codec,
                                       wave.loopStart,
                                       wave.loopEnd,
                                       static_cast<std::uint32_t>(wave.codecHeader.size()),
                                       0};
      Bytes out(sizeof header);
      std::memcpy(out.data(), header, sizeof header);
      out.insert(out.end(), wave.codecHeader.begin(), wave.codecHeader.end());
      out.insert(out.end(), wave.data.begin(), wave.data.end());
      return out;
    };
    std::vector<std::pair<std::string, SoundBankFiles::Wave>> waves;
    const Bytes tone = SoundBankFiles::MakeSinePcm(24000, 1, 330.0, 48000.0);
    const auto* samples = reinterpret_cast<const std::int16_t*>(tone.data());
    SoundBankFiles::Wave pcm;
    pcm.codec = 1;
    pcm.sampleRate = 48000;
    pcm.loopStart = 1000;
    pcm.loopEnd = 20000;
    pcm.data = tone;
    waves.emplace_back("pcm", pcm);
    std::string error;
    AudioCodec::EncodedWave adpcm;
    if (AudioCodec::EncodeMsAdpcm(samples, 24000, 1, 48000, 512, &adpcm, &error)) {
      SoundBankFiles::Wave wave;
      wave.codec = 12;
      wave.sampleRate = 48000;
      wave.loopStart = 1000;
      wave.loopEnd = 20000;
      wave.codecHeader = adpcm.format;
      wave.data = adpcm.data;
      waves.emplace_back("adpcm", wave);
    }
    AudioCodec::EncodedWave xwma;
    if (AudioCodec::EncodeXwma(samples, 24000, 1, 48000, 48000, &xwma, &error)) {
      waves.emplace_back("xwma", SoundBankFiles::MakeXwmaWave(xwma.format, xwma.data, xwma.packetTable, 1,
                                                              48000, xwma.frames, true));
      SoundBankFiles::Bank once = SoundBankFiles::MakeToneBank(33, 3);
      once.waves[0] = waves.back().second;
      Bytes input = SoundBankFiles::WriteStreamBank(once);
      input.insert(input.begin(), std::uint8_t{0x02});
      Write("sound_stream_sound", "xwma.bin", input);
    }
    AudioCodec::OggVorbisWave ogg;
    if (AudioCodec::EncodeOggVorbis(samples, 24000, 1, 48000, 0.1f, 2000, 20000, &ogg, &error))
      waves.emplace_back(
          "ogg", SoundBankFiles::MakeOggVorbisWave(ogg.data, 1, 48000, ogg.loopStart, ogg.loopEnd, 1));
    for (const auto& [name, wave] : waves) {
      for (const std::uint8_t control : {std::uint8_t{0x02}, std::uint8_t{0x13}, std::uint8_t{0x24}}) {
        Bytes input = record(wave);
        input.insert(input.begin(), control);
        Write("sound_wave_voice", name + "_" + std::to_string(control) + ".bin", input);
      }
    }
  }
  Bytes stream = SoundBankFiles::WriteStreamBank(SoundBankFiles::MakeToneBank(30, 3));
  stream.insert(stream.begin(), std::uint8_t{0x01});
  Write("sound_stream_bank", "tone.bin", stream);
  Write("sound_config", "default.txt",
        std::string("MAX_SOUND 128\r\n\t\t MAX_BUS 2\r\n\t\t BUS A 2 2D 44100 OFF\r\n\t\t "
                    "BUS B 4 3D 22050 REAR_LEAK_ON\r\n\t\t VOLUME_CURVE WHITE\r\n\t\t END\r\n"));
}

// Physics data: the sample image in both byte orders, the oldest version and
// an image with no entries.
void DrfSeeds() {
  Write("drf_data", "sample.drf", DrfFiles::WriteDrf(DrfFiles::SampleDrf()));
  Write("drf_data", "sample_swapped.drf", DrfFiles::WriteDrf(DrfFiles::SampleDrf(280), true));
  Write("drf_data", "empty.drf", DrfFiles::WriteDrf(DrfFiles::DrfDesc{}));
  Write("drf_instance", "sample.drf", DrfFiles::WriteDrf(DrfFiles::SampleDrf()));
  DrfFiles::DrfDesc character;
  const auto bones = DrfFiles::SampleCharacterSkeleton();
  character.entries = {DrfFiles::BuildChainEntry(bones, DrfFiles::SampleCape()),
                       DrfFiles::BuildChainEntry(bones, DrfFiles::SampleHair())};
  Write("drf_instance", "character.drf", DrfFiles::WriteDrf(character));
}

// Cloth force records: gravity with a bone name after its values, a wind of
// fourteen values, an external push, and a record too short for its kind.
void ClothForceSeeds() {
  auto record = [](std::uint8_t kind, std::vector<float> values, const char* bone) {
    Bytes r(16 + 4 * values.size(), 0);
    r[12] = kind;
    std::memcpy(r.data() + 16, values.data(), 4 * values.size());
    if (bone != nullptr) {
      const std::int32_t offset = static_cast<std::int32_t>(r.size()) - 8;
      std::memcpy(r.data() + 8, &offset, 4);
      r.insert(r.end(), bone, bone + std::strlen(bone) + 1);
    }
    return r;
  };
  Write("cloth_force_record", "gravity.bin", record(1, {0, -1, 0, 1}, "bone"));
  Write("cloth_force_record", "wind.bin",
        record(2, {1, 0, 0, 0.5f, 0, 0, 30, 60, 90, 0, 0, 0, 0.3f, 2}, nullptr));
  Write("cloth_force_record", "external.bin", record(3, {0, 0, 1, 4}, "missing"));
  Write("cloth_force_record", "short_wind.bin", record(2, {1, 1, 1, 1}, nullptr));
}

// Collision mesh blocks: a terrain with its attribute table, a box and a cylinder.
void CollisionMeshSeeds() {
  namespace C = YORB::Ulka::Engine::Dramo::CollisionMesh;
  CollisionMeshFiles::Bytes block;
  if (CollisionMeshFiles::WriteMesh(CollisionMeshFiles::Terrain(6, 3), block))
    Write("collision_mesh", "terrain.bin", block);
  {
    // The characters' face words: one 16-bit word per triangle.
    CollisionMeshFiles::MeshDescription faces = CollisionMeshFiles::Terrain(2, 2);
    CollisionMeshFiles::Bytes words;
    for (std::size_t t = 0; t < faces.triangles.size(); ++t) {
      const auto word = static_cast<std::uint16_t>((t * 13) | ((t % 32) << 7));
      words.push_back(static_cast<std::uint8_t>(word & 0xFF));
      words.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    faces.attributes.push_back({"TalmereAttribute", 2, words, 0});
    if (CollisionMeshFiles::WriteMesh(faces, block)) Write("collision_mesh", "face_words.bin", block);
  }
  if (C::CreateBoxMeshData(block, {1.0f, 2.0f, 3.0f, 0.0f}, true, true, true))
    Write("collision_mesh", "box.bin", block);
  if (C::CreateCylinderMeshData(block, 1.0f, 2.0f, 5, true, false, true))
    Write("collision_mesh", "cylinder.bin", block);
}

// A style file and its skin file (every kind of skin, references both ways),
// and animation skins with labels, counted and endless gotos and scrolls
// followed by clock steps.
void StyleSkinSeeds() {
  namespace UM = Tools::UiMarkup;
  using Step = UM::AnimationStepMarkup;
  const auto text = [](const UM::MarkupElement& root) {
    std::string out;
    std::string error;
    UM::WriteMarkupDocument(root, &out, &error);
    return out;
  };
  UM::SkinFileMarkup skins;
  skins.AddMergedSkin("Stack", {{"Face", true}, {"Stack", false}, {"Pulse", true}});
  skins.AddImageSkin("Face", "ui/face.png", {"1,2", "1,2,3,4", "5"});
  UM::MarkupElement& group = skins.AddCellSkinGroup("ui/frame.png");
  skins.AddCellSkin(group, "Nine", 3, 3,
                    {{0, 0, 4, 4},
                     {4, 0, 8, 4, "Tiling"},
                     {12, 0, 4, 4},
                     {0, 4, 4, 8},
                     {4, 4, 8, 8},
                     {12, 4, 4, 8},
                     {0, 12, 4, 4},
                     {4, 12, 8, 4},
                     {12, 12, 4, 4, "ConstantSize"}},
                    1);
  skins.AddGradientSkin("Shade", 0x80FF0000u, 0xFF00FF00u, 0x000000FFu, 0xFFFFFFFFu, true);
  skins.AddAnimationSkin("Pulse",
                         {Step::Label("a"), Step::Show("Face", 100), Step::Label("b"), Step::Show("Nine", 50),
                          Step::Goto("b", 2), Step::Scroll(20.0f, -10.0f, 300), Step::Goto("a", 0)});
  skins.AddAnimationSkin("Spin", {Step::Label("l"), Step::Goto("l", 0)});
  const std::string skinText = text(skins.Root());

  UM::StyleFileMarkup styles("fuzz.skin");
  UM::MarkupElement& panel = styles.AddWidget("Panel");
  UM::MarkupElement& normal = UM::StyleFileMarkup::AddStyle(panel, "default", "2,3");
  UM::MarkupElement& frame = UM::StyleFileMarkup::AddFrame(normal);
  UM::StyleFileMarkup::AddProperty(frame, {"SkinNormal", "Nine", "1,-1", "4,2", "#FF0000", "80FFFFFF"});
  UM::StyleFileMarkup::AddProperty(frame, {"SkinActive", "Stack"});
  UM::StyleFileMarkup::AddProperty(frame, {"SkinHover", "Pulse"});
  UM::MarkupElement& button = styles.AddWidget("Button");
  UM::MarkupElement& plain = UM::StyleFileMarkup::AddStyle(button, "Plain");
  UM::StyleFileMarkup::AddReference(plain, "Other", "Panel", "");
  UM::StyleFileMarkup::AddReference(plain, "Later", "Later", "");
  UM::StyleFileMarkup::AddStyle(styles.AddWidget("Later"), "x");
  const std::string styleText = text(styles.Root());

  Write("tovi_style_skin_files", "pair.txt", styleText + std::string(1, '\0') + skinText);
  Write("tovi_style_skin_files", "style_only.txt", styleText);
  Write("tovi_animation_skins", "steps.txt",
        skinText + std::string(1, '\0') + std::string("\x0a\x0e\x20\xff\x01\x30\x30"));
  Write("tovi_animation_skins", "file_only.txt", skinText);
}

// Template entries with every kind of trigger, their actions, storyboards
// and animations, followed by events, property writes and clock steps.
void TemplateTriggerSeeds() {
  namespace UM = Tools::UiMarkup;
  UM::MarkupElement dictionary = UM::MakeResourceDictionary();
  UM::MarkupElement& entry = UM::AddControlTemplate(dictionary, "Sliding", "");
  UM::MarkupElement& changed = UM::AddEventTrigger(entry, "ValueChanged");
  UM::MarkupElement& storyboard = UM::AddStoryboard(UM::AddBeginStoryboard(changed, "Slide"));
  storyboard.Set("CompletedCommand", "FuzzSlideDone");
  UM::AddDoubleAnimation(storyboard, "", "Width", 200).Set("From", "50").Set("To", "150");
  UM::MarkupElement& frames = UM::AddKeyFrameAnimation(storyboard, "", "ToviStyleControlName");
  UM::AddDiscreteKeyFrame(frames, 0, "A");
  UM::AddDiscreteKeyFrame(frames, 150, "B");
  UM::AddStoryboardControl(UM::AddEventTrigger(entry, "Click"), "PauseStoryboard", "Slide");
  UM::AddStoryboardControl(UM::AddEventTrigger(entry, "MouseEnter"), "ResumeStoryboard", "Slide");
  UM::AddStoryboardControl(UM::AddEventTrigger(entry, "MouseLeave"), "StopStoryboard", "Slide");
  UM::AddTriggerSetter(UM::AddPropertyTrigger(entry, "Width", "100", ">"), "Height", "7");
  UM::MarkupElement& multi = UM::AddMultiTrigger(entry);
  UM::AddCondition(multi, "Width", "150");
  UM::AddTriggerSetter(multi, "ToviStyleControlName", "");
  UM::AddTriggerSetter(UM::AddCommandTrigger(entry, "FuzzSlideDone"), "Height", "9");
  UM::AddSetter(entry, "HorizontalAlignment", "Center");
  UM::AddSetterWithElementValue(entry, "VerticalAlignment", "Bottom");
  std::string text;
  std::string error;
  UM::WriteMarkupDocument(dictionary, &text, &error);
  // ValueChanged (44), clock steps, Click (the pause), MouseEnter, a width
  // write, MouseLeave and more steps.
  const std::string steps("\x2c\xc4\xc4\x34\xc8\x0a\xc4\x81\x0c\xff\xff", 11);
  Write("tovi_template_triggers", "all_kinds.txt", text + std::string(1, '\0') + steps);
  Write("tovi_template_triggers", "markup_only.txt", text);
}

// Torrents: metainfo documents and tracker replies from the torrent writer,
// and a peer's side of a wire exchange (its first four bytes pick the piece
// count, 16, our choke, off, and the cuts).
void TorrentSeeds() {
  using namespace Tools::Torrent;
  MetainfoOptions options;
  options.announce = "http://127.0.0.1:6969/announce";
  options.pieceLength = 16384;
  options.name = "payload";
  const std::string single = WriteMetainfoFromLayout(options, {{{}, 40000}}, std::string(60, 'd'));
  const std::string multi = WriteMetainfoFromLayout(
      options, {{{"a.txt"}, 5}, {{"b", "two.bin"}, 40000}, {{"b", "empty"}, 0}}, std::string(60, 'd'));
  TrackerReply reply;
  reply.peers = {{"127.0.0.1", 6881, "-YB0001-abcdefghijkl"}, {"127.0.0.2", 6882, ""}};
  const std::string listed = WriteTrackerReply(reply);
  reply.compact = true;
  const std::string compact = WriteTrackerReply(reply);
  reply.failureReason = "unregistered torrent";
  const std::string failure = WriteTrackerReply(reply);
  for (const char* target : {"torrent_bencode", "torrent_metainfo"}) {
    Write(target, "single.torrent", single);
    Write(target, "multi.torrent", multi);
  }
  Write("torrent_bencode", "reply_list.bencode", listed);
  Write("torrent_bencode", "reply_compact.bencode", compact);
  Write("torrent_bencode", "reply_failure.bencode", failure);
  Write("torrent_tracker_reply", "listed.bencode", listed);
  Write("torrent_tracker_reply", "compact.bencode", compact);
  Write("torrent_tracker_reply", "failure.bencode", failure);
  TrackerReply empty;
  empty.compact = true;
  Write("torrent_tracker_reply", "no_peers.bencode", WriteTrackerReply(empty));

  using namespace Component::Torrent;
  const TorrentId hash(std::string("HASHhashHASHhashHASH"));
  const TorrentId peer(std::string("-YB0001-abcdefghijkl"));
  Bitfield field;
  field.Resize(16);
  for (std::uint32_t i = 0; i < 16; i += 3) field.Set(i);
  const std::uint8_t block[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  Bytes wire{0, 16, 0, 5};
  for (const WireBytes& part :
       {BuildHandshake(kDefaultProtocolName, hash, peer), BuildBitfield(field), BuildKeepAlive(),
        BuildStateMessage(PeerMessageId::Unchoke), BuildStateMessage(PeerMessageId::Interested), BuildHave(3),
        BuildRequest({1, 0, 16}), BuildCancel({1, 0, 16}), BuildPiece({0, 0, 16}, block),
        BuildPiece({1, 0, 16}, block), BuildStateMessage(PeerMessageId::Choke)})
    wire.insert(wire.end(), part.begin(), part.end());
  Write("torrent_peer_wire", "exchange.wire", wire);
}

// Channel streams (a protocol byte and a chunk byte, then the bundles a
// server sends to connection 0x20) and single zone messages, from the
// message writer.
void ChannelSeeds() {
  using namespace Tools::NetMessage;
  constexpr std::uint32_t kConnection = 0x20;
  const Bytes zone = BundleBuilder()
                         .MessageSegment(1, kConnection, ZoneMapAnnounce(1201))
                         .MessageSegment(1, kConnection, ZoneSubIdValue(3, 1))
                         .MessageSegment(1, kConnection, ZoneMapOrder216())
                         .KeepAliveRequest(kConnection, 100)
                         .Build();
  const Bytes zoneLarge = BundleBuilder().MessageSegment(1, kConnection, ZoneMessage(true, 318)).Build();
  const Bytes chat = BundleBuilder()
                         .MessageSegment(1, kConnection, Message(Protocol::kChat, 2, Bytes(8, 0)))
                         .MessageSegment(1, kConnection, Message(Protocol::kChat, 200, Bytes(288, 'a')))
                         .Build();
  const Bytes lobby =
      BundleBuilder().MessageSegment(1, kConnection, Message(Protocol::kLobby, 13, Bytes(944, 0))).Build();
  const auto stream = [](std::uint8_t protocol, std::uint8_t chunks, std::initializer_list<Bytes> bundles) {
    Bytes out{protocol, chunks};
    for (const Bytes& bundle : bundles) out.insert(out.end(), bundle.begin(), bundle.end());
    return out;
  };
  Write("channel_stream", "chat", stream(0, 5, {chat, chat}));
  Write("channel_stream", "zone", stream(1, 40, {zone, zoneLarge, zone}));
  Write("channel_stream", "lobby", stream(2, 90, {lobby}));
  Write("zone_message", "map-announce", ZoneMapAnnounce(1201));
  Write("zone_message", "sub-id", ZoneSubIdValue(7, 2));
  Write("zone_message", "order-217", ZoneMapOrder217());
  Write("zone_message", "times-318", ZoneMessage(true, 318));
}

// Attribute records (a selector byte: record in the low bits, bit 2 for the
// base64url text) and lobby reply sequences (a byte of waiting requests, then
// {opcode, length, payload} messages), from the tool writers.
void LobbySeeds() {
  namespace W = Tools::NetMessage;
  W::AttributeRecord player = W::DefaultPlayer();
  W::Field(player, "tribe").number = 1;
  W::Field(player, "bonusItem").elements = {5, 6, 7};
  W::AttributeRecord select = W::DefaultClientSelectData();
  W::Field(select, "displayName").text = "Ann";
  W::Field(select, "graphics").elements = {1, 2};
  W::AttributeRecord zone = W::DefaultZoneInitData();
  W::Field(zone, "zoneName").text = "_";
  const W::AttributeRecord* records[] = {&player, &select, &zone};
  const char* names[] = {"player", "select", "zone"};
  for (std::uint8_t i = 0; i < 3; ++i) {
    WriteWithSelector("attribute_record", std::string(names[i]) + ".bytes", i,
                      W::WriteRecordBuffer(*records[i]));
    WriteWithSelector("attribute_record", std::string(names[i]) + ".text", static_cast<std::uint8_t>(4 + i),
                      FromString(W::WriteRecordBase64Url(*records[i])));
  }
  const auto message = [](Bytes& out, std::uint16_t opcode, const Bytes& payload) {
    const auto length = static_cast<std::uint16_t>(payload.size());
    out.push_back(static_cast<std::uint8_t>(opcode));
    out.push_back(static_cast<std::uint8_t>(opcode >> 8));
    out.push_back(static_cast<std::uint8_t>(length));
    out.push_back(static_cast<std::uint8_t>(length >> 8));
    out.insert(out.end(), payload.begin(), payload.end());
  };
  Bytes replies{0x0F};
  message(replies, 12, W::LobbyLoginReply(1, 3, 0, 7, 0x99));
  message(replies, 13,
          W::CharacterReply(2, 0, {{1, 100, 0x40, 9, W::WriteRecordBase64Url(select).substr(0, 40)}}));
  message(replies, 13, W::CharacterReply(2, 3, {{1, 100, 0, 9, W::WriteRecordBase64Url(select).substr(40)}}));
  message(replies, 14, W::CharacterReply(3, 0, {{1, 100, 0, 0, "made"}}, 2));
  message(replies, 15, W::GameLoginReply(4, 77, "127.0.0.1", 5000));
  Write("lobby_replies", "all-four", replies);
  Bytes notice{0x02};
  message(notice, 2, W::LobbyNotice(1, 5, 6, 77, "refused"));
  message(notice, 14, W::CharacterReply(1, 0, {}, 2));
  Write("lobby_replies", "notice", notice);
}

// Pad configuration blocks: the defaults, one naming the fuzz target's pad
// with a small dead zone, and one with mapping bytes past the value table.
void PadConfigSeeds() {
  Tools::PadConfig::PadConfigFile file;
  Write("pad_config", "defaults", Tools::PadConfig::Encode(file));
  file.deadZoneTenths = 1;
  file.background = 1;
  Bytes named = Tools::PadConfig::Encode(file);
  named[0] |= 1;  // the target's "name the virtual pad" bit (the magic's low byte is odd already)
  for (std::size_t i = 72; i < named.size(); ++i) named[i] = static_cast<std::uint8_t>(i * 37);
  Write("pad_config", "virtual-pad-moving", named);
  for (std::uint8_t& entry : file.mapping) entry = 200;
  file.deadZoneTenths = 9;
  Write("pad_config", "mapping-past-table", Tools::PadConfig::Encode(file));
}

// Cut-tool packets as the link's fuzz target reads them: an operation byte
// (0 deliver, 1 update), a 16-bit length and the packet.
void CutToolLinkSeeds() {
  namespace P = Tools::CutToolPacket;
  Bytes run;
  auto deliver = [&run](const P::Bytes& packet) {
    run.push_back(0);
    run.push_back(static_cast<std::uint8_t>(packet.size()));
    run.push_back(static_cast<std::uint8_t>(packet.size() >> 8));
    run.insert(run.end(), packet.begin(), packet.end());
  };
  P::ScheduleHeader header;
  header.path = "cuts/a.scb";
  header.lastFrame = 100;
  header.syncMode = 1;
  header.blocks = {0, 2, 1};
  deliver(P::StartOfSyncTool(header));
  deliver(P::PlaySchedule(header));
  deliver(P::SetCurrentFrame(12));
  deliver(P::ReplyEndOfBlock(0));
  deliver(P::StopSchedule());
  float view[16] = {1};
  float projection[16] = {1};
  deliver(P::SetCameraParameter(view, projection));
  deliver(P::ReadPKLFile("lists/a.pkl", 1));
  deliver(P::ResetTarget());
  deliver(P::EndOfSyncTool());
  run.push_back(1);
  Write("cut_tool_link", "commands.bin", run);

  Bytes chunks;
  run.swap(chunks);
  Bytes data(12000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 13);
  const std::vector<P::Bytes> transfer = P::BinaryDataTransfer(0x55, 1, data);
  deliver(transfer[1]);
  deliver(transfer[1]);
  deliver(transfer[0]);
  run.push_back(1);
  Bytes block(4 + 72, 0);
  block[0] = 1;
  for (const P::Bytes& packet : P::BinaryDataTransfer(P::ParameterKey(37), 2, block)) deliver(packet);
  run.push_back(1);
  Write("cut_tool_link", "chunks.bin", run);
}

// The test gateway's texts: its SSDP answer, descriptions and SOAP answers.
void UpnpGatewaySeeds() {
  namespace Gateway = Tools::UpnpGateway;
  const std::string target = "urn:schemas-upnp-org:service:WANIPConnection:1";
  Write("ssdp_answer", "writer_answer.txt",
        Gateway::WriteSsdpAnswer(target, "http://192.168.1.1:5000/desc.xml"));
  Write("upnp_description", "writer_device.xml", Gateway::WriteDeviceDescription());
  Write("upnp_description", "writer_service.xml", Gateway::WriteServiceDescription());
  Write("soap_answer", "writer_response.xml",
        Gateway::WriteSoapResponse("GetExternalIPAddress",
                                   "<NewExternalIPAddress>203.0.113.7</NewExternalIPAddress>"));
  Write("soap_answer", "writer_fault.xml", Gateway::WriteSoapFault(718, "ConflictInMappingEntry"));
}

void DebugFileSeeds() {
  namespace Debug = Tools::DebugFile;
  Write("debug_csv", "writer_markers.csv",
        Debug::WritePositionMarkerList("Town",
                                       {{"door", {1.5f, 0.0f, -2.0f}}, {"gate", {10.0f, 2.5f, 0.125f}}}));
  Write("debug_csv", "writer_effect_markers.csv",
        Debug::WriteEffectMarkerList("Arena",
                                     {{"cast", {1.0f, 2.0f, 3.0f}, {0.0f, 270.0f, 0.0f}, {1.0f, 1.0f, 1.0f}}},
                                     Debug::LineEnd::kLf));
  Write("debug_csv", "writer_scheduler_lists.txt",
        Debug::WriteSchedulerListFile({{"fire", {{"a", "1"}, {"b", "2"}}}, {"ice", {{"k", "v"}}}}, "seed",
                                      true, Debug::LineEnd::kLfCr));
  Write("debug_csv", "writer_bookmarks.txt",
        Debug::WriteCameraBookmarkList({"bookmark,1,2,3"}, Debug::LineEnd::kCr));
}

// script_static_actor_table: plain and "sane" tables; script_actor_records:
// an announcement (operation 0, the 260-byte record with a packed header the
// target reads) followed by commands and updates.
void ScriptClientSeeds() {
  using Tools::ClientScripts::StaticActor;
  const std::vector<StaticActor> actors = {{1, "/Static/Gate"}, {2, "/Static/Bell"}};
  Write("script_static_actor_table", "plain", Tools::ClientScripts::WriteStaticActorTable(actors));
  Write("script_static_actor_table", "sane", Tools::ClientScripts::WriteSaneStaticActorTable(actors));
  Write("script_static_actor_table", "empty", Tools::ClientScripts::WriteStaticActorTable({}));
  const std::string header = std::string("/Actor/Debug") + '\0' + '\1' + '\0' + '\0';
  const Bytes packed(header.begin(), header.end());
  Bytes debug{0x00};
  const Bytes record = Tools::ClientScripts::WriteInitializationRecord(5, "debug", "Debug", packed);
  debug.insert(debug.end(), record.begin(), record.end());
  for (std::uint8_t update = 0; update < 4; ++update) debug.push_back(0x0F);
  Write("script_actor_records", "announce_then_update", debug);
  Bytes commands = debug;
  const Bytes name = {0x01, 37, 5, 0, 0, 0, 'R', 'o', 'w', 'a', 'n'};
  commands.insert(commands.end(), name.begin(), name.end());
  commands.insert(commands.end(), 32 - 5 + 1, 0);
  commands.push_back(0x09);
  Write("script_actor_records", "announce_name_and_leave", commands);
}

// zone_packets: records of {u8 flags, u16 length, the zone packet}; flags
// bits 0-1 pick the id (0 the player, 1 another server actor, 2 the map
// layout, 3 a pooled character), bit 2 an update, bits 3-4 a command report.
void ZonePacketSeeds() {
  namespace Z = Tools::NetMessage;
  const auto record = [](Bytes& out, std::uint8_t flags, const Bytes& packet) {
    out.push_back(flags);
    out.push_back(static_cast<std::uint8_t>(packet.size() & 0xFF));
    out.push_back(static_cast<std::uint8_t>(packet.size() >> 8));
    out.insert(out.end(), packet.begin(), packet.end());
  };
  Bytes login;
  record(login, 0, Z::ZonePlayerCharacter());
  record(login, 4, Z::ZoneChatLine("Mira", 5, "hello"));
  record(login, 1, Z::ZoneServerActor(8));
  record(login, 1, Z::ZoneBody(204, {}));
  record(login, 5, Z::ZoneBody(302, {}));
  record(login, 0, Z::ZoneMusic(3, 1));
  Write("zone_packets", "login", login);
  Bytes zone;
  record(zone, 0, Z::ZonePlayerCharacter());
  record(zone, 0, Z::ZoneChange());
  record(zone, 1, Z::ZoneServerActor(8));
  record(zone, 4, Z::ZoneChange());
  record(zone, 0, Z::ZoneActorStatesClear());
  record(zone, 0, Z::ZoneActorStates(8, {{0x1002, 1}}));
  record(zone, 0, Z::ZoneActorStates(9, {{0x1001, 0}}));
  record(zone, 4, Z::ZoneActorListSync());
  record(zone, 1, Z::ZoneDeleteActor());
  Write("zone_packets", "zone_change", zone);
  Bytes commands;
  Z::ZoneCommand command;
  command.notify = 1;
  command.entries = {{0x1002, 3, 1, 7, 0, 1}, {0x1002, 4, 2, 8, 0, 2}};
  record(commands, 0, Z::ZonePlayerCharacter());
  record(commands, 0, Z::ZoneServerCommand(314, command));
  record(commands, 0x10, Z::ZoneServerCommand(313, command, 1));
  record(commands, 0x0C, Z::ZoneServerCommand(315, command));
  record(commands, 0, Z::ZoneServerCommand(316, command, 0));
  record(commands, 0, Z::ZoneScheduler(225, 6u << 24, 0x1002, 4));
  record(commands, 0x0C, Z::ZoneStatusValue(3, 9));
  Write("zone_packets", "commands", commands);
  Bytes sequences;
  record(sequences, 0, Z::ZonePlayerCharacter());
  record(sequences, 4, Z::ZoneCharaTransform(0, {1, 2, 3}, 0.5f, {0, 1, 0}, 1, 1));
  for (int i = 0; i < 20; ++i) record(sequences, 4, Z::ZoneMapAnnounce(101));
  record(sequences, 7, Z::ZoneCharaTransform(0xFFFFFFFF, {4, 5, 6}, 1.0f, {}, 3, 0));
  record(sequences, 0, Z::ZoneSpeedTable({{1.0f, 1}, {2.0f, 2}}));
  record(sequences, 0, Z::ZoneAppearance(214, {{5, 1}, {6, 2}}));
  record(sequences, 0, Z::ZoneLookAtTarget(219, 0x1002, 0.5f));
  record(sequences, 4, Z::ZoneSubStatus(1, 2, 3));
  Write("zone_packets", "sequences", sequences);
  Bytes hostile;
  record(hostile, 0, Z::ZoneActorStates(8, {{1, 1}}, 200));
  record(hostile, 0, Z::ZoneSpeedTable({}, 200));
  record(hostile, 0, Z::ZoneAppearance(215, {}, 99));
  record(hostile, 0, Z::ZoneServerCommand(315, command, 60));
  record(hostile, 1, Z::ZoneServerActor(6));
  record(hostile, 2, Z::ZoneDeleteActor());
  record(hostile, 0, Z::ZoneStatusValue(200, 1));
  Write("zone_packets", "hostile", hostile);
  Bytes script;
  for (std::uint16_t opcode : {323, 326, 330, 366, 374, 378, 380, 385, 395})
    record(script, 1, Z::ZoneBody(opcode, {}));
  Write("zone_packets", "script_entries", script);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
    return 2;
  }
  g_root = argv[1];
  TextureSeeds();
  UpnpGatewaySeeds();
  PadConfigSeeds();
  StyleSkinSeeds();
  TemplateTriggerSeeds();
  LayoutSeeds();
  WordFilterSeeds();
  ScriptContainerSeeds();
  PackedParameterSeeds();
  ItemPacketSeeds();
  PlayerEventSeeds();
  WorkSyncSeeds();
  ServerCommandSeeds();
  EventOrderSeeds();
  HandOffSeeds();
  ShaderSeeds();
  SceneGraphSeeds();
  SceneResourceEventSeeds();
  AnimationSeeds();
  CutSeeds();
  CutPlayerSeeds();
  ControllerSeeds();
  SheetSeeds();
  FontSeeds();
  TextSeeds();
  InstallSeeds();
  PatchSeeds();
  VersionReplySeeds();
  TorrentSeeds();
  ChannelSeeds();
  LobbySeeds();
  EffectSeeds();
  EffectToolLinkSeeds();
  StringTableSeeds();
  ConfigSeeds();
  RendererSeeds();
  PackListSeeds();
  EffectPackageSeeds();
  CharaInfoSeeds();
  CharaActorSeeds();
  SceneWorldActorSeeds();
  EquipParamSeeds();
  LayoutUnitTreeSeeds();
  LayoutKindSeeds();
  WindowSeeds();
  SourceVoiceSeeds();
  SoundSeeds();
  SoundLayoutSeeds();
  DrfSeeds();
  ClothForceSeeds();
  CollisionMeshSeeds();
  DirectionClipSeeds();
  CharacterClipSeeds();
  ReliableUdpSeeds();
  CutToolLinkSeeds();
  DebugFileSeeds();
  ScriptClientSeeds();
  ItemBatchSeeds();
  ActorWorkSeeds();
  ZonePacketSeeds();
  GroupSeeds();
  std::printf("wrote %d seeds under %s\n", g_written, g_root.c_str());
  return 0;
}
