#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

#include "CaptureEngine.h"
#include "platform/XAudio2/MsAdpcm.h"
#include "tools/AudioCodec/AudioEncoder.h"

namespace Platform::XAudio2::XAudio2Test {
namespace {

// FFmpeg's decoder output as interleaved floats (16-bit samples / 32768,
// float samples as they are).
void AppendFrame(const AVFrame* frame, std::vector<float>& out) {
  const int channels = frame->ch_layout.nb_channels;
  const auto format = static_cast<AVSampleFormat>(frame->format);
  for (int i = 0; i < frame->nb_samples; ++i) {
    for (int c = 0; c < channels; ++c) {
      switch (format) {
        case AV_SAMPLE_FMT_S16:
          out.push_back(reinterpret_cast<const std::int16_t*>(frame->data[0])[i * channels + c] / 32768.0f);
          break;
        case AV_SAMPLE_FMT_S16P:
          out.push_back(reinterpret_cast<const std::int16_t*>(frame->data[c])[i] / 32768.0f);
          break;
        case AV_SAMPLE_FMT_FLTP:
          out.push_back(reinterpret_cast<const float*>(frame->data[c])[i]);
          break;
        default:
          ADD_FAILURE() << "sample format " << format;
          return;
      }
    }
  }
}

// FFmpeg's adpcm_ms decoder over whole blocks, one packet per block.
std::vector<float> FfmpegAdpcm(const std::uint8_t* data, std::size_t bytes, unsigned channels,
                               unsigned blockAlign) {
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_ADPCM_MS);
  AVCodecContext* context = avcodec_alloc_context3(codec);
  context->sample_rate = 44100;
  av_channel_layout_default(&context->ch_layout, static_cast<int>(channels));
  context->block_align = static_cast<int>(blockAlign);
  EXPECT_EQ(avcodec_open2(context, codec, nullptr), 0);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  std::vector<float> out;
  for (std::size_t at = 0; at + blockAlign <= bytes; at += blockAlign) {
    av_new_packet(packet, static_cast<int>(blockAlign));
    std::memcpy(packet->data, data + at, blockAlign);
    EXPECT_EQ(avcodec_send_packet(context, packet), 0);
    av_packet_unref(packet);
    while (avcodec_receive_frame(context, frame) == 0) {
      AppendFrame(frame, out);
      av_frame_unref(frame);
    }
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&context);
  return out;
}

MsAdpcmLayout Layout(unsigned channels, unsigned blockAlign) {
  MsAdpcmLayout layout;
  layout.channels = channels;
  layout.blockAlign = blockAlign;
  layout.samplesPerBlock = MsAdpcmSamplesPerBlock(blockAlign, channels);
  std::memcpy(static_cast<void*>(layout.coefficients), kAdpcmStandardCoefficients,
              sizeof layout.coefficients);
  return layout;
}

TEST(XAudio2Codecs, MsAdpcmBlocksDecodeBitExactlyAsFfmpegDoes) {
  // The xWMA demuxer warns about the format extension the encoder's files carry.
  av_log_set_level(AV_LOG_ERROR);
  struct Case {
    const char* name;
    unsigned channels;
    unsigned blockAlign;
    int largestStep;
  };
  const Case cases[] = {{"mono 256", 1, 256, 300},
                        {"mono 1024, wild steps", 1, 1024, 32767},
                        {"stereo 512", 2, 512, 2000},
                        {"stereo 2048, wild steps", 2, 2048, 32767}};
  std::mt19937 random(93);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MsAdpcmLayout layout = Layout(c.channels, c.blockAlign);
    std::vector<std::uint8_t> blocks(static_cast<std::size_t>(c.blockAlign) * 40);
    for (std::size_t b = 0; b < blocks.size(); b += c.blockAlign) {
      for (unsigned i = 0; i < c.blockAlign; ++i) blocks[b + i] = static_cast<std::uint8_t>(random());
      for (unsigned ch = 0; ch < c.channels; ++ch) {
        blocks[b + ch] = static_cast<std::uint8_t>(random() % 7);
        // Steps may even start negative, as a damaged stream has them.
        const int step = static_cast<int>(random() % (c.largestStep + 40)) - 20;
        blocks[b + c.channels + 2 * ch] = static_cast<std::uint8_t>(step);
        blocks[b + c.channels + 2 * ch + 1] = static_cast<std::uint8_t>(step >> 8);
      }
    }
    const std::vector<float> reference = FfmpegAdpcm(blocks.data(), blocks.size(), c.channels, c.blockAlign);
    std::vector<std::int16_t> decoded(static_cast<std::size_t>(layout.samplesPerBlock) * c.channels);
    std::vector<float> ours;
    for (std::size_t b = 0; b < blocks.size(); b += c.blockAlign) {
      ASSERT_TRUE(DecodeMsAdpcmBlock(layout, blocks.data() + b, decoded.data()));
      for (std::int16_t s : decoded) ours.push_back(s / 32768.0f);
    }
    ASSERT_EQ(ours.size(), reference.size());
    EXPECT_EQ(ours, reference);
  }
}

