// The photosensitivity warning screen of the start-up, frame by frame: its
// texts and logo, their alphas as they fade in, hold and fade out, the number
// of frames it runs, and that it leaves nothing behind. The frames come out
// of the screen's calls of TYN::RunFrame, which the linker hands to this
// test's recorder (tests/CMakeLists.txt), which runs the engine's frame for
// the first and the last of them.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "../hud/HudTest.h"
#include "core/display/Display.h"
#include "core/face/Input.h"
#include "game/hud/TextLabels.h"
#include "support/DesktopSizes.h"

namespace {

// What one frame of the screen shows.
struct Shown {
  size_t panels;
  bool logo;
  uint32_t logoAlpha;
  int32_t textAlpha;  // of each glyph of every element when all agree, else -1
  int32_t fadeMode;   // of every element when all agree, else -1
};

bool g_Recording = false;
uint32_t g_Logo = 0;
std::vector<Shown> g_Frames;
// The screen's panel and logo as the first frame shows them.
std::vector<HudPanel> g_FirstPanels;
hud_test::SpriteState g_FirstLogo = {};
// The device size and the viewport that the first frame is drawn with.
struct View {
  int width, height;
  float x, y, viewWidth, viewHeight;
  bool operator==(const View& o) const
  {
    return width == o.width && height == o.height && x == o.x && y == o.y && viewWidth == o.viewWidth &&
           viewHeight == o.viewHeight;
  }
};
std::ostream& operator<<(std::ostream& out, const View& v)
{
  return out << v.width << " x " << v.height << ", viewport " << v.x << ", " << v.y << ", " << v.viewWidth
             << " x " << v.viewHeight;
}
View g_FirstView = {};

Shown Now()
{
  Shown now = {g_HudPanels.panels.size(), TYN::GetSpriteExists(g_Logo) == 1, 0, -2, -2};
  if (now.logo) now.logoAlpha = TYN::g_Sprites.GetItem(g_Logo)->GetColor() & 0xFF;
  for (const HudPanel& panel : g_HudPanels.panels) {
    for (const HudElement& element : panel.elements) {
      if (now.fadeMode == -2) now.fadeMode = element.fadeMode;
      if (now.fadeMode != element.fadeMode) now.fadeMode = -1;
      for (const HudGlyph& glyph : element.glyphs) {
        if (now.textAlpha == -2) now.textAlpha = glyph.alpha;
        if (now.textAlpha != glyph.alpha) now.textAlpha = -1;
      }
    }
  }
  return now;
}

}  // namespace

extern "C" void __real__ZN3TYN8RunFrameEv();
extern "C" void __wrap__ZN3TYN8RunFrameEv()
{
  if (g_Recording) {
    if (g_Frames.empty()) {
      g_FirstPanels = g_HudPanels.panels;
      g_FirstLogo = hud_test::ReadSprite(int32_t(g_Logo));
      g_FirstView = {TYN::GetDeviceWidth(), TYN::GetDeviceHeight(),  TYN::GetViewportX(),
                     TYN::GetViewportY(),   TYN::GetViewportWidth(), TYN::GetViewportHeight()};
    }
    g_Frames.push_back(Now());
    // Drawing each of the screen's frames in software would take most of a
    // minute: the engine runs the first and the last.
    if (g_Frames.size() > 1 && g_HudPanels.panels.size() > 0) return;
  }
  __real__ZN3TYN8RunFrameEv();
}

