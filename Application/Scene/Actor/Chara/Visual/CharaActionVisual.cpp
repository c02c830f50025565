#include "Application/Scene/Actor/Chara/Visual/CharaActionVisual.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "Application/Scene/Actor/Chara/Visual/CharaVisualPaths.h"

namespace Application::Scene::Actor::Chara::Visual {

namespace {

using Visual::Paths::Format;
using Visual::Paths::kDataExtension;
using Visual::Paths::kNoRow;
using Visual::Paths::kSoundExtension;

constexpr std::uint32_t kSoundKind = 120;
constexpr std::uint32_t kFirstCueKind = 111;
constexpr std::uint32_t kCueKindO = 111;
constexpr std::uint32_t kCueKindP = 112;
constexpr std::uint32_t kCueKindVfx = 126;
constexpr std::uint32_t kParmNumber = 4000;
constexpr std::size_t kHeaderSize = 56;
constexpr std::size_t kEntrySize = 20;
constexpr std::int32_t kAttempts = 5;
constexpr std::int32_t kFirstAttemptSlot = 4;
constexpr std::int32_t kOtherCategory = 17;

constexpr std::array<ActionKindInfo, 34> kKinds{{
    {"cmn", false, false, 0}, {"mgc", true, true, 9},   {"sys", false, true, 0},  {"etc", false, true, 0},
    {"lib", true, true, 1},   {"emt", true, true, 7},   {"em1", true, true, 6},   {"em2", true, true, 6},
    {"em3", true, true, 6},   {"em4", true, true, 6},   {"kao", false, true, 8},  {"glx", false, true, 10},
    {"gly", false, true, 11}, {"cbi", false, true, 0},  {"mgc", true, true, 12},  {"pop", false, true, 13},
    {"cft", true, true, 0},   {"btl", true, true, 0},   {"wsc", true, true, 0},   {"wss", true, true, 0},
    {"pic", true, true, 0},   {"liu", true, true, 2},   {"lin", true, true, 3},   {"lif", true, true, 4},
    {"lil", true, true, 5},   {"cmn", false, false, 0}, {"cmn", false, false, 0}, {"cmn", false, false, 0},
    {"cmn", false, false, 0}, {"cmn", false, false, 0}, {"cmn", false, false, 0}, {"cmn", false, false, 0},
    {"cmn", false, false, 0}, {"wss", true, false, 16},
}};

constexpr std::array<const char*, 35> kRange200{
    "fxpf_idle",  "ams2dead",   "initdead",   "ams2f_dead", "initf_dead", "ams2b_dead", "initb_dead",
    "ams2f_idle", "initf_idle", "ams2f_sit",  "initf_sit",  "ams2f_heal", "initf_heal", "ams2f_grnd",
    "initf_grnd", "ams2f_wall", "initf_wall", "ams2f_chob", "initf_chob", "ams2c_idle", "initc_idle",
    "ams2c_id_m", "initc_id_m", "ams2c_id_s", "initc_id_s", "ams2p_idle", "initp_idle", "ams2n_idle",
    "initn_idle", "ams2w_idle", "initw_idle", "ams2b_idle", "initb_idle", "ams2b_chob", "initb_chob"};
constexpr std::array<const char*, 17> kRange900{
    "*",         "sz_act_mes", "cft_base",  "cft_base_md", "cft_base_lg", "cft_base_ch",
    "gkrs_md",   "gkrs_bg",    "gkrs_gg",   "gkab_fire",   "gkab_ice",    "gkab_wind",
    "gkab_eart", "gkab_thun",  "gkab_wate", "gkab_ligh",   "gkab_ligh"};

// Entry `index` of the range starting at `start`.
std::optional<std::string> RangeName(std::uint32_t start, std::uint32_t index) {
  switch (start) {
    case 1200:
      return "2" + std::string(kRange200[index] + 1);
    case 900:
      return std::string(kRange900[index]);
    case 500:
    case 400:
    case 300: {
      constexpr std::array<const char*, 3> kTails{"ams2dead", "initdead", "ams2f_idle"};
      if (index == 0) return std::string("*");
      return Format("w%u_%s", (start - 300) / 100, kTails[index - 1]);
    }
    case 200:
      return std::string(kRange200[index]);
    case 0: {
      switch (index) {
        case 1:
          return std::string("dk_only");
        case 2:
          return std::string("cast_stop_1");
        case 11:
          return std::string("guard_on_1");
        case 12:
          return std::string("guard_off_1");
        case 22:
          return std::string("cast_stop_2");
        case 31:
          return std::string("guard_on_2");
        case 32:
          return std::string("guard_off_2");
        case 98:
          return std::string("put_mes");
        case 99:
          return std::string("stop_mcast");
        default:
          return std::string("*");
      }
    }
    default:
      return std::string("*");
  }
}

std::optional<std::string> TableName(bool tableP, std::uint32_t number) {
  constexpr std::uint32_t kTableSize = 20;
  if (number >= kTableSize) return std::nullopt;
  const std::uint32_t set = tableP ? 2 : 1;
  constexpr std::array<const char*, 6> kCasts{"*",         "cast_hou_", "cast_jyu_",
                                              "cast_gen_", "cast_sou_", "cast_ws_"};
  if (number >= 1 && number <= 5) return Format("%s%u", kCasts[number], set);
  if (number == 7 && !tableP) return std::string("cast_itm_1");
  if (number >= 11) return Format("cast_mon_%u%u", set, number - 10);
  return std::string("*");
}

}  // namespace

ActionKindInfo GetActionKindInfo(std::uint32_t kind) {
  if (kind < kKinds.size()) return kKinds[kind];
  return {nullptr, false, false, kOtherCategory};
}

const char* GetFolderCode(std::uint32_t kind) {
  return GetActionKindInfo(kind).folder;
}

DecodedActionId DecodeActionId(Chara::Movement::ActionId id) {
  const std::uint32_t kind = id >> 24;
  if (kind == Chara::Movement::kActionKindWide) return {kind, 0, id & 0xFFFFFFu};
  return {kind, (id >> 12) & 0xFFFu, id & 0xFFFu};
}

std::optional<CueName> GetCueName(std::uint32_t kind, std::uint32_t number) {
  if (kind == kCueKindO || kind == kCueKindP) {
    auto name = TableName(kind == kCueKindP, number);
    if (!name) return std::nullopt;
    return CueName{*name, {}};
  }
  if (kind == kCueKindVfx) {
    std::string name = Format("%1uvfx_%03u", number / 500 + 1, number % 500);
    std::string alternative = name;
    constexpr std::size_t kAlternativeAt = 7;
    if (alternative.size() > kAlternativeAt) alternative[kAlternativeAt] = 'a';
    return CueName{std::move(name), std::move(alternative)};
  }
  struct Range {
    std::uint32_t start, count;
  };
  constexpr std::array<Range, 10> kRanges{{{1200, 35},
                                           {900, 17},
                                           {800, 1},
                                           {700, 1},
                                           {600, 1},
                                           {500, 4},
                                           {400, 4},
                                           {300, 4},
                                           {200, 35},
                                           {0, 100}}};
  std::optional<std::string> found;
  for (const Range& r : kRanges) {
    if (number >= r.start && number < r.start + r.count) found = RangeName(r.start, number - r.start);
  }
  if (found) return CueName{*found, {}};
  if (number >= kParmNumber) return CueName{Format("parm%04u", number), {}};
  return std::nullopt;
}

CharaActionVisual::CharaActionVisual(CharaVisualHost* host, CharaActionVisualHandler* handler)
    : host_(host), handler_(handler) {
  host_->SetListener(this);
}

CharaActionVisual::~CharaActionVisual() {
  Unload();
  host_->SetListener(nullptr);
}

bool CharaActionVisual::SetRequest(const Chara::Movement::CharaActionRequest& request) {
  const std::uint32_t count = request.Half(Chara::Movement::CharaActionRequest::kEntryCountOffset);
  if (count > kMaxEntries) return false;
  std::array<std::uint8_t, Chara::Movement::CharaActionRequest::kSize> bytes{};
  std::memcpy(bytes.data(), request.Data(), kHeaderSize + count * kEntrySize);
  request_.Assign(bytes.data(), bytes.size());
  hasRequest_ = true;
  return true;
}

void CharaActionVisual::SetPaths(std::string root, std::string b, std::string c, std::string d) {
  root_ = std::move(root);
  b_ = std::move(b);
  c_ = std::move(c);
  d_ = std::move(d);
}

std::int32_t CharaActionVisual::VariantClass() const {
  switch (variant_) {
    case 0:
    case 1:
    case 2:
      return 0;
    case 3:
      return 4;
    case 4:
      return 5;
    case 5:
      return 6;
    case 7:
    case 8:
    case 9:
      return 2;
    case 10:
      return 3;
    default:
      return 1;
  }
}

bool CharaActionVisual::Request(std::int32_t slot, const std::string& base) {
  std::string path;
  if (!host_->ResolvePath(base, kDataExtension, path)) return false;
  host_->SetResource(slot, path, CharaVisualHost::kActorResource);
  return true;
}

void CharaActionVisual::FinishRequests() {
  host_->StartLoad(CharaVisualHost::kResourcesBit, 0);
}

bool CharaActionVisual::LoadActionEffects() {
  if (!hasRequest_) return false;
  const DecodedActionId id = DecodeActionId(request_.GetActionId());
  if (id.kind == kSoundKind) {
    if (handler_ != nullptr)
      handler_->PlaySound(static_cast<std::int32_t>(id.subNumber), static_cast<std::int32_t>(id.number));
    FinishRequests();
    return true;
  }
  if (id.kind < kFirstCueKind) {
    const ActionKindInfo info = GetActionKindInfo(id.kind);
    bool requested = false;
    if (info.actData) requested = LoadActData(id.kind, id.subNumber, info.category) || requested;
    if (info.vfxData) requested = LoadVfxData(id.kind, id.number, info.category) || requested;
    if (!requested) return false;
    FinishRequests();
    return true;
  }
  if (handler_ == nullptr) return false;
  const auto cue = GetCueName(id.kind, id.number);
  if (!cue) return false;
  if (!handler_->StartScheduleByName(cue->name, request_) &&
      (cue->alternative.empty() || !handler_->StartScheduleByName(cue->alternative, request_)))
    return false;
  FinishRequests();
  return true;
}

bool CharaActionVisual::LoadActData(std::uint32_t kind, std::uint32_t subNumber, std::int32_t category) {
  if (kind < 1 || subNumber < 1) return false;
  const ActionKindInfo info = GetActionKindInfo(kind);
  const std::int32_t c = VariantClass();
  bool requested = false;
  for (std::int32_t n = 0; n < kAttempts; ++n) {
    const std::string& name = n == 0 ? std::string("base") : names_[static_cast<std::size_t>(n)];
    std::string main = root_ + "act/";
    std::string second;
    if (category >= 1 && category <= 7) {
      main += c == 1 ? b_ + "/" : std::string("cmn/");
    } else if (category == 9 || category == 12) {
      main += (c == 1 ? b_ : std::string("cmn")) + "/";
    } else {
      second = main + "cmn/";
      main += (c <= 1 ? b_ : c == 2 ? c_ : c == 3 ? d_ : std::string()) + "/";
    }
    if (category == 7) {
      if (variant_ == 2) {
        main += "em1";
      } else if (variant_ == 3) {
        main += "em2/";
      } else if (variant_ == 4 || variant_ == 5) {
        main += "em3/";
      } else {
        return false;
      }
      main += "/";
    } else {
      if (info.folder == nullptr) continue;
      main += std::string(info.folder) + "/";
      if (!second.empty()) second += std::string(info.folder) + "/";
    }
    const std::string tail = name + "/" + Format("%04u", subNumber);
    main += tail;
    if (!second.empty()) second += tail;
    const std::int32_t slot = kFirstAttemptSlot + n;
    if (category == 16) {
      if (Request(slot, second)) requested = true;
      if (!requested && Request(slot, main)) requested = true;
      continue;
    }
    if (requested) break;
    if (Request(slot, main)) requested = true;
  }
  return requested;
}

bool CharaActionVisual::LoadVfxData(std::uint32_t kind, std::uint32_t number, std::int32_t category) {
  if (kind < 1 || number < 1) return false;
  if (category == 10 || category == 11) {
    const std::array<std::uint32_t, 3> fields{number & 0x7Fu, (number >> 7) & 0xFFu, (number >> 15) & 0x1FFu};
    bool requested = false;
    for (std::uint32_t i = 0; i < fields.size(); ++i)
      requested = Request(static_cast<std::int32_t>(i), Format("/client/vfx/gl%1u/%04u", i + 1, fields[i])) ||
                  requested;
    if (category == 10) requested = Request(kFirstAttemptSlot, root_ + "act/cmn/em1/base/4001") || requested;
    return requested;
  }
  const char* folder = category == 6 || category == 7 ? "itm" : category == 12 ? "abl" : GetFolderCode(kind);
  if (folder == nullptr) return false;
  // Only a request counts: an action whose files are all missing loads nothing.
  return Request(0, Format("/client/vfx/%s/%04u", folder, number));
}

void CharaActionVisual::OnAllReady(const CharaRowSet* const*, std::int32_t, std::int32_t) {
  if (handler_ == nullptr) return;
  const ActionKindInfo info = GetActionKindInfo(DecodeActionId(request_.GetActionId()).kind);
  if (info.category == 10) {
    handler_->StartScheduleByName("glmain1", request_);
  } else if (info.category == 11) {
    handler_->StartScheduleByName("glmain2", request_);
  } else {
    handler_->StartScheduleFromResources(*host_, request_);
  }
}

}  // namespace Application::Scene::Actor::Chara::Visual