std::vector<std::int16_t> Chord(unsigned channels, UINT32 rate, UINT32 frames) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) * channels);
  for (UINT32 i = 0; i < frames; ++i) {
    for (unsigned c = 0; c < channels; ++c) {
      const double t = static_cast<double>(i) / rate;
      samples[i * channels + c] =
          static_cast<std::int16_t>(12000.0 * std::sin(2.0 * kPi * (330.0 + 110.0 * c) * t) +
                                    6000.0 * std::sin(2.0 * kPi * 2750.0 * t));
    }
  }
  return samples;
}

TEST(XAudio2Codecs, MsAdpcmVoicePlaysWhatFfmpegDecodes) {
  for (unsigned channels : {1u, 2u}) {
    SCOPED_TRACE(channels);
    const UINT32 rate = 44100;
    const std::vector<std::int16_t> pcm = Chord(channels, rate, rate / 2);
    AudioCodec::EncodedWave wave;
    std::string error;
    ASSERT_TRUE(
        AudioCodec::EncodeMsAdpcm(pcm.data(), rate / 2, channels, rate, 512 * channels, &wave, &error))
        << error;
    const unsigned blockAlign = wave.format[12] | (wave.format[13] << 8);
    EXPECT_EQ(wave.data.size() % blockAlign, 0u);
    const std::vector<float> reference =
        FfmpegAdpcm(wave.data.data(), wave.data.size(), channels, blockAlign);
    CaptureEngine mixer(rate, channels);
    IXAudio2SourceVoice* voice = nullptr;
    CountingCallback callback;
    ASSERT_EQ(mixer.engine->CreateSourceVoice(
                  &voice, reinterpret_cast<const WAVEFORMATEX*>(wave.format.data()), 0, 2.0f, &callback),
              S_OK);
    XAUDIO2_BUFFER buffer = Buffer(wave.data.data(), static_cast<UINT32>(wave.data.size()));
    ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), S_OK);
    ASSERT_EQ(voice->Start(), S_OK);
    const std::vector<float> out = mixer.Render(60);
    ASSERT_GE(out.size(), reference.size());
    EXPECT_TRUE(std::equal(reference.begin(), reference.end(), out.begin()));
    EXPECT_EQ(callback.streamEnds, 1);
    EXPECT_EQ(callback.errors, 0);
    voice->DestroyVoice();
  }
}

