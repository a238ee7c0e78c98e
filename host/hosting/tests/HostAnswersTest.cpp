/*
 * Loads and opens the host answers plug-in through the host's own loader and wrapper, then reads
 * back what the host told it. The checks cover which capabilities the host answered yes to, and
 * which block size the plug-in saw at each resume.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/hosting/LoadVstPlugin.h"
#include "host/hosting/tests/HostAnswersLibrary.h"

namespace Ombix::Kelvane {
namespace {

using Lines = std::vector<std::string>;

// A plug-in that records the host's answers, loaded and opened by the host's own wrapper.
class HostAnswersTest : public testing::Test {
 protected:
  // Every open uses 44100 Hz. plugin_ is declared after answers_, so it is destroyed first: the
  // host closes the plug-in while the test's own load still holds the library.
  void Open(int blockSize) {
    plugin_ = LoadVstPlugin(answers_.Path());
    ASSERT_NE(plugin_, nullptr);
    plugin_->Open(blockSize, 44100.0);
  }

  Testing::HostAnswersLibrary answers_;
  std::unique_ptr<VSTPluginImpl> plugin_;
};

TEST_F(HostAnswersTest, TheHostSaysYesOnlyToWhatItDoes) {
  const struct {
    const char* capability;
    int answer;
  } cases[] = {
      {"sizeWindow", 1},       {"acceptIOChanges", 1},     {"offline", 0},
      {"shellCategory", 0},    {"openFileSelector", 0},    {"editFile", 0},
      {"sendVstMidiEvent", 1}, {"receiveVstMidiEvent", 0}, {"no such capability", 0},
  };
  Open(1024);
  Lines expected;
  for (const auto& c : cases)
    expected.push_back("canDo " + std::string(c.capability) + " -> " + std::to_string(c.answer));
  EXPECT_EQ(answers_.Lines("canDo "), expected);
}

TEST_F(HostAnswersTest, TheBlockSizeIsTheOneTheHostSends) {
  Open(1024);
  EXPECT_EQ(answers_.Lines("resume "), Lines{"resume blockSize 1024"});
  // Clearing drops the resume from Open, so the only line left must come from SetBlockSize, which
  // suspends and resumes the opened plug-in.
  answers_.Clear();
  plugin_->SetBlockSize(512);
  EXPECT_EQ(answers_.Lines("resume "), Lines{"resume blockSize 512"});
}

}  // namespace
}  // namespace Ombix::Kelvane
