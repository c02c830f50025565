#include "platform/DirectShow/FilterGraph.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "TestVideo.h"

namespace MediaTest = Platform::DirectShow::MediaTest;

namespace {

using namespace Platform::DirectShow;
using Platform::HRESULT;
using Platform::S_OK;

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kFrames = 10;
constexpr int kFps = 25;

MediaTest::Rgb ColourOf(int i) {
  return i < 5 ? MediaTest::Rgb{200, 30, 30} : MediaTest::Rgb{30, 30, 200};
}

class RecordingPresenter : public IFrameSink {
 public:
  HRESULT InitializeDevice(std::uint32_t width, std::uint32_t height, std::uint32_t count) override {
    std::lock_guard<std::mutex> lock(mutex);
    initialized = {width, height, count};
    return S_OK;
  }
  HRESULT PresentImage(const VideoFrame& frame) override {
    std::lock_guard<std::mutex> lock(mutex);
    Frame copy{frame.width, frame.height, frame.pitch, frame.time, {}};
    copy.centre.assign(frame.pixels + (frame.height / 2) * frame.pitch + (frame.width / 2) * 4,
                       frame.pixels + (frame.height / 2) * frame.pitch + (frame.width / 2) * 4 + 4);
    frames.push_back(copy);
    return S_OK;
  }
  HRESULT TerminateDevice() override { return S_OK; }

  struct Frame {
    std::uint32_t width, height, pitch;
    REFERENCE_TIME time;
    std::vector<std::uint8_t> centre;  // B, G, R, A
  };
  std::size_t Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return frames.size();
  }

  std::mutex mutex;
  std::vector<std::uint32_t> initialized;
  std::vector<Frame> frames;
};

class FilterGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ =
        (std::filesystem::temp_directory_path() / ("corvane_movie_" + std::to_string(::getpid()) + ".avi"))
            .string();
    ASSERT_TRUE(MediaTest::WriteTestMovie(path_, kWidth, kHeight, kFrames, kFps, ColourOf));
  }
  void TearDown() override { std::filesystem::remove(path_); }

  static bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 20000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
  }

  std::string path_;
};

TEST_F(FilterGraphTest, DecodesEveryFrameAtTheMoviesSize) {
  RecordingPresenter presenter;
  FilterGraph graph;
  graph.SetPacing(false);
  graph.SetFrameSink(&presenter);
  ASSERT_EQ(graph.RenderFile(path_), S_OK);
  EXPECT_EQ(presenter.initialized, (std::vector<std::uint32_t>{kWidth, kHeight, FilterGraph::kSinkBuffers}));
  EXPECT_EQ(presenter.Count(), 0u);  // nothing before Run
  ASSERT_EQ(graph.Run(), S_OK);
  ASSERT_TRUE(WaitFor([&] { return graph.IsEndOfStream(); }));
  ASSERT_EQ(presenter.Count(), static_cast<std::size_t>(kFrames));
  for (std::size_t i = 0; i < presenter.frames.size(); ++i) {
    const auto& f = presenter.frames[i];
    EXPECT_EQ(f.width, static_cast<std::uint32_t>(kWidth));
    EXPECT_EQ(f.height, static_cast<std::uint32_t>(kHeight));
    EXPECT_EQ(f.pitch, static_cast<std::uint32_t>(kWidth * 4));
    EXPECT_EQ(f.time, static_cast<REFERENCE_TIME>(i) * 10000000 / kFps);
    const MediaTest::Rgb expected = ColourOf(static_cast<int>(i));
    EXPECT_NEAR(f.centre[2], expected.r, 12) << i;
    EXPECT_NEAR(f.centre[1], expected.g, 12) << i;
    EXPECT_NEAR(f.centre[0], expected.b, 12) << i;
  }
  REFERENCE_TIME current = 0, stop = 0;
  ASSERT_EQ(graph.GetPositions(&current, &stop), S_OK);
  EXPECT_EQ(stop, static_cast<REFERENCE_TIME>(kFrames) * 10000000 / kFps);
  EXPECT_EQ(current, stop);
}

TEST_F(FilterGraphTest, SeekingToTheStartPlaysTheMovieAgain) {
  RecordingPresenter presenter;
  FilterGraph graph;
  graph.SetPacing(false);
  graph.SetFrameSink(&presenter);
  ASSERT_EQ(graph.RenderFile(path_), S_OK);
  graph.Run();
  ASSERT_TRUE(WaitFor([&] { return graph.IsEndOfStream(); }));
  ASSERT_EQ(graph.SetPositions(0), S_OK);
  ASSERT_TRUE(WaitFor([&] { return presenter.Count() == 2 * kFrames && graph.IsEndOfStream(); }));
  EXPECT_EQ(presenter.frames[kFrames].time, 0);
}

TEST_F(FilterGraphTest, AFileThatIsNoMovieIsRefused) {
  const std::string other = path_ + ".txt";
  {
    FILE* f = std::fopen(other.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("this is not a movie", f);
    std::fclose(f);
  }
  FilterGraph graph;
  EXPECT_NE(graph.RenderFile(other), S_OK);
  EXPECT_NE(graph.RenderFile(path_ + ".missing"), S_OK);
  REFERENCE_TIME current = 0, stop = 0;
  EXPECT_NE(graph.GetPositions(&current, &stop), S_OK);
  EXPECT_NE(graph.Run(), S_OK);
  std::filesystem::remove(other);
}

}  // namespace