TEST(XAudio2Codecs, XwmaVoicePlaysWhatFfmpegsDemuxerAndDecoderGiveForTheSameFile) {
  const UINT32 rate = 44100;
  for (unsigned channels : {1u, 2u}) {
    SCOPED_TRACE(channels);
    const std::vector<std::int16_t> pcm = Chord(channels, rate, rate / 2);
    AudioCodec::EncodedWave wave;
    std::string error;
    ASSERT_TRUE(AudioCodec::EncodeXwma(pcm.data(), rate / 2, channels, rate, 64000, &wave, &error)) << error;
    const AudioCodec::Bytes file = AudioCodec::WriteWaveFile(wave);
    char path[] = "/tmp/xwma_testXXXXXX";
    const int descriptor = mkstemp(path);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(write(descriptor, file.data(), file.size()), static_cast<ssize_t>(file.size()));
    close(descriptor);

    AVFormatContext* demuxer = nullptr;
    ASSERT_EQ(avformat_open_input(&demuxer, path, nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(demuxer, nullptr), 0);
    EXPECT_STREQ(demuxer->iformat->name, "xwma");
    const AVCodec* codec = avcodec_find_decoder(demuxer->streams[0]->codecpar->codec_id);
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder, demuxer->streams[0]->codecpar);
    ASSERT_EQ(avcodec_open2(decoder, codec, nullptr), 0);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::vector<float> reference;
    while (av_read_frame(demuxer, packet) == 0) {
      avcodec_send_packet(decoder, packet);
      av_packet_unref(packet);
      while (avcodec_receive_frame(decoder, frame) == 0) {
        AppendFrame(frame, reference);
        av_frame_unref(frame);
      }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&demuxer);
    std::remove(path);
    ASSERT_GT(reference.size(), rate / 4 * channels);

    CaptureEngine mixer(rate, channels);
    IXAudio2SourceVoice* voice = nullptr;
    CountingCallback callback;
    ASSERT_EQ(mixer.engine->CreateSourceVoice(
                  &voice, reinterpret_cast<const WAVEFORMATEX*>(wave.format.data()), 0, 2.0f, &callback),
              S_OK);
    XAUDIO2_BUFFER buffer = Buffer(wave.data.data(), static_cast<UINT32>(wave.data.size()));
    const XAUDIO2_BUFFER_WMA table{wave.packetTable.data(), static_cast<UINT32>(wave.packetTable.size())};
    ASSERT_EQ(voice->SubmitSourceBuffer(&buffer, &table), S_OK);
    ASSERT_EQ(voice->Start(), S_OK);
    const std::vector<float> out = mixer.Render(70);
    const std::size_t compared = std::min<std::size_t>(reference.size(), wave.frames * channels);
    ASSERT_GE(out.size(), compared);
    EXPECT_TRUE(std::equal(reference.begin(), reference.begin() + static_cast<std::ptrdiff_t>(compared),
                           out.begin()));
    EXPECT_EQ(callback.streamEnds, 1);
    EXPECT_EQ(callback.errors, 0);
    voice->DestroyVoice();
  }
}