namespace {

using namespace hud_test;

class WarningScreen : public HudTest {
 protected:
  void SetUp() override
  {
    HudTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    g_Frames.clear();
    g_FirstPanels.clear();
    // The large pack, font 1, shares the small one's glyphs.
    g_FontPacks.packs.resize(1);
    g_FontPacks.packs.push_back(g_FontPacks.packs[0]);
    g_LineBreak = "\r";
  }
  // The logo's image, registered as the start-up leaves it, and the sprite
  // that the screen shows it in; the image's ID.
  static uint32_t RegisterLogo()
  {
    const uint32_t tyn = uint32_t(g_Assets.NextId(kIdImage));
    TYN::CreateRenderImage(tyn, 16, 16, 0, 0);
    AssetEntry entry;
    entry.name = "tyn";
    entry.id = int32_t(tyn);
    const int32_t registered = g_Assets.images.IndexOf("tyn");
    if (registered >= 0) g_Assets.images.entries[size_t(registered)] = entry;
    else g_Assets.images.Add("tyn", entry);
    g_Logo = uint32_t(g_Assets.nextSpriteId);
    return tyn;
  }
  void TearDown() override
  {
    g_Recording = false;
    g_FontPacks.packs.resize(1);
    g_LineBreak.clear();
    HudTest::TearDown();
  }
};

TEST_F(WarningScreen, FadesInHoldsFadesOutAndLeavesNothing)
{
  const uint32_t tyn = RegisterLogo();
  const Assets before = g_Assets;
  g_Game.version = 0.1f;

  g_Recording = true;
  g_Game.ShowPhotosensitivityWarning();
  g_Recording = false;

  const struct {
    size_t frame;  // counted from 1
    Shown shown;
  } timeline[] = {
      {1, {1, true, 5, 5, 1}},       {2, {1, true, 10, 10, 1}},    {50, {1, true, 250, 250, 1}},
      {51, {1, true, 255, 255, 0}},  {52, {1, true, 255, 255, 0}}, {500, {1, true, 255, 255, 0}},
      {501, {1, true, 250, 250, 2}}, {550, {1, true, 5, 5, 2}},    {551, {1, true, 0, 0, 0}},
      {552, {0, false, 0, -2, -2}},
  };
  ASSERT_EQ(g_Frames.size(), 552u);

  // One screen panel of six centred texts, and the logo.
  ASSERT_EQ(g_FirstPanels.size(), 1u);
  const HudPanel& panel = g_FirstPanels[0];
  EXPECT_EQ(panel.kind, kScreenPanel);
  EXPECT_EQ(panel.x, 0);
  EXPECT_EQ(panel.y, 100);
  EXPECT_EQ(panel.width, 1024);
  EXPECT_EQ(panel.height, 500);
  EXPECT_EQ(panel.defaultTextSize, 24);
  EXPECT_TRUE(panel.hoverTracking);
  const struct {
    float x, y, width, height;
    const char* text;
    float textSize;
    uint8_t colour[4];
    int32_t fontPack;
    bool wrap;
  } elements[] = {
      {0, 0, 1024, 64, "Orvane", 64, {255, 255, 255, 255}, 1, false},
      {0, 30, 1024, 24, "alpha v0.10", 24, {128, 128, 128, 255}, 0, false},
      {0, 44, 1024, 24, "Please read this before you play", 24, {200, 200, 0, 255}, 0, false},
      {0,
       54,
       1024,
       24,
       "If you feel dizzy, sick or unwell while playing, stop at once and rest.",
       18,
       {150, 150, 0, 255},
       0,
       false},
      {0, 80, 1024, 32, "Photosensitivity Warning", 32, {255, 64, 64, 255}, 0, false},
      {100,
       110,
       624,
       390,
       "This game may contain flashing lights and/or images.\rIf you have a history of epilepsy or "
       "seizures, consult a doctor before playing.",
       24,
       {255, 255, 255, 255},
       0,
       true},
  };
  ASSERT_EQ(panel.elements.size(), sizeof elements / sizeof elements[0]);
  for (size_t i = 0; i < panel.elements.size(); ++i) {
    SCOPED_TRACE(i);
    const HudElement& e = panel.elements[i];
    EXPECT_EQ(e.kind, kTextElement);
    EXPECT_EQ(e.alignment, 1);
    EXPECT_EQ(e.x, elements[i].x);
    EXPECT_EQ(e.y, elements[i].y);
    EXPECT_EQ(e.width, elements[i].width);
    EXPECT_EQ(e.height, elements[i].height);
    EXPECT_EQ(e.text, elements[i].text);
    EXPECT_EQ(e.textSize, elements[i].textSize);
    EXPECT_EQ(std::vector<uint8_t>(e.colour, e.colour + 4),
              std::vector<uint8_t>(elements[i].colour, elements[i].colour + 4));
    EXPECT_EQ(e.fontPack, elements[i].fontPack);
    EXPECT_EQ(e.wrap, elements[i].wrap);
    EXPECT_FALSE(e.glyphs.empty());
  }
  EXPECT_EQ(g_FirstLogo.x, 448);
  EXPECT_EQ(g_FirstLogo.y, 512);
  EXPECT_EQ(g_FirstLogo.width, 128);
  EXPECT_EQ(g_FirstLogo.height, 128);
  EXPECT_EQ(g_FirstLogo.image, tyn);
  for (const auto& t : timeline) {
    SCOPED_TRACE(t.frame);
    const Shown& f = g_Frames[t.frame - 1];
    EXPECT_EQ(f.panels, t.shown.panels);
    EXPECT_EQ(f.logo, t.shown.logo);
    EXPECT_EQ(f.logoAlpha, t.shown.logoAlpha);
    EXPECT_EQ(f.textAlpha, t.shown.textAlpha);
    EXPECT_EQ(f.fadeMode, t.shown.fadeMode);
  }

  // Nothing stays: no panel, no element counted, no sprite, and the logo's
  // image is given back for a later request to load again.
  EXPECT_TRUE(g_HudPanels.panels.empty());
  EXPECT_EQ(g_HudPanels.elementCounter, 0);
  EXPECT_EQ(TYN::g_Sprites.GetFirst(), nullptr);
  EXPECT_EQ(g_Assets.liveSprites, before.liveSprites);
  EXPECT_EQ(g_Assets.nextSpriteId, before.nextSpriteId);
  EXPECT_FALSE(TYN::GetImageExists(tyn));
  EXPECT_EQ(g_Assets.images.entries.back().id, 0);
  EXPECT_EQ(g_Assets.liveImages, before.liveImages - 1);
  EXPECT_EQ(g_Assets.nextImageId, int32_t(tyn));

  // The HUD built next numbers its elements from 1.
  HudPanel next(kScreenPanel);
  next.AddElement(HudElement(0, 0, 10, 10, kTextElement, 0, "x"));
  EXPECT_EQ(next.elements[0].serial, 1);
}

// Between its frames the screen answers the window's messages, its input
// left waiting: a close ends the screen after the frame it came in, and the
// quit waits for the entry's loop; keys and buttons do nothing there, and
// wait for the entry's loop as well.
TEST_F(WarningScreen, ACloseEndsItAtOnceAndInputDoesNothing)
{
  const struct {
    const char* what;
    std::vector<UINT> posted;
    bool shownToTheEnd;
    size_t frames;
  } cases[] = {
      {"a close", {WM_CLOSE}, false, 1},
      {"keys and a click", {WM_KEYDOWN, WM_CHAR, WM_LBUTTONDOWN}, true, 552},
      {"a key, then a close", {WM_KEYDOWN, WM_CLOSE}, false, 1},
  };
  HWND window = static_cast<HWND>(TYN::PlatformGetWindow());
  ASSERT_NE(window, nullptr);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);  // what earlier tests left
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RegisterLogo();
    for (UINT message : c.posted) PostMessageW(window, message, message == WM_LBUTTONDOWN ? 0 : VK_ESCAPE, 0);
    g_Recording = true;
    EXPECT_EQ(g_Game.ShowPhotosensitivityWarning(), c.shownToTheEnd);
    g_Recording = false;
    EXPECT_EQ(g_Frames.size(), c.frames);
    g_Frames.clear();
    EXPECT_EQ(TYN::GetRawKeyState(VK_ESCAPE), 0);
    EXPECT_EQ(TYN::GetRawMouseLeftState(), 0);
    // Nothing of the screen stays when it ends early either.
    EXPECT_TRUE(g_HudPanels.panels.empty());
    EXPECT_EQ(TYN::g_Sprites.GetFirst(), nullptr);
    // The quit waits after a close, and the input waits, in its order.
    EXPECT_EQ(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE), c.shownToTheEnd ? FALSE : TRUE);
    for (UINT message : c.posted) {
      if (message == WM_CLOSE) continue;
      ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_KEYDOWN, WM_MOUSEHWHEEL, PM_REMOVE));
      EXPECT_EQ(msg.message, message);
    }
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
}

