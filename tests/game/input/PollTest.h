// The input poll tests' fixture: the engine started on a window driven by
// posted messages and virtual joysticks, the game's objects fresh, the
// player's ship (a box with two weapon mounts) at index 0, the scratch
// object, the laser sound, and profiles read as the start-up reads them.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "core/input/Joystick.h"
#include "core/audio/Sound.h"
#include "game/app/Game.h"
#include "game/assets/Assets.h"
#include "game/controls/InputLayer.h"
#include "game/objects/ScratchObject.h"
#include "game/objects/SpaceObject.h"
#include "platform/windows/PlatformJoystick.h"
#include "scene3d/face/Objects.h"
#include "standin/joystick_testing.h"
#include "support/Joysticks.h"
#include "support/PostedFrames.h"
#include "support/TempFolders.h"

namespace input_test {

constexpr uint32_t kShipObject = 101;
constexpr uint32_t kScratch = 102;
constexpr float kSteps = 0.03125f;  // one frame of a full input: 1 / 32

// A short silent sound, the laser's, from the read folder.
inline void LoadLaserSound(const std::string& folder)
{
  unsigned int id = unsigned(g_Assets.soundIds[1]);
  if (TYN::GetSoundExists(id)) return;
  const uint32_t samples = 2205, bytes = samples * 2;
  std::string wav = "RIFF";
  auto put = [&wav](uint32_t value, int size) {
    for (int i = 0; i < size; ++i) wav.push_back(char((value >> (8 * i)) & 0xFF));
  };
  put(36 + bytes, 4);
  wav += "WAVEfmt ";
  put(16, 4);
  put(1, 2);  // PCM, mono, 22050 Hz, 16 bits
  put(1, 2);
  put(22050, 4);
  put(44100, 4);
  put(2, 2);
  put(16, 2);
  wav += "data";
  put(bytes, 4);
  wav.append(bytes, '\0');
  std::ofstream(folder + "laser.wav", std::ios::binary) << wav;
  TYN::LoadSound(id, "laser.wav");
}

inline void Dispatch(const tyn_test::Frame& messages)
{
  HWND window = static_cast<HWND>(TYN::PlatformGetWindow());
  for (const tyn_test::Message& m : messages) PostMessageW(window, m.message, m.wParam, m.lParam);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

inline LPARAM At(int x, int y) { return MAKELPARAM(WORD(x), WORD(y)); }
inline WPARAM Wheel(int notches) { return MAKEWPARAM(0, WORD(short(notches * WHEEL_DELTA))); }

class Poll : public tyn_test::PostedFrameTest {
 protected:
  void SetUp() override
  {
    PostedFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    m_folders.reset(new tyn_test::TempFolders());
    TYN::SetVirtualResolution(1024, 768);
    g_Game = Game();
    g_Game.vocabulary.Build();
    g_Game.state = kStatePlaying;
    layer = InputLayer();
    TYN::CreateObjectBox(kShipObject, 1, 1, 1);
    TYN::CreateObjectPlane(kScratch, 1, 1);
    g_ScratchObject.objectId = kScratch;
    SpaceObject ship;
    ship.objectId = kShipObject;
    ship.acceleration = 2;
    ship.mounts.resize(2);
    for (WeaponMount& mount : ship.mounts) {
      mount.reload = 10;
      mount.damage = 1;
    }
    g_Game.entities.objects.push_back(ship);
    LoadLaserSound(m_folders->readDir);
    Dispatch({{WM_MOUSEMOVE, 0, At(160, 120)}});  // the pointer at the middle
  }

  void TearDown() override
  {
    if (layer.laserSound) TYN::StopSoundInstance(layer.laserSound);
    Dispatch({{WM_LBUTTONUP, 0}, {WM_RBUTTONUP, 0}});
    tyn_test::EmptyJoystickSlots();
    standin::DetachAllVirtualJoysticks();
    TYN::DeleteObject(kShipObject);
    TYN::DeleteObject(kScratch);
    g_ScratchObject = ScratchObject();
    layer = InputLayer();
    g_Game = Game();
    m_folders.reset();
    PostedFrameTest::TearDown();
  }

  SpaceObject& Ship() { return g_Game.entities.objects[0]; }

  // Reads the profile text as the start-up does: loaded, checked for its
  // devices and made active for the state.
  void Load(const std::string& text, const char* name = "test")
  {
    std::ofstream(m_folders->readDir + name + ".txt", std::ios::binary) << text;
    layer.LoadProfile(name);
    Start();
  }
  void Start()
  {
    layer.EnableBindingsByDevice();
    layer.RebuildActiveBindings();
    layer.pips.engineShare = 0.15f;  // as with no pips assigned
  }
  // The pad's axes at rest and no button held.
  static void ReleasePad(int pad)
  {
    for (int axis = standin::kPadLeftX; axis <= standin::kPadRightY; ++axis)
      standin::SetVirtualAxis(pad, axis, 0);
    standin::SetVirtualAxis(pad, standin::kPadLeftTrigger, -32768);
    standin::SetVirtualAxis(pad, standin::kPadRightTrigger, -32768);
    for (int button = standin::kPadA; button <= standin::kPadRight; ++button)
      standin::SetVirtualButton(pad, button, false);
  }
  static void Detect()
  {
    TYN::PlatformStartJoysticks();
    TYN::WaitForJoystickDetection();
  }

  // One frame: the messages reach the window, the layer polls, and the
  // frame ends with the engine's input update.
  void Frame(const tyn_test::Frame& messages = {})
  {
    Dispatch(messages);
    layer.PollAndApply(Ship(), 0);
    EndFrame();
  }
  static void EndFrame()
  {
    tyn_test::TickClock::g_ticks += 1;
    TYN::Swap();
  }
  // The controls of a fresh start, before the next case.
  void Rest()
  {
    TYN::ClearKeyStates();
    Dispatch({{WM_LBUTTONUP, 0}, {WM_RBUTTONUP, 0}, {WM_MOUSEMOVE, 0, At(160, 120)}});
    EndFrame();
    layer.Reset();
    layer.RebuildActiveBindings();
    layer.pips.engineShare = 0.15f;
    SpaceObject& ship = Ship();
    ship.spin = Vector3();
    ship.alive = true;
    ship.throttle = 0;
    ship.firing = false;
    for (WeaponMount& mount : ship.mounts) mount.cooldown = 0;
  }

  InputLayer& layer = g_InputLayer;

 private:
  std::unique_ptr<tyn_test::TempFolders> m_folders;
};

}  // namespace input_test
