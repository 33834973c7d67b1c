// The status messages: one entry per code, the texts of the codes, and the
// timeline of showing, fading and removing, on the strip that the start-up
// builds.
#include <gtest/gtest.h>

#include <string>

#include "HudTest.h"
#include "game/hud/Messages.h"

namespace {

class Messages : public hud_test::HudTest {
 protected:
  void SetUp() override
  {
    HudTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    BuildMessageStrip();
  }
  MessageQueue& queue() { return g_Game.messages; }
  HudElement& Strip() { return g_HudPanels.panels.at(size_t(queue().panel)).elements.at(0); }
  // n updates of the queue, each followed by the panels' update as the next
  // frame brings it.
  void Run(int n)
  {
    for (int i = 0; i < n; ++i) {
      queue().Update();
      g_HudPanels.Update();
    }
  }
};

TEST_F(Messages, TheStripSitsAboveTheBottom)
{
  EXPECT_FLOAT_EQ(g_HudPanels.panels[0].y, 720 - 198);
  EXPECT_TRUE(Strip().needsLayout);
}

TEST_F(Messages, EachCodeHasItsText)
{
  const char* texts[] = {"",
                         "Increase throttle to 50% or above before engaging Orvane drive",
                         "Orvane unavailable",
                         "Orvane active",
                         "Drift unavailable",
                         "Autopilot unavailable",
                         ""};
  for (int32_t code = 0; code <= 6; ++code) {
    SCOPED_TRACE(code);
    queue().entries.clear();
    queue().state = -1;
    queue().Post(code);
    queue().Update();
    EXPECT_EQ(Strip().text, texts[code]);
  }
}

// A message shown on update 1 fades in over the panel updates, starts its
// fade-out 300 updates later, is gone 61 updates after that, and the next
// one shows on the update after.
TEST_F(Messages, MessagesFollowTheirTimelineOneAfterAnother)
{
  queue().Post(2);
  queue().Post(4);
  queue().Post(2);
  ASSERT_EQ(queue().entries.size(), 2u);
  EXPECT_EQ(queue().entries[0].timer, 300);

  struct Step {
    int update;
    const char* text;
    int32_t fadeMode;
    int32_t alpha;
    size_t entries;
    int32_t state;
  };
  const Step steps[] = {
      {1, "Orvane unavailable", 1, 5, 2, 0},     {51, "Orvane unavailable", 0, 255, 2, 0},
      {300, "Orvane unavailable", 0, 255, 2, 0}, {301, "Orvane unavailable", 2, 250, 2, 0},
      {351, "Orvane unavailable", 0, 0, 2, 0},   {362, "Orvane unavailable", 0, 0, 1, -1},
      {363, "Drift unavailable", 1, 5, 1, 0},
  };
  int done = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "update " << step.update);
    Run(step.update - done);
    done = step.update;
    EXPECT_EQ(Strip().text, step.text);
    EXPECT_EQ(Strip().fadeMode, step.fadeMode);
    ASSERT_FALSE(Strip().glyphs.empty());
    EXPECT_EQ(Strip().glyphs[0].alpha, step.alpha);
    EXPECT_EQ(queue().entries.size(), step.entries);
    EXPECT_EQ(queue().state, step.state);
  }
}

TEST_F(Messages, ACodeCanComeAgainOnceItsEntryIsGone)
{
  queue().Post(3);
  Run(362);
  EXPECT_TRUE(queue().entries.empty());
  Run(1);
  EXPECT_EQ(Strip().text, "");
  EXPECT_TRUE(Strip().glyphs.empty());
  queue().Post(3);
  Run(1);
  EXPECT_EQ(Strip().text, "Orvane active");
  EXPECT_EQ(Strip().fadeMode, 1);
}

TEST_F(Messages, AnUnknownCodeShowsAnEmptyStripForTheWholeTime)
{
  queue().Post(9);
  Run(1);
  EXPECT_EQ(Strip().text, "");
  EXPECT_EQ(queue().state, 0);
  Run(360);
  EXPECT_EQ(queue().entries.size(), 1u);
  Run(1);
  EXPECT_TRUE(queue().entries.empty());
}

}  // namespace
