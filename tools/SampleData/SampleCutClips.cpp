#include "tools/SampleData/SampleCutClips.h"

#include <algorithm>
#include <string>
#include <utility>

#include "src/Cut/Scheduler/ProxyActor.h"
#include "src/Cut/Scheduler/Scheduler.h"

namespace SampleData {

namespace {

// The proxy's record after the 28-byte actor header: the flags at 4, the
// name at 8 (the name field is 32 bytes, the last kept for the terminator).
constexpr std::size_t kProxyRecordSize = 40;
constexpr std::size_t kProxyRecordFlags = 4;
constexpr std::size_t kProxyRecordName = 8;
constexpr std::size_t kProxyNameLimit = kProxyRecordSize - kProxyRecordName - 1;

}  // namespace

std::uint8_t CutClipClass(CutDataFiles::CutFileWriter& writer, const char* name, std::uint8_t version) {
  for (std::size_t i = 0; i < writer.clipClasses.size(); ++i) {
    if (writer.clipClasses[i].name == name && writer.clipClasses[i].attribute == version)
      return static_cast<std::uint8_t>(i);
  }
  writer.clipClasses.push_back({name, version});
  return static_cast<std::uint8_t>(writer.clipClasses.size() - 1);
}

std::uint8_t CutActorKind(CutDataFiles::CutFileWriter& writer, const char* name) {
  for (std::size_t i = 0; i < writer.actorKinds.size(); ++i) {
    if (writer.actorKinds[i].name == name) return static_cast<std::uint8_t>(i);
  }
  writer.actorKinds.push_back({name, 0});
  return static_cast<std::uint8_t>(writer.actorKinds.size() - 1);
}

void InsertClipByStart(std::vector<CutDataFiles::Clip>& clips, const CutDataFiles::Clip& clip) {
  auto at = clips.begin();
  while (at != clips.end() && at->start <= clip.start) ++at;
  clips.insert(at, clip);
}

std::uint8_t AddNamedProxyActor(CutDataFiles::CutFileWriter& writer, std::string_view name,
                                std::string_view bound) {
  namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
  CutDataFiles::Actor proxy;
  proxy.kind = CutActorKind(writer, Sch::Scheduler::kProxyActorName);
  proxy.name = std::string(name);
  proxy.record.assign(kProxyRecordSize, 0);
  proxy.record[kProxyRecordFlags] = Sch::ProxyActor::kNamedFlag;
  const std::string_view kept = bound.substr(0, std::min(bound.size(), kProxyNameLimit));
  std::copy(kept.begin(), kept.end(), proxy.record.begin() + kProxyRecordName);
  writer.actors.push_back(std::move(proxy));
  return static_cast<std::uint8_t>(writer.actors.size() - 1);
}

}  // namespace SampleData
