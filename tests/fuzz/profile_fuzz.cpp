// The binding profile reader over any file: it ends, and every binding it
// keeps names a menu and a controller of the profile (controller inputs
// always one), holds words of the vocabulary only, and becomes active in
// the states its context names.
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include "core/base/Folders.h"
#include "game/app/Game.h"
#include "game/controls/InputLayer.h"
#include "game/input/Profiles.h"

namespace {

// The static's initialiser runs once, on the first call, so later inputs reuse the same folder,
// and the vocabulary is built before the first profile is loaded. The path ends in a slash because
// the caller appends the file name directly.
const std::string& Folder()
{
  static const std::string folder = [] {
    std::string path = tyn_fuzz::TempHome() + "/profiles/";
    std::filesystem::create_directories(path);
    TYN::g_ReadFolder.SetStr(path.c_str());
    TYN::g_WriteFolder.SetStr(path.c_str());
    TYN::g_CurrentFolder.SetStr("");
    g_Game.vocabulary.Build();
    return path;
  }();
  return folder;
}

// Recounts the active bindings independently of the layer: with every binding enabled, only the
// context decides, so a rebuild for a state must yield as many bindings as have that context or
// the global one.
void CheckActive(InputLayer& layer, int32_t state)
{
  g_Game.state = state;
  for (Binding& b : layer.bindings) b.enabled = true;
  layer.RebuildActiveBindings();
  size_t expected = 0;
  for (const Binding& b : layer.bindings) expected += b.context == state || b.context == kContextGlobal;
  FUZZ_CHECK(layer.activeBindings.size() == expected);
  for (const Binding& b : layer.activeBindings) FUZZ_CHECK(!b.allowed || b.action != 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  std::string path = Folder() + "profile.txt";
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return 0;
  if (size) std::fwrite(data, 1, size, out);
  std::fclose(out);

  InputLayer& layer = g_InputLayer;
  layer.LoadProfile("profile");
  for (const Binding& b : layer.bindings) {
    // The size is cast to a signed type so that a negative index passes: with no menus, -1 < 0
    // holds, while a comparison without the cast could turn -1 into a huge unsigned number.
    FUZZ_CHECK(b.menu < int64_t(layer.menus.size()));
    FUZZ_CHECK(b.controller < int64_t(layer.controllers.size()));
    FUZZ_CHECK(!IsControllerDevice(b.device) || b.controller >= 0);
    FUZZ_CHECK(b.device >= 0 && b.device <= kDeviceMouseWheel);
    FUZZ_CHECK(b.action >= 0 && b.action <= kActionScreenshot);
    FUZZ_CHECK(b.kind >= 0 && b.kind <= kBindingPress);
    FUZZ_CHECK(b.context >= 0 && b.context <= kContextPaused);
    bool digital =
        b.device == kDeviceControllerButton || b.device == kDeviceKeyboard || b.device == kDeviceMouseButton;
    FUZZ_CHECK(!digital || b.kind != 0);
    // This has to be checked before CheckActive, which switches every binding on.
    FUZZ_CHECK(!b.enabled);
  }
  for (const MenuEntry& m : layer.menus) FUZZ_CHECK(m.action >= 0 && m.action <= kActionScreenshot);
  CheckActive(layer, kStatePlaying);
  CheckActive(layer, kStatePaused);
  return 0;
}