// The start's own size change, as the settings' Fullscreen asks for it just
// before the screen: its first frame already has the window's size, laid
// out in the middle of the whole window. In a window the start leaves the
// window as the entry made it, 1024 x 768 shrunk to the desktop.
TEST_F(WarningScreen, TheFirstFrameHasTheSizeThatTheStartGaveTheWindow)
{
  // The window on a desktop, with 4:3 in its middle.
  auto firstView = [](tyn_test::Size desktop, bool wholeDesktop) {
    const tyn_test::Size window = wholeDesktop ? desktop : tyn_test::ShrunkToDesktop({1024, 768}, desktop);
    const tyn_test::Area shown = tyn_test::Letterboxed4x3(window);
    return View{window.width,   window.height,      float(shown.x),
                float(shown.y), float(shown.width), float(shown.height)};
  };
  const struct {
    tyn_test::Size desktop;
    bool wholeDesktop;
    View first;
  } worked[] = {
      // 1024 x 768 in 1265 x 720 at most: 960 x 720, 4:3 with no bars.
      {{1280, 800}, false, {960, 720, 0, 0, 960, 720}},
      // 4:3 on the 1280 x 800 desktop: 107 pixels of bar either side.
      {{1280, 800}, true, {1280, 800, 107, 0, 1066, 800}},
      // 1024 x 768 fits in 1905 x 1000.
      {{1920, 1080}, false, {1024, 768, 0, 0, 1024, 768}},
      // 4:3 on a 1920 x 1080 desktop: 240 pixels of bar either side.
      {{1920, 1080}, true, {1920, 1080, 240, 0, 1440, 1080}},
  };
  for (const auto& w : worked) {
    SCOPED_TRACE(w.desktop);
    EXPECT_EQ(firstView(w.desktop, w.wholeDesktop), w.first);
  }

  RECT rect;
  GetWindowRect(GetDesktopWindow(), &rect);
  const tyn_test::Size desktop = {rect.right - rect.left, rect.bottom - rect.top};
  SCOPED_TRACE(testing::Message() << "on a " << desktop << " desktop");
  const int width = TYN::GetDeviceWidth(), height = TYN::GetDeviceHeight();
  const struct {
    const char* what;
    bool wholeDesktop;
  } cases[] = {{"windowed", false}, {"over the whole desktop", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RegisterLogo();
    TYN::SetWindowSize(1024, 768, c.wholeDesktop ? 1 : 0);
    g_Recording = true;
    g_Game.ShowPhotosensitivityWarning();
    g_Recording = false;
    g_Frames.clear();
    TYN::SetWindowSize(width, height, 0);
    EXPECT_EQ(g_FirstView, firstView(desktop, c.wholeDesktop));
  }
  EXPECT_EQ(TYN::GetDeviceWidth(), width);
  EXPECT_EQ(TYN::GetDeviceHeight(), height);
}

}  // namespace
