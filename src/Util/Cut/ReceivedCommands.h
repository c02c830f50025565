#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/Util/Cut/IPacketCommand.h"

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

class Communicator;
class CutScenePlayerControl;
class PacketCommandReader;
class SyncToolSchedulerListener;

// The payload of "StartOfSyncTool" and "PlaySchedule".
struct ScheduleHeader {
  std::string path;
  std::string packListPath;
  std::uint8_t option = 0;
  std::uint8_t loop = 0;
  std::uint8_t speed = 0;
  std::uint8_t sixth = 0;
  std::uint8_t syncMode = 0;
  std::int32_t firstFrame = 0;
  std::int32_t lastFrame = 0;
  std::uint32_t fifth = 0;
  std::uint32_t third = 0;
  std::uint32_t fourth = 0;
  std::vector<std::uint16_t> blocks;

  void Read(PacketCommandReader& reader);
};

// The commands that act on the tool's cut. Each holds the control (and
// the communicator for its replies and target interface); none is owned.
class CommandBase : public IPacketCommand {
 public:
  CommandBase(Communicator* communicator, CutScenePlayerControl* control)
      : communicator_(communicator), control_(control) {}

 protected:
  Communicator* communicator_;
  CutScenePlayerControl* control_;
};

// Loads the schedule the tool names and answers "StartOfSyncToolResponse":
// 0 loaded, -1 not loaded, -2 no target interface for the pack list, -3 the
// pack list refused.
class ReceivedStartOfSyncTool : public CommandBase {
 public:
  static constexpr const char* kName = "StartOfSyncTool";
  static constexpr const char* kReplyName = "StartOfSyncToolResponse";
  using CommandBase::CommandBase;
  void Execute(PacketCommandReader* reader) override;
};

class ReceivedEndOfSyncTool : public CommandBase {
 public:
  static constexpr const char* kName = "EndOfSyncTool";
  using CommandBase::CommandBase;
  void Execute(PacketCommandReader* reader) override;
};

class ReceivedPlaySchedule : public CommandBase {
 public:
  static constexpr const char* kName = "PlaySchedule";
  using CommandBase::CommandBase;
  void Execute(PacketCommandReader* reader) override;
};

// Pauses the cut and, when no clip runs, reports where it stands.
class ReceivedStopSchedule : public CommandBase {
 public:
  static constexpr const char* kName = "StopSchedule";
  using CommandBase::CommandBase;
  void Execute(PacketCommandReader* reader) override;
};

class ReceivedReplyEndOfBlock : public CommandBase {
 public:
  static constexpr const char* kName = "ReplyEndOfBlock";
  using CommandBase::CommandBase;
  void Execute(PacketCommandReader* reader) override;
};

// Sets the editor camera from 128 bytes of matrices; fewer are refused.
class ReceivedSetCameraParameter : public CommandBase {
 public:
  static constexpr const char* kName = "SetCameraParameter";
  static constexpr std::size_t kMatricesSize = 128;
  static constexpr std::uint8_t kEditorCameraSetting = 17;
  using CommandBase::CommandBase;
  void Execute(PacketCommandReader* reader) override;
};

class ReceivedSetCurrentFrame : public CommandBase {
 public:
  static constexpr const char* kName = "SetCurrentFrame";
  using CommandBase::CommandBase;
  void Execute(PacketCommandReader* reader) override;
};

// Binds substitute models to the cut's proxy actors. A resource id longer
// than 15 characters keeps its last 15.
class ReceivedSetDefaultProxyActor : public CommandBase {
 public:
  static constexpr const char* kName = "SetDefaultProxyActor";
  static constexpr std::size_t kResourceIdText = 15;
  // Entries read at most (the packet's bytes bound them anyway).
  static constexpr std::uint32_t kMaxEntries = 4096;
  using CommandBase::CommandBase;
  void Execute(PacketCommandReader* reader) override;

  // The 16-byte id of a resource name: its last 15 characters, zero-padded.
  static void ResourceIdOf(const char* text, std::size_t length, std::uint8_t (&id)[16]);
};

// Loads the files of a pack list inside the data root for the tool.
class ReceivedReadPKLFile : public CommandBase {
 public:
  static constexpr const char* kName = "ReadPKLFile";
  using CommandBase::CommandBase;
  void Execute(PacketCommandReader* reader) override;
};

class ReceivedResetTarget : public CommandBase {
 public:
  static constexpr const char* kName = "ResetTarget";
  using CommandBase::CommandBase;
  void Execute(PacketCommandReader* reader) override;
};

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
