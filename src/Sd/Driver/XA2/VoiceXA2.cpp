#include "src/Sd/Driver/XA2/VoiceXA2.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "platform/Kernel/Debug.h"
#include "src/Sd/Driver/XA2/AudioEngine.h"
#include "src/Sd/Driver/XA2/OggVorbisDataTransfer.h"

namespace YORB::Ulka::Engine::Sd::Driver::XA2 {

namespace {

namespace XAudio2 = Platform::XAudio2;
constexpr std::uint32_t kPcmFrameBytesPerChannel = 2;
constexpr std::size_t kAdpcmBlockAlignOffset = 44;
constexpr std::size_t kAdpcmSamplesPerBlockOffset = 50;
constexpr std::uint32_t kMatrixCapacity = 2 * IVoice::kOutputChannels;
constexpr float kMsToSeconds = 0.001f;

std::uint16_t ReadU16(const std::uint8_t* at) {
  std::uint16_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

bool FitsWithin(std::uint64_t offset, std::uint64_t size, std::uint64_t limit) {
  return offset <= limit && size <= limit - offset;
}

float OrOne(float value) {
  return std::isnan(value) ? 1.0f : value;
}

constexpr std::uint32_t kTransferBuffers = 4;
constexpr std::uint32_t kAdpcmBlocksPerBuffer = 32;

void Say(const char* text) {
  Platform::OutputDebugStringA(text);
}

constexpr Memory::AllocationTag kTableTag{kSoundAlignment, kSoundDriverCategory};

std::uint32_t ReadWord(const std::uint8_t* at) {
  std::uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

}  // namespace

VoiceXA2::~VoiceXA2() {
  Release();
}

bool VoiceXA2::CanChangeParameters() const {
  const State state = state_.load();
  return state != VoiceReleasing && state != VoicePlayingOut && state != VoiceStopped;
}

XAudio2::IXAudio2Voice* VoiceXA2::OutputVoice() const {
  if (!host_) return nullptr;
  return GetSubmixVoice(host_->GetBusNumber() - 1);
}

bool VoiceXA2::CreateSourceVoice(bool reverbSend) {
  IXAudio2* engine = GetAudioEngine();
  if (!host_ || !engine || host_->IsOutputSilent()) return false;
  XAudio2::IXAudio2Voice* output = OutputVoice();
  if (!output) return false;
  XAudio2::XAUDIO2_SEND_DESCRIPTOR sends[2];
  sends[0].Flags = XAudio2::XAUDIO2_SEND_USEFILTER;
  sends[0].pOutputVoice = output;
  XAudio2::XAUDIO2_VOICE_SENDS sendList;
  sendList.SendCount = 1;
  sendList.pSends = sends;
  if (reverbSend && !host_->IsReverbBypassed()) {
    if (XAudio2::IXAudio2Voice* reverb = GetReverbVoice(0)) {
      sends[1].Flags = XAudio2::XAUDIO2_SEND_USEFILTER;
      sends[1].pOutputVoice = reverb;
      sendList.SendCount = 2;
    }
  }
  SourceFormat format;
  std::uint8_t record[WaveHeader::kSize + sizeof format.bytes] = {};
  // The format builder reads the header and the codec's extra bytes.
  std::memcpy(record, &header_, WaveHeader::kSize);
  const std::size_t extra = std::min<std::size_t>(header_.extraSize, sizeof format.bytes);
  if (extra > 0 && data_) std::memcpy(record + WaveHeader::kSize, data_ - header_.extraSize, extra);
  if (!BuildSourceFormat(record, WaveHeader::kSize + extra, &format)) return false;
  if (header_.codec == kCodecMsAdpcm) RoundAdpcmToBlocks(&header_, adpcmSamplesPerBlock_, adpcmBlockAlign_);
  XAudio2::IXAudio2SourceVoice* voice = nullptr;
  if (Platform::Failed(engine->CreateSourceVoice(&voice, format.Get(), XAudio2::XAUDIO2_VOICE_USEFILTER,
                                                 kMaxFrequencyRatio, this, &sendList, nullptr)) ||
      !voice)
    return false;
  source_ = voice;
  volume_ = OrOne(host_->GetVoiceVolume());
  source_->SetVolume(host_->ApplyVolumeCurve(volume_, host_->IsMusic()));
  source_->SetFrequencyRatio(host_->GetVoicePitch());
  return true;
}

std::uint32_t VoiceXA2::TotalSamples() const {
  if (header_.codec == kCodecMsAdpcm)
    return adpcmBlockAlign_ ? header_.dataSize / adpcmBlockAlign_ * adpcmSamplesPerBlock_ : 0;
  const std::uint32_t frame = GetChannelCount() * kPcmFrameBytesPerChannel;
  return frame ? header_.dataSize / frame : 0;
}

bool VoiceXA2::ReadXwmaTable(const std::uint8_t* record, std::size_t recordSize) {
  FreePacketTable();
  const std::size_t extraEnd = WaveHeader::kSize + std::size_t{header_.extraSize};
  if (extraEnd > recordSize || extraEnd < kXwmaFormatOffset + sizeof(XAudio2::WAVEFORMATEX)) return false;
  const std::size_t at = XwmaPacketTableOffset(record);
  if (!FitsWithin(at, sizeof(std::uint32_t), extraEnd)) return false;
  const std::uint32_t bytes = ReadWord(record + at);
  if (!FitsWithin(at + sizeof(std::uint32_t), bytes, extraEnd)) return false;
  blockAlign_ = ReadU16(record + kXwmaBlockAlignOffset);
  const std::uint32_t count = bytes / sizeof(std::uint32_t);
  if (blockAlign_ == 0 || count == 0) return false;
  // Whole packets only; the table may not list more packets than there are.
  header_.dataSize -= header_.dataSize % blockAlign_;
  if (count > header_.dataSize / blockAlign_) return false;
  packetTable_ = static_cast<std::uint32_t*>(SdAllocate(count * sizeof(std::uint32_t), kTableTag));
  if (!packetTable_) return false;
  std::memcpy(packetTable_, record + at + sizeof(std::uint32_t), count * sizeof(std::uint32_t));
  packetCount_ = count;
  return true;
}

void VoiceXA2::FreePacketTable() {
  if (packetTable_) SdFree(packetTable_);
  packetTable_ = nullptr;
  packetCount_ = 0;
}

bool VoiceXA2::SubmitWhole(std::uint32_t playBegin) {
  if (header_.codec == kCodecXwma) {
    // One buffer of whole packets with the packet table; the engine loops
    // an xWMA buffer as a whole (begin 0, the data's length).
    XAudio2::XAUDIO2_BUFFER buffer;
    buffer.Flags = XAudio2::XAUDIO2_END_OF_STREAM;
    buffer.AudioBytes = header_.dataSize;
    buffer.pAudioData = data_;
    if (header_.loopEnd != 0) {
      buffer.LoopBegin = 0;
      buffer.LoopLength = header_.dataSize;
      buffer.LoopCount = XAudio2::XAUDIO2_LOOP_INFINITE;
    }
    XAudio2::XAUDIO2_BUFFER_WMA packets;
    packets.pDecodedPacketCumulativeBytes = packetTable_;
    packets.PacketCount = packetCount_;
    return !Platform::Failed(source_->SubmitSourceBuffer(&buffer, &packets));
  }
  const bool loops = header_.loopEnd != 0 && header_.loopEnd > header_.loopStart;
  if (loops && playBegin > header_.loopStart) {
    // The engine wants a loop inside the play region: a start past the loop
    // start plays on to the loop end first, then the looping buffer follows.
    if (playBegin < header_.loopEnd) {
      XAudio2::XAUDIO2_BUFFER lead;
      lead.AudioBytes = header_.dataSize;
      lead.pAudioData = data_;
      lead.PlayBegin = playBegin;
      lead.PlayLength = header_.loopEnd - playBegin;
      if (Platform::Failed(source_->SubmitSourceBuffer(&lead))) return false;
    }
    playBegin = 0;
  }
  XAudio2::XAUDIO2_BUFFER buffer;
  buffer.Flags = XAudio2::XAUDIO2_END_OF_STREAM;
  buffer.AudioBytes = header_.dataSize;
  buffer.pAudioData = data_;
  buffer.PlayBegin = playBegin;
  if (playBegin != 0) buffer.PlayLength = TotalSamples() - playBegin;
  if (loops) {
    buffer.LoopBegin = header_.loopStart;
    buffer.LoopLength = header_.loopEnd - header_.loopStart;
    buffer.LoopCount = XAudio2::XAUDIO2_LOOP_INFINITE;
  }
  return !Platform::Failed(source_->SubmitSourceBuffer(&buffer));
}

bool VoiceXA2::PrepareWave(const std::uint8_t* record, std::size_t recordSize, bool reverbSend) {
  const State state = state_.load();
  if (state != VoiceIdle && state != VoicePrepared && state != VoiceStopped) return false;
  Release();
  if (!record || recordSize < WaveHeader::kSize) return false;
  header_ = WaveHeader::Read(record);
  if (!FitsWithin(WaveHeader::kSize + std::uint64_t{header_.extraSize}, header_.dataSize, recordSize)) {
    Release();
    return false;
  }
  data_ = record + WaveHeader::kSize + header_.extraSize;
  if (header_.codec == kCodecMsAdpcm) {
    if (recordSize < kAdpcmSamplesPerBlockOffset + sizeof(std::uint16_t)) {
      Release();
      return false;
    }
    adpcmBlockAlign_ = ReadU16(record + kAdpcmBlockAlignOffset);
    adpcmSamplesPerBlock_ = ReadU16(record + kAdpcmSamplesPerBlockOffset);
    blockAlign_ = adpcmBlockAlign_;
    if (adpcmBlockAlign_ == 0 || adpcmSamplesPerBlock_ == 0) {
      Release();
      return false;
    }
  }
  // In one buffer: 16-bit PCM, MS-ADPCM and xWMA (with its packet table);
  // Ogg Vorbis through a transfer. The silent stream codec and unknown ones
  // are refused.
  if (header_.codec != kCodecPcmFixed && header_.codec != kCodecPcm && header_.codec != kCodecMsAdpcm &&
      header_.codec != kCodecOggVorbis && header_.codec != kCodecXwma) {
    Release();
    return false;
  }
  if (header_.codec == kCodecXwma && !ReadXwmaTable(record, recordSize)) {
    Say("Sound: voice: the xWMA wave's packet table does not fit its record; wave refused\n");
    Release();
    return false;
  }
  if (!CreateSourceVoice(reverbSend)) {
    Release();
    return false;
  }
  if (header_.codec == kCodecOggVorbis) {
    const std::uint8_t* extra =
        header_.extraSize >= OggVorbisDataTransfer::kExtraHeaderSize ? data_ - header_.extraSize : nullptr;
    auto* transfer = new OggVorbisDataTransfer(data_, static_cast<std::int32_t>(header_.dataSize),
                                               GetChannelCount() * OggVorbisDataTransfer::kBytesPerChannel,
                                               kTransferBuffers, 0, extra, nullptr);
    transfer_ = transfer;
    if (!transfer || !transfer->IsValid()) {
      Say("Sound: voice: no memory for the Ogg Vorbis buffers; wave refused\n");
      Release();
      return false;
    }
    if (header_.loopEnd != 0)
      transfer->SetLoop(static_cast<std::int32_t>(header_.loopStart),
                        static_cast<std::int32_t>(header_.loopEnd));
    owed_ = kTransferBuffers;
    if (!Feed() || !CheckOggVorbis()) {
      Release();
      return false;
    }
    state_ = VoicePrepared;
    return true;
  }
  if (header_.codec == kCodecMsAdpcm) header_.dataSize -= header_.dataSize % adpcmBlockAlign_;
  if (!SubmitWhole(0)) {
    Release();
    return false;
  }
  state_ = VoicePrepared;
  return true;
}

bool VoiceXA2::PrepareStream(std::uint8_t* headerBlock, std::uint32_t ringSize, std::uint32_t waveOffset,
                             bool loop) {
  const State state = state_.load();
  if (state != VoiceIdle && state != VoicePrepared && state != VoiceStopped) return false;
  Release();
  if (!headerBlock || !host_) return false;
  header_ = WaveHeader::Read(headerBlock + waveOffset);
  data_ = headerBlock + waveOffset + WaveHeader::kSize + header_.extraSize;
  const StreamRing stream = host_->GetStreamRing();
  // Ogg Vorbis, MS-ADPCM and xWMA have stream transfers; the silent codec
  // feeds nothing. The other codecs (PCM among them) are refused.
  if (header_.codec != kCodecOggVorbis && header_.codec != kCodecMsAdpcm && header_.codec != kCodecXwma &&
      header_.codec != kCodecSilent) {
    Release();
    return false;
  }
  if (header_.codec == kCodecMsAdpcm) {
    if (WaveHeader::kSize + std::size_t{header_.extraSize} <
        kAdpcmSamplesPerBlockOffset + sizeof(std::uint16_t)) {
      Release();
      return false;
    }
    adpcmBlockAlign_ = ReadU16(headerBlock + waveOffset + kAdpcmBlockAlignOffset);
    adpcmSamplesPerBlock_ = ReadU16(headerBlock + waveOffset + kAdpcmSamplesPerBlockOffset);
    blockAlign_ = adpcmBlockAlign_;
    if (adpcmBlockAlign_ == 0 || adpcmSamplesPerBlock_ == 0) {
      Release();
      return false;
    }
  }
  if (!CreateSourceVoice(false)) {
    Release();
    return false;
  }
  if (header_.codec == kCodecSilent) {
    state_ = VoicePrepared;
    return true;
  }
  if (!stream.ring || ringSize == 0 || stream.startOffset >= ringSize) {
    Say("Sound: voice: the stream has no ring to read; wave refused\n");
    Release();
    return false;
  }
  if (header_.codec == kCodecXwma) {
    // One packet per buffer, windows into the ring; the loop is the whole
    // data. The transfer copies the packet table block of the header.
    const std::uint8_t* wave = headerBlock + waveOffset;
    // The header block holds the record through its extra bytes: the format
    // must lie in them before its fields are read.
    if (WaveHeader::kSize + std::size_t{header_.extraSize} <
        kXwmaFormatOffset + sizeof(XAudio2::WAVEFORMATEX)) {
      Release();
      return false;
    }
    blockAlign_ = ReadU16(wave + kXwmaBlockAlignOffset);
    const std::size_t table = XwmaPacketTableOffset(wave);
    if (blockAlign_ == 0 ||
        !FitsWithin(table, sizeof(std::uint32_t), WaveHeader::kSize + header_.extraSize) ||
        !FitsWithin(table + sizeof(std::uint32_t), ReadWord(wave + table),
                    WaveHeader::kSize + header_.extraSize)) {
      Say("Sound: voice: the xWMA stream's packet table does not fit its record; wave refused\n");
      Release();
      return false;
    }
    void* place = stream.reserve ? stream.reserve->CarveBack(sizeof(XWMAStreamDataTransfer)) : nullptr;
    if (stream.reserve && !place) {
      Say("Sound: voice: the stream bank's reserve region is too small for the transfer; wave refused\n");
      Release();
      return false;
    }
    const auto start = static_cast<std::int32_t>(stream.startOffset);
    windowRing_ = stream.ring;
    windowRingSize_ = ringSize;
    XWMAStreamDataTransfer* transfer =
        place ? new (place) XWMAStreamDataTransfer(stream.ring, stream.total, ringSize, blockAlign_,
                                                   kTransferBuffers, start, wave + table, stream.reserve)
              : new XWMAStreamDataTransfer(stream.ring, stream.total, ringSize, blockAlign_, kTransferBuffers,
                                           start, wave + table, nullptr);
    transfer_ = transfer;
    if (!transfer || !transfer->IsValid()) {
      Say("Sound: voice: no memory for the xWMA stream's packet table; wave refused\n");
      Release();
      return false;
    }
    if (loop) transfer->SetLoop(0, static_cast<std::int32_t>(header_.dataSize));
    owed_ = kTransferBuffers;
    if (!Feed()) {
      Release();
      return false;
    }
    state_ = VoicePrepared;
    return true;
  }
  if (header_.codec == kCodecMsAdpcm) {
    // Windows into the ring, 32 blocks each; the loop is the whole data.
    void* place = stream.reserve ? stream.reserve->CarveBack(sizeof(StreamDataTransferADPCM)) : nullptr;
    if (stream.reserve && !place) {
      Say("Sound: voice: the stream bank's reserve region is too small for the transfer; wave refused\n");
      Release();
      return false;
    }
    const std::uint32_t bufferSize = std::uint32_t{adpcmBlockAlign_} * kAdpcmBlocksPerBuffer;
    windowRing_ = stream.ring;
    windowRingSize_ = ringSize;
    const auto start = static_cast<std::int32_t>(stream.startOffset);
    StreamDataTransferADPCM* transfer =
        place ? new (place) StreamDataTransferADPCM(stream.ring, stream.total, ringSize, bufferSize,
                                                    kTransferBuffers, start, stream.reserve, false)
              : new StreamDataTransferADPCM(stream.ring, stream.total, ringSize, bufferSize, kTransferBuffers,
                                            start, nullptr, false);
    transfer_ = transfer;
    if (!transfer) {
      Release();
      return false;
    }
    if (loop) transfer->SetLoop(0, static_cast<std::int32_t>(header_.dataSize));
    owed_ = kTransferBuffers;
    if (!Feed()) {
      Release();
      return false;
    }
    state_ = VoicePrepared;
    return true;
  }
  const std::uint8_t* extra =
      header_.extraSize >= OggVorbisDataTransfer::kExtraHeaderSize ? data_ - header_.extraSize : nullptr;
  void* place = stream.reserve ? stream.reserve->CarveBack(sizeof(OggVorbisStreamDataTransfer)) : nullptr;
  if (stream.reserve && !place) {
    Say("Sound: voice: the stream bank's reserve region is too small for the transfer; wave refused\n");
    Release();
    return false;
  }
  const std::uint32_t bufferSize = GetChannelCount() * OggVorbisDataTransfer::kBytesPerChannel;
  OggVorbisStreamDataTransfer* transfer =
      place ? new (place) OggVorbisStreamDataTransfer(stream.ring, ringSize, bufferSize, kTransferBuffers,
                                                      static_cast<std::int32_t>(stream.startOffset),
                                                      stream.total, extra, stream.reserve)
            : new OggVorbisStreamDataTransfer(stream.ring, ringSize, bufferSize, kTransferBuffers,
                                              static_cast<std::int32_t>(stream.startOffset), stream.total,
                                              extra, nullptr);
  transfer_ = transfer;
  if (!transfer || !transfer->IsValid()) {
    Say("Sound: voice: no room for the Ogg Vorbis buffers of the stream; wave refused\n");
    Release();
    return false;
  }
  if (loop && header_.loopEnd != 0)
    transfer->SetLoop(static_cast<std::int32_t>(header_.loopStart),
                      static_cast<std::int32_t>(header_.loopEnd));
  owed_ = kTransferBuffers;
  if (!Feed() || !CheckOggVorbis()) {
    Release();
    return false;
  }
  state_ = VoicePrepared;
  return true;
}

std::uint32_t VoiceXA2::GetStreamPosition() const {
  return transfer_ ? static_cast<std::uint32_t>(std::max(transfer_->GetPosition(), 0)) : 0;
}

void VoiceXA2::SetSegmentSize(std::uint32_t bytes) {
  if (transfer_) transfer_->SetSegmentSize(bytes);
}

bool VoiceXA2::RestartStream(std::uint8_t*, std::uint32_t startOffset) {
  if (!transfer_ || !source_) return false;
  // What was queued from the ring before it was read again must not play:
  // a flush still lets the engine finish a buffer it has begun, so the
  // source voice is made anew.
  source_->DestroyVoice();
  source_ = nullptr;
  if (!CreateSourceVoice(false)) return false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    bufferEnds_ = 0;
  }
  state_ = VoicePrepared;
  transfer_->SetStreamPosition(startOffset);
  transfer_->SetPosition(0, false);
  transfer_->RestartRing();
  // Fed in the next update, once the reader has told what it wrote.
  owed_ = kTransferBuffers;
  return true;
}

bool VoiceXA2::CheckOggVorbis() {
  const auto* ogg = static_cast<const OggVorbisDataTransfer*>(transfer_);
  const OggVorbisPullDecoder& decoder = ogg->GetDecoder();
  // The first fill reads what the whole data (or the full ring) offers: a
  // stream still not open then cannot be played.
  if (ogg->HasFailed() || !decoder.IsOpen()) {
    Say("Sound: voice: the Ogg Vorbis headers of the wave cannot be read; wave refused\n");
    return false;
  }
  if (decoder.IsOpen() && decoder.GetChannels() != GetChannelCount()) {
    Say("Sound: voice: the Ogg Vorbis stream's channels differ from its wave record; wave refused\n");
    return false;
  }
  return true;
}

bool VoiceXA2::SubmitFilled(std::uint32_t index, bool endOfStream) {
  std::uint32_t size = transfer_->GetSubmitSize();
  const std::uint8_t* data = transfer_->GetBuffer(index);
  if (size == 0) {
    // Nothing has arrived for this buffer: the voice runs silently.
    source_->SetVolume(0.0f);
    if (!muted_) CountStreamUnderrun();
    muted_ = true;
    size = transfer_->GetBufferSize();
    if (windowRing_ && (data < windowRing_ || data + size > windowRing_ + windowRingSize_)) {
      // A window at the ring's end (a ring of no whole number of buffers):
      // the silent buffer is whole blocks from the ring's start instead of
      // bytes past its end.
      data = windowRing_;
      size = std::min(size, windowRingSize_ - (blockAlign_ ? windowRingSize_ % blockAlign_ : 0));
      if (size == 0) return true;
    }
  } else if (muted_) {
    muted_ = false;
    if (host_) source_->SetVolume(host_->ApplyVolumeCurve(volume_, host_->IsMusic()));
  }
  XAudio2::XAUDIO2_BUFFER buffer;
  buffer.Flags = endOfStream ? XAudio2::XAUDIO2_END_OF_STREAM : 0;
  buffer.AudioBytes = size;
  buffer.pAudioData = data;
  buffer.pContext = transfer_;
  if (header_.codec == kCodecXwma) {
    // A one-packet record: the decoded bytes of the packet just filled.
    XAudio2::XAUDIO2_BUFFER_WMA packet;
    packet.pDecodedPacketCumulativeBytes = static_cast<XWMAStreamDataTransfer*>(transfer_)->NextPacketInfo();
    packet.PacketCount = 1;
    return !Platform::Failed(source_->SubmitSourceBuffer(&buffer, &packet));
  }
  return !Platform::Failed(source_->SubmitSourceBuffer(&buffer));
}

bool VoiceXA2::Feed() {
  while (owed_ > 0 && transfer_ && source_) {
    if (transfer_->IsFinished()) {
      owed_ = 0;
      break;
    }
    // Every fill writes the current buffer; the one submitted is that one
    // (also when the fill ends the sound without moving on).
    const std::uint32_t index = transfer_->GetCurrentIndex();
    const std::uint32_t ended = transfer_->FillNext();
    if (ended == 0 && transfer_->GetCurrentIndex() == index) {
      // The ring has not caught up: the buffer stays owed and the voice
      // plays out what it has queued (silence once that runs out, which
      // counts as one underrun until data returns).
      if (!starved_ && state_.load() == VoicePlaying) {
        XAudio2::XAUDIO2_VOICE_STATE queued;
        source_->GetState(&queued);
        if (queued.BuffersQueued == 0) {
          starved_ = true;
          CountStreamUnderrun();
        }
      }
      break;
    }
    starved_ = false;
    const bool last = ended != 0 || state_.load() == VoicePlayingOut;

    if (last) {
      transfer_->SetFinished(true);
      if (transfer_->IsLoopEnded()) {
        if (host_) host_->StopFromVoice();
        owed_ = 0;
        break;
      }
    }
    if (!SubmitFilled(index, last)) return false;
    --owed_;
  }
  return true;
}

void VoiceXA2::OnStreamDataWritten(std::uint32_t bytes) {
  if (transfer_) transfer_->OnDataWritten(bytes);
}

void VoiceXA2::EndStreamLoop() {
  if (transfer_) transfer_->EndLoop();
}

void VoiceXA2::DestroyTransfer() {
  if (!transfer_) return;
  if (transfer_->IsPoolAllocated()) {
    transfer_->~IDataTransfer();
  } else {
    delete static_cast<AudioDataTransfer*>(transfer_);
  }
  transfer_ = nullptr;
  owed_ = 0;
}

void VoiceXA2::Update(std::int32_t ms) {
  switch (state_.load()) {
    case VoiceReleasing:
      if (release_.IsChanging()) {
        release_.Advance(ms);
        if (source_ && host_)
          source_->SetVolume(
              host_->ApplyVolumeCurve(host_->GetVoiceVolume() * release_.GetValue(), host_->IsMusic()));
      } else {
        HardStop();
      }
      break;
    case VoicePlayingOut: {
      XAudio2::XAUDIO2_VOICE_STATE state;
      if (source_) source_->GetState(&state);
      if (!source_ || state.BuffersQueued == 0) {
        state_ = VoiceStopped;
      } else if (endRetries_ <= kMaxEndRetries) {
        source_->Start();
        ++endRetries_;
      } else {
        HardStop();
      }
      break;
    }
    default:
      break;
  }
  std::uint32_t returned = 0;
  {
    std::lock_guard<std::mutex> guard(lock_);
    returned = bufferEnds_;
    bufferEnds_ = 0;
  }
  // In-memory waves in one buffer have no transfer: the returned buffers are
  // only counted.
  if (!transfer_ || !source_ || state_.load() == VoiceStopped) return;
  owed_ = std::min(owed_ + returned, kTransferBuffers);
  Feed();
}

void VoiceXA2::Play() {
  const State state = state_.load();
  if (state != VoicePrepared && state != VoicePaused) return;
  if (source_) source_->Start();
  state_ = VoicePlaying;
}

bool VoiceXA2::Seek(std::int32_t ms) {
  if (ms == 0) return true;
  if (header_.codec != kCodecPcm && header_.codec != kCodecMsAdpcm) return false;
  if (!source_) return false;
  auto samples = static_cast<std::uint32_t>(static_cast<float>(ms) * kMsToSeconds *
                                            static_cast<float>(header_.sampleRate));
  if (header_.loopEnd != 0 && header_.loopEnd > header_.loopStart)
    while (samples > header_.loopEnd) samples += header_.loopStart - header_.loopEnd;
  if (samples >= TotalSamples()) return false;
  source_->Stop();
  source_->FlushSourceBuffers();
  return SubmitWhole(samples);
}

std::uint32_t VoiceXA2::StreamBytesForTime(std::int32_t ms) const {
  if (header_.codec != kCodecMsAdpcm || adpcmSamplesPerBlock_ == 0) return 0;
  const auto samples = static_cast<std::uint32_t>(static_cast<float>(ms) * kMsToSeconds *
                                                  static_cast<float>(header_.sampleRate));
  return samples / adpcmSamplesPerBlock_ * adpcmBlockAlign_;
}

void VoiceXA2::SoftStop() {
  if (state_.load() == VoicePlaying && release_.IsChanging()) {
    state_ = VoiceReleasing;
    return;
  }
  HardStop();
}

void VoiceXA2::StopAtEnd() {
  if (state_.load() != VoicePlaying) {
    SoftStop();
    return;
  }
  state_ = VoicePlayingOut;
  endRetries_ = 0;
  if (source_) source_->ExitLoop();
}

void VoiceXA2::HardStop() {
  state_ = VoiceStopped;
  if (source_) {
    source_->Stop();
    source_->FlushSourceBuffers();
  }
}

void VoiceXA2::Pause() {
  if (state_.load() != VoicePlaying) return;
  if (source_) source_->Stop(XAudio2::XAUDIO2_PLAY_TAILS);
  state_ = VoicePaused;
}

void VoiceXA2::Resume() {
  if (state_.load() == VoicePaused) Play();
}

void VoiceXA2::SetVolume(float volume) {
  volume_ = OrOne(volume);
  if (!CanChangeParameters() || !source_ || !host_) return;
  source_->SetVolume(host_->ApplyVolumeCurve(volume_, host_->IsMusic()));
}

void VoiceXA2::SetFrequencyRatio(float ratio) {
  if (!CanChangeParameters() || !source_) return;
  source_->SetFrequencyRatio(ratio);
}

void VoiceXA2::SetFilter(float frequency) {
  if (!source_) return;
  XAudio2::XAUDIO2_FILTER_PARAMETERS current;
  source_->GetFilterParameters(&current);
  if (current.Frequency == frequency) return;
  XAudio2::XAUDIO2_FILTER_PARAMETERS filter;
  filter.Type = XAudio2::LowPassFilter;
  filter.Frequency = frequency;
  filter.OneOverQ = 1.0f;
  source_->SetFilterParameters(&filter);
}

void VoiceXA2::SetReleaseTime(std::uint32_t timeWord) {
  if (timeWord != 0) release_.SetTarget(0.0f, timeWord);
}

bool VoiceXA2::IsFinished() const {
  const State state = state_.load();
  return state == VoiceIdle || state == VoiceStopped;
}

void VoiceXA2::Release() {
  if (source_) {
    HardStop();
    source_->DestroyVoice();
    source_ = nullptr;
  }
  DestroyTransfer();
  FreePacketTable();
  release_.Reset(1.0f);
  {
    std::lock_guard<std::mutex> guard(lock_);
    bufferEnds_ = 0;
  }
  state_ = VoiceIdle;
  volume_ = 1.0f;
  muted_ = false;
  starved_ = false;
  data_ = nullptr;
  windowRing_ = nullptr;
  windowRingSize_ = 0;
}

void VoiceXA2::ApplyMatrix(std::uint32_t sourceChannels, const float* levels) {
  XAudio2::IXAudio2Voice* output = OutputVoice();
  if (!source_ || !output) return;
  source_->SetOutputMatrix(output, sourceChannels, kOutputChannels, levels);
}

void VoiceXA2::SetMonoLevels(const float* levels) {
  if (GetChannelCount() != 1 || !CanChangeParameters()) return;
  float matrix[kOutputChannels];
  for (std::int32_t i = 0; i < kOutputChannels; ++i) matrix[i] = OrOne(levels[i]);
  ApplyMatrix(1, matrix);
}

void VoiceXA2::SetLevels(std::uint32_t sourceChannels, const float* levels) {
  if (sourceChannels == 0 || sourceChannels > 2 || !CanChangeParameters()) return;
  float matrix[kMatrixCapacity];
  for (std::uint32_t i = 0; i < sourceChannels * kOutputChannels; ++i)
    matrix[i] = i < sourceChannels ? OrOne(levels[i]) : levels[i];
  ApplyMatrix(sourceChannels, matrix);
}

void VoiceXA2::SetPan(float pan, float frontRear, float third, const PanRecord& record) {
  if (!CanChangeParameters() || !host_ || host_->IsTrackFree()) return;
  constexpr float kStereoSpread = 0.5f;
  constexpr std::uint32_t kFrontPairOnly = 0x2;
  const std::uint32_t channels = GetChannelCount();
  if (channels == 1) {
    float levels[kOutputChannels] = {};
    if (!host_->ComputeLevels(pan, frontRear, third, record, levels)) return;
    levels[0] = OrOne(levels[0]);
    ApplyMatrix(1, levels);
  } else if (channels == 2) {
    PanRecord stereo = record;
    stereo.flags &= ~kFrontPairOnly;
    float left[kOutputChannels] = {};
    float right[kOutputChannels] = {};
    if (!host_->ComputeLevels(pan - kStereoSpread, frontRear, third, stereo, left) ||
        !host_->ComputeLevels(pan + kStereoSpread, frontRear, third, stereo, right))
      return;
    // The engine's matrix is destination-major: row d holds the source
    // channels' levels into output d.
    float matrix[kMatrixCapacity];
    for (std::int32_t d = 0; d < kOutputChannels; ++d) {
      matrix[d * 2] = OrOne(left[d]);
      matrix[d * 2 + 1] = OrOne(right[d]);
    }
    ApplyMatrix(2, matrix);
  }
}

void VoiceXA2::OnStreamEnd() {
  state_ = VoiceStopped;
}

void VoiceXA2::OnBufferEnd(void*) {
  std::lock_guard<std::mutex> guard(lock_);
  ++bufferEnds_;
}

void VoiceXA2::OnVoiceError(void*, Platform::HRESULT) {
  state_ = VoiceStopped;
  if (source_) source_->Stop();
}

}  // namespace YORB::Ulka::Engine::Sd::Driver::XA2
