#include "backend/sdl/mixer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::shared_ptr<sdl::PcmClip> Clip(std::vector<int16_t> samples, int channels = 1) {
  auto clip = std::make_shared<sdl::PcmClip>();
  clip->samples = std::move(samples);
  clip->channels = channels;
  return clip;
}

std::vector<int16_t> Mix(sdl::Mixer& mixer, int frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 12345);
  mixer.Mix(out.data(), frames);
  return out;
}

// A PCM WAV file of `frames` frames: sample i of channel c is `value(i, c)`.
template <typename Value>
fs::path WriteWav(const fs::path& path, int rate, int channels, int bits, int frames, Value value) {
  std::vector<uint8_t> data;
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) {
      const int v = value(i, c);
      if (bits == 8)
        data.push_back(static_cast<uint8_t>(v));
      else
        data.insert(data.end(), {static_cast<uint8_t>(v & 0xff), static_cast<uint8_t>((v >> 8) & 0xff)});
    }
  auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
  std::ofstream out(path, std::ios::binary);
  out.write("RIFF", 4);
  u32(out, static_cast<uint32_t>(36 + 12 + data.size()));
  out.write("WAVE", 4);
  out.write("LIST", 4);  // a chunk the reader must step over
  u32(out, 4);
  out.write("INFO", 4);
  out.write("fmt ", 4);
  u32(out, 16);
  u16(out, 1);
  u16(out, static_cast<uint16_t>(channels));
  u32(out, static_cast<uint32_t>(rate));
  u32(out, static_cast<uint32_t>(rate * channels * bits / 8));
  u16(out, static_cast<uint16_t>(channels * bits / 8));
  u16(out, static_cast<uint16_t>(bits));
  out.write("data", 4);
  u32(out, static_cast<uint32_t>(data.size()));
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  return path;
}

struct MixerFiles : ::testing::Test {
  fs::path folder = fs::temp_directory_path() / ("mixer_test_" + std::to_string(getpid()));
  void SetUp() override { fs::create_directories(folder); }
  void TearDown() override { fs::remove_all(folder); }
};

TEST(Mixer, SumsVoicesAtTheirVolumesIntoBothChannels) {
  sdl::Mixer mixer;
  mixer.Play(Clip({1000, -2000, 30000}), 1.0f, false);
  mixer.Play(Clip({100, 200, 20000}), 0.5f, false);
  mixer.Play(Clip({7, 8, 9, 10}, 2), 1.0f, false);  // a stereo clip keeps its channels apart
  const auto out = Mix(mixer, 4);
  // Frame 2 passes the 16-bit range and saturates; after the clips end there is silence.
  const std::vector<int16_t> expected{1057, 1058, -1891, -1890, 32767, 32767, 0, 0};
  EXPECT_EQ(out, expected);
}

TEST(Mixer, AVoiceEndsWithItsClipOrLoopsAndIsReusedSafely) {
  sdl::Mixer mixer;
  const sdl::Mixer::Voice once = mixer.Play(Clip({5, 6}), 1.0f, false);
  const sdl::Mixer::Voice looped = mixer.Play(Clip({1, 2, 3}), 1.0f, true);
  EXPECT_TRUE(mixer.Playing(once));
  const auto out = Mix(mixer, 5);
  EXPECT_EQ(out, (std::vector<int16_t>{6, 6, 8, 8, 3, 3, 1, 1, 2, 2}));
  EXPECT_FALSE(mixer.Playing(once));
  EXPECT_TRUE(mixer.Playing(looped));
  // The ended voice is taken by a new sound: the old handle names nothing and stops nothing.
  const sdl::Mixer::Voice next = mixer.Play(Clip({9}), 1.0f, true);
  EXPECT_EQ(next.index, once.index);
  mixer.Stop(once);
  EXPECT_TRUE(mixer.Playing(next));
  mixer.Stop(looped);
  EXPECT_EQ(Mix(mixer, 2), (std::vector<int16_t>{9, 9, 9, 9}));
}