// A stream fed one packet per buffer (each with a one-entry table of that
// packet's decoded bytes, the end of stream on the last) decodes as one
// stream: the voice plays what the same packets give in one buffer (reset
// per buffer, the decoder would lose its overlap at every packet).
TEST(XAudio2Codecs, XwmaFedPacketByPacketPlaysAsOneBuffer) {
  const UINT32 rate = 44100;
  for (unsigned channels : {1u, 2u}) {
    SCOPED_TRACE(channels);
    const std::vector<std::int16_t> pcm = Chord(channels, rate, rate / 2);
    AudioCodec::EncodedWave wave;
    std::string error;
    ASSERT_TRUE(AudioCodec::EncodeXwma(pcm.data(), rate / 2, channels, rate, 64000, &wave, &error)) << error;
    const auto* format = reinterpret_cast<const WAVEFORMATEX*>(wave.format.data());
    const UINT32 align = format->nBlockAlign;
    const auto packets = static_cast<UINT32>(wave.packetTable.size());
    ASSERT_GT(packets, 2u);
    ASSERT_LE(packets, 64u);
    std::vector<float> outs[2];
    for (int fed = 0; fed < 2; ++fed) {
      CaptureEngine mixer(rate, channels);
      IXAudio2SourceVoice* voice = nullptr;
      CountingCallback callback;
      ASSERT_EQ(mixer.engine->CreateSourceVoice(&voice, format, 0, 2.0f, &callback), S_OK);
      std::vector<UINT32> single(packets);
      if (fed == 0) {
        XAUDIO2_BUFFER buffer = Buffer(wave.data.data(), packets * align);
        const XAUDIO2_BUFFER_WMA table{wave.packetTable.data(), packets};
        ASSERT_EQ(voice->SubmitSourceBuffer(&buffer, &table), S_OK);
      } else {
        for (UINT32 i = 0; i < packets; ++i) {
          single[i] = wave.packetTable[i] - (i == 0 ? 0 : wave.packetTable[i - 1]);
          XAUDIO2_BUFFER buffer = Buffer(wave.data.data() + static_cast<std::size_t>(i) * align, align);
          buffer.Flags = i + 1 == packets ? XAUDIO2_END_OF_STREAM : 0;
          const XAUDIO2_BUFFER_WMA table{&single[i], 1};
          ASSERT_EQ(voice->SubmitSourceBuffer(&buffer, &table), S_OK);
        }
      }
      ASSERT_EQ(voice->Start(), S_OK);
      outs[fed] = mixer.Render(70);
      EXPECT_EQ(callback.streamEnds, 1);
      EXPECT_EQ(callback.errors, 0);
      voice->DestroyVoice();
    }
    ASSERT_EQ(outs[0].size(), outs[1].size());
    // The writer's table gives the packets that decode to nothing (the
    // decoder's first two) a frame each: fed one by one, those frames play
    // as silence and the stream follows them, continuous.
    auto first = [](const std::vector<float>& out) {
      return static_cast<std::size_t>(
          std::find_if(out.begin(), out.end(), [](float v) { return v != 0.0f; }) - out.begin());
    };
    const std::size_t lead = first(outs[1]) - first(outs[0]);
    EXPECT_LE(lead, 2 * channels);
    const std::size_t frames = wave.packetTable.back() / (2 * channels);
    for (std::size_t i = 0; i + lead < frames * channels; ++i) ASSERT_EQ(outs[0][i], outs[1][i + lead]) << i;
  }
}

// An MS-ADPCM format record with a field changed.
std::vector<std::uint8_t> AdpcmFormat(unsigned channels, unsigned blockAlign) {
  ADPCMWAVEFORMAT format;
  format.wfx.wFormatTag = WAVE_FORMAT_ADPCM;
  format.wfx.nChannels = static_cast<WORD>(channels);
  format.wfx.nSamplesPerSec = 22050;
  format.wfx.nBlockAlign = static_cast<WORD>(blockAlign);
  format.wfx.wBitsPerSample = 4;
  format.wfx.cbSize = 32;
  format.wSamplesPerBlock = static_cast<WORD>(MsAdpcmSamplesPerBlock(blockAlign, channels));
  format.wNumCoef = 7;
  std::memcpy(static_cast<void*>(format.aCoef), kAdpcmStandardCoefficients, sizeof format.aCoef);
  std::vector<std::uint8_t> bytes(sizeof format);
  std::memcpy(bytes.data(), &format, sizeof format);
  return bytes;
}

