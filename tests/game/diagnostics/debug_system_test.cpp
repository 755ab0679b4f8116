#include "game/diagnostics/debug_system.h"

#include <gtest/gtest.h>

#include "engine/node.h"

namespace {

using Marivo::DebugSystem;

DebugSystem::Settings Active() {
  DebugSystem::Settings s;
  s.activate = true;
  s.version = "1.2.3";
  return s;
}

TEST(DebugSystem, ShowsBannerThenLinesAndClearsItselfAtCapacity) {
  engine::Node panel("Debug");
  panel.CreateChild("Text")->GetLabel();
  DebugSystem log(Active(), &panel);
  EXPECT_EQ(panel.Find("Text")->label()->text, "Marivo v1.2.3\n");
  for (int i = 1; i <= 45; ++i) log.Print("line " + std::to_string(i));
  EXPECT_EQ(log.DebugLines(), 45);
  EXPECT_EQ(log.Text().rfind("Marivo v1.2.3\nline 1\n", 0), 0u);
  log.Print("line 46");
  // The 46th line clears the panel, banner included, and is then the only line.
  EXPECT_EQ(log.Text(), "line 46\n");
  EXPECT_EQ(panel.Find("Text")->label()->text, "line 46\n");
  EXPECT_EQ(log.DebugLines(), 1);
}

TEST(DebugSystem, InactiveOrVariantOnlyLogsDropOrdinaryLines) {
  {
    DebugSystem::Settings s = Active();
    s.activate = false;
    DebugSystem log(s, nullptr);
    log.Print("ignored");
    EXPECT_EQ(log.Text(), "");
    EXPECT_EQ(log.DebugLines(), 0);
  }
  {
    DebugSystem::Settings s = Active();
    s.printVariant = true;
    DebugSystem log(s, nullptr);
    log.Print("ordinary", false);
    EXPECT_EQ(log.Text(), "Marivo v1.2.3\n");
  }
}

TEST(DebugSystem, SecondLogStaysInertAndTheFirstKeepsServing) {
  DebugSystem first(Active(), nullptr);
  DebugSystem second(Active(), nullptr);
  EXPECT_TRUE(first.IsInstance());
  EXPECT_FALSE(second.IsInstance());
  Marivo::Log("through the instance");
  second.Print("not shown");
  EXPECT_EQ(first.Text(), "Marivo v1.2.3\nthrough the instance\n");
  EXPECT_EQ(second.Text(), "");
}

}  // namespace