TEST(Mixer, ASoundBeyondTheLastFreeVoiceIsDropped) {
  sdl::Mixer mixer;
  for (int i = 0; i < sdl::Mixer::kVoices; ++i) ASSERT_GE(mixer.Play(Clip({1}), 1.0f, true).index, 0);
  EXPECT_EQ(mixer.Play(Clip({1}), 1.0f, true).index, -1);
  EXPECT_EQ(mixer.Play(nullptr, 1.0f, false).index, -1);
  EXPECT_EQ(Mix(mixer, 1), (std::vector<int16_t>{32, 32}));
}

TEST_F(MixerFiles, MusicStreamsFromItsFileLoopsAndEnds) {
  // A track already at the mixing format comes out sample for sample.
  const auto path =
      WriteWav(folder / "music.wav", sdl::Mixer::kRate, 2, 16, 3000, [](int i, int c) { return c == 0 ? i : -i; });
  std::string error;
  auto music = sdl::MusicStream::Open(path.string(), error);
  ASSERT_TRUE(music) << error;
  EXPECT_NEAR(music->Seconds(), 3000.0 / sdl::Mixer::kRate, 1e-9);
  std::vector<int16_t> frames(2 * 5000);
  ASSERT_EQ(music->Read(frames.data(), 2000, true), 2000);
  ASSERT_EQ(music->Read(frames.data() + 4000, 3000, true), 3000);
  for (int i = 0; i < 5000; ++i) {
    ASSERT_EQ(frames[2 * i], i % 3000) << i;
    ASSERT_EQ(frames[2 * i + 1], -(i % 3000)) << i;
  }
  // Without looping, the rest of the track and then nothing.
  auto once = sdl::MusicStream::Open(path.string(), error);
  ASSERT_TRUE(once);
  EXPECT_EQ(once->Read(frames.data(), 5000, false), 3000);
  EXPECT_EQ(once->Read(frames.data(), 100, false), 0);
  // In the mixer, an ended track is gone.
  sdl::Mixer mixer;
  mixer.PlayMusic(sdl::MusicStream::Open(path.string(), error), 1.0f, false);
  Mix(mixer, 2999);
  EXPECT_TRUE(mixer.MusicPlaying());
  Mix(mixer, 2);
  EXPECT_FALSE(mixer.MusicPlaying());
}

TEST_F(MixerFiles, FilesOfOtherFormatsAreConvertedAndBrokenOnesRefused) {
  std::string error;
  // 8-bit mono at twice the mixing rate: half as many frames, on both channels.
  const auto fast = WriteWav(folder / "fast.wav", 2 * sdl::Mixer::kRate, 1, 8, 4000, [](int, int) { return 200; });
  auto music = sdl::MusicStream::Open(fast.string(), error);
  ASSERT_TRUE(music) << error;
  std::vector<int16_t> frames(2 * 4000);
  ASSERT_EQ(music->Read(frames.data(), 4000, true), 4000);  // two turns of the track
  for (const int i : {500, 1500, 2500}) {
    EXPECT_NEAR(frames[2 * i], (200 - 128) * 256, 256) << i;
    EXPECT_EQ(frames[2 * i], frames[2 * i + 1]) << i;
  }
  auto clip = sdl::LoadClip(fast.string(), error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->channels, 1);
  EXPECT_NEAR(static_cast<double>(clip->Frames()), 2000, 20);
  // The game's own format is kept as the file holds it.
  const auto own =
      WriteWav(folder / "own.wav", sdl::Mixer::kRate, 1, 16, 100, [](int i, int) { return i * 100 - 5000; });
  clip = sdl::LoadClip(own.string(), error);
  ASSERT_TRUE(clip) << error;
  ASSERT_EQ(clip->Frames(), 100u);
  EXPECT_EQ(clip->samples[0], -5000);
  EXPECT_EQ(clip->samples[99], 4900);
  // Not a sound at all, or cut off before its samples.
  std::ofstream(folder / "junk.wav") << "RIFF....WAVEjunk";
  EXPECT_FALSE(sdl::MusicStream::Open((folder / "junk.wav").string(), error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(sdl::LoadClip((folder / "junk.wav").string(), error));
  EXPECT_FALSE(sdl::MusicStream::Open((folder / "missing.wav").string(), error));
}

}  // namespace
