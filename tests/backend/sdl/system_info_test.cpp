// The window's link handler is xdg-open: a machine without it, or one where it cannot
// open the link (no browser), reports the link as not opened instead of saying nothing.

#include "backend/sdl/system_info.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace {

class LinkHandler : public ::testing::Test {
 protected:
  LinkHandler() {
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
  }
  ~LinkHandler() override { setenv("PATH", oldPath_.c_str(), 1); }
  // PATH holds only a folder with an xdg-open that exits with `code`, or no xdg-open at all.
  void UseHandler(std::optional<int> code) {
    if (code) {
      const std::string script = dir_.Path().string() + "/xdg-open";
      std::ofstream(script) << "#!/bin/sh\nexit " << *code << "\n";
      chmod(script.c_str(), 0755);
    }
    setenv("PATH", dir_.Path().c_str(), 1);
  }
  testing_support::TempDir dir_;
  std::string oldPath_;
};

TEST_F(LinkHandler, NoHandlerAtAllIsReportedAtOnce) {
  UseHandler(std::nullopt);
  sdl::SystemInfo system;
  EXPECT_FALSE(system.OpenLink("https://marivo.example/privacy"));
  EXPECT_EQ(system.TakeFailedLinks(), std::vector<std::string>{"https://marivo.example/privacy"});
  EXPECT_TRUE(system.TakeFailedLinks().empty());  // once
}

TEST_F(LinkHandler, AHandlerThatGivesUpIsReportedWhenItEnds) {
  UseHandler(3);  // what xdg-open answers when no browser is found
  sdl::SystemInfo system;
  EXPECT_TRUE(system.OpenLink("https://marivo.example/more"));
  std::vector<std::string> failed;
  // The handler's end is awaited by a thread of the handler's own; this waits for its report.
  while (failed.empty()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    failed = system.TakeFailedLinks();
  }
  EXPECT_EQ(failed, std::vector<std::string>{"https://marivo.example/more"});
}

}  // namespace