TEST(XAudio2Codecs, DamagedMsAdpcmFormatsAndBuffersAreRefused) {
  CaptureEngine mixer(22050, 2);
  struct Case {
    const char* name;
    std::size_t at;  // byte to change
    std::uint16_t value;
  };
  const Case formats[] = {
      {"good", 0, WAVE_FORMAT_ADPCM},
      {"extra bytes too short for the table", 16, 30},
      {"six coefficient pairs", 20, 6},
      {"samples per block against the block align", 18, 1000},
      {"block align smaller than the headers", 12, 7},
      {"eight bits per sample", 14, 8},
      {"three channels", 2, 3},
  };
  for (const Case& c : formats) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> format = AdpcmFormat(1, 256);
    format[c.at] = static_cast<std::uint8_t>(c.value);
    format[c.at + 1] = static_cast<std::uint8_t>(c.value >> 8);
    IXAudio2SourceVoice* voice = nullptr;
    const HRESULT result = mixer.engine->CreateSourceVoice(
        &voice, reinterpret_cast<const WAVEFORMATEX*>(format.data()), 0, 2.0f);
    EXPECT_EQ(result, c.at == 0 ? S_OK : E_INVALIDARG);
    if (voice != nullptr) voice->DestroyVoice();
  }
  // Buffers of whole blocks only; a damaged block plays silent and reports.
  const std::vector<std::uint8_t> format = AdpcmFormat(2, 512);
  IXAudio2SourceVoice* voice = nullptr;
  CountingCallback callback;
  ASSERT_EQ(mixer.engine->CreateSourceVoice(&voice, reinterpret_cast<const WAVEFORMATEX*>(format.data()), 0,
                                            2.0f, &callback),
            S_OK);
  std::vector<std::uint8_t> blocks(1024, 0x11);
  XAUDIO2_BUFFER partial = Buffer(blocks.data(), 1000);
  EXPECT_EQ(voice->SubmitSourceBuffer(&partial), XAUDIO2_E_INVALID_CALL);
  blocks[0] = 9;  // no such predictor
  XAUDIO2_BUFFER whole = Buffer(blocks.data(), 1024);
  ASSERT_EQ(voice->SubmitSourceBuffer(&whole), S_OK);
  ASSERT_EQ(voice->Start(), S_OK);
  const std::vector<float> out = mixer.Render(2);
  EXPECT_GE(callback.errors, 1);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));
  voice->DestroyVoice();
}

TEST(XAudio2Codecs, XwmaPacketTablesThatDoNotGrowOrPointPastTheBufferAreRefused) {
  CaptureEngine mixer(44100, 1);
  const std::vector<std::int16_t> pcm = Chord(1, 44100, 20000);
  AudioCodec::EncodedWave wave;
  std::string error;
  ASSERT_TRUE(AudioCodec::EncodeXwma(pcm.data(), 20000, 1, 44100, 48000, &wave, &error)) << error;
  IXAudio2SourceVoice* voice = nullptr;
  ASSERT_EQ(mixer.engine->CreateSourceVoice(&voice, reinterpret_cast<const WAVEFORMATEX*>(wave.format.data()),
                                            0, 2.0f),
            S_OK);
  const UINT32 packets = static_cast<UINT32>(wave.packetTable.size());
  const UINT32 packetBytes = static_cast<UINT32>(wave.data.size() / packets);
  struct Case {
    const char* name;
    UINT32 bytes;
    UINT32 count;
    int flatAt;  // an entry made equal to the one before, or -1
    bool table;
    HRESULT expected;
  };
  const Case cases[] = {
      {"good", packets * packetBytes, packets, -1, true, S_OK},
      {"no table", packets * packetBytes, packets, -1, false, XAUDIO2_E_INVALID_CALL},
      {"table longer than the buffer", (packets - 1) * packetBytes, packets, -1, true,
       XAUDIO2_E_INVALID_CALL},
      {"not whole packets", packets * packetBytes - 1, packets, -1, true, XAUDIO2_E_INVALID_CALL},
      {"an entry that does not grow", packets * packetBytes, packets, 2, true, XAUDIO2_E_INVALID_CALL},
      {"empty table", packets * packetBytes, 0, -1, true, XAUDIO2_E_INVALID_CALL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<UINT32> table = wave.packetTable;
    if (c.flatAt > 0)
      table[static_cast<std::size_t>(c.flatAt)] = table[static_cast<std::size_t>(c.flatAt) - 1];
    XAUDIO2_BUFFER buffer = Buffer(wave.data.data(), c.bytes);
    const XAUDIO2_BUFFER_WMA wma{table.data(), c.count};
    EXPECT_EQ(voice->SubmitSourceBuffer(&buffer, c.table ? &wma : nullptr), c.expected);
  }
  voice->DestroyVoice();
}

}  // namespace
}  // namespace Platform::XAudio2::XAudio2Test
