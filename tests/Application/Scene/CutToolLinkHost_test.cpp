#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "Application/Scene/CutToolLinkHost.h"
#include "src/Cut/CutScenePlayer/CutScenePlayer.h"
#include "src/Util/Cut/Communicator.h"
#include "src/Util/Cut/CutScenePlayerControl.h"
#include "src/Util/LocalToolTransport.h"
#include "tests/support/TempFolder.h"

namespace Application::Scene::cut_tool_link_host_test {

namespace Link = YORB::Ulka::Util::Cut::CutToolCommunicator;
using YORB::Ulka::Util::LocalToolTransport;

// What the factory made.
struct Made {
  int count = 0;
  Link::CutScenePlayerControl* last = nullptr;
};

Link::CutScenePlayerControl* MakeControl(void* context) {
  auto* made = static_cast<Made*>(context);
  ++made->count;
  made->last = new Link::CutScenePlayerControl();
  return made->last;
}

// Puts an environment variable back as it was.
class SavedVariable {
 public:
  explicit SavedVariable(const char* name) : name_(name) {
    const char* value = std::getenv(name);
    had_ = value != nullptr;
    if (had_) value_ = value;
  }
  ~SavedVariable() {
    if (had_)
      setenv(name_, value_.c_str(), 1);
    else
      unsetenv(name_);
  }
  SavedVariable(const SavedVariable&) = delete;
  SavedVariable& operator=(const SavedVariable&) = delete;

 private:
  const char* name_;
  bool had_ = false;
  std::string value_;
};

// The link is built only with a tool socket configured, and then around the
// control the installed factory makes; without a factory the link makes its own.
TEST(CutToolLinkHost, BuildsTheLinkAroundTheFactorysControlOnlyWithAToolSocket) {
  SavedVariable runtime("XDG_RUNTIME_DIR");
  SavedVariable link(LocalToolTransport::kEnvironmentVariable);
  TestSupport::TempFolder folder{"corvane_cut_tool_host_"};
  ASSERT_EQ(chmod(folder.Path().c_str(), 0700), 0);
  setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
  unsetenv(LocalToolTransport::kEnvironmentVariable);
  Made made;
  {
    CutToolLinkHost host;
    host.SetControlFactory(&MakeControl, &made);
    EXPECT_FALSE(host.Start(nullptr)) << "no socket named";
    EXPECT_FALSE(host.IsRunning());
    EXPECT_EQ(made.count, 0) << "nothing made without a link";

    setenv(LocalToolTransport::kEnvironmentVariable, "hosttest", 1);
    ASSERT_TRUE(host.Start(nullptr));
    EXPECT_TRUE(host.IsRunning());
    EXPECT_EQ(made.count, 1);
    Link::Communicator* communicator = Link::Communicator::GetGlobalInstance();
    ASSERT_NE(communicator, nullptr);
    EXPECT_EQ(communicator->GetControl(), made.last);
    host.Update();
    host.Stop();
    EXPECT_FALSE(host.IsRunning());
  }
  {
    CutToolLinkHost host;
    ASSERT_TRUE(host.Start(nullptr));
    Link::Communicator* communicator = Link::Communicator::GetGlobalInstance();
    ASSERT_NE(communicator, nullptr);
    EXPECT_NE(communicator->GetControl(), nullptr) << "the link's own control";
    EXPECT_EQ(made.count, 1);
    host.Stop();
  }
  YORB::Ulka::Engine::Cut::CutScenePlayer::CutScenePlayer::DeleteGlobalInstance();
}

}  // namespace Application::Scene::cut_tool_link_host_test
