// Binding profiles: the choice of the profile and the reading of its
// controllers, bindings and menus.
#include "game/input/Profiles.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "core/base/Error.h"
#include "core/base/File.h"
#include "core/base/Folders.h"
#include "core/base/String.h"
#include "core/face/Input.h"
#include "game/app/Game.h"
#include "game/controls/InputLayer.h"
#include "game/util/TextUtils.h"

namespace {

// Slots count from 1 to 8, which leaves 0 free to mean that no slot is known yet.
constexpr int kJoystickSlots = 8;
// The name of the slots that the engine reads through XInput.
const char kXInputName[] = "XInput Device";

int32_t Number(const std::string& text) { return TYN::StringToInteger(text.c_str()); }

// The device name of a joystick slot; empty for a slot without a device.
std::string JoystickName(int slot)
{
  // The returned buffer belongs to the caller, so its text is copied before delete[] frees it; a
  // null name becomes an empty string.
  char* name = TYN::GetRawJoystickName(slot);
  std::string text = name ? name : "";
  delete[] name;
  return text;
}

// Calls field(name, value) for each "name: value" field of a line's value
// split at "|", the name lower-cased; fields without ":" are skipped.
template <class Field>
void ForEachField(const std::string& text, Field field)
{
  for (const std::string& piece : StrSplit(text, "|")) {
    if (!StrContains(piece, ":", 0)) continue;
    std::vector<std::string> parts = StrSplit(piece, ":");
    field(StrToLower(parts[0]), parts[1]);
  }
}

// Warns that no key or button is bound, as the file (the settings or a
// profile, as named) was not found, or else for the reason given.
void WarnUnbound(const std::string& named, const std::string& file, const char* reason)
{
  std::string warning = named + " \"" + file + "\" ";
  // The reason passed in is used only when the file exists; otherwise the warning names the two
  // folders instead.
  if (TYN::GetFileExists(file.c_str()) != 1) {
    warning +=
        std::string("was not found in ") + TYN::g_WriteFolder.GetStr() + " or " + TYN::g_ReadFolder.GetStr();
  } else {
    warning += reason;
  }
  TYN::ReportWarning(cString((warning + ", so no key or button is bound").c_str()));
}

// Matches the bare word or the word followed by ":", so "menu" and "menu:2" are menu lines but
// "menus" is not. The key must already be lower-cased.
bool IsLineOf(const std::string& lowerKey, const std::string& word)
{
  return lowerKey == word || StrStartsWith(lowerKey, word + ":");
}

}  // namespace

bool IsControllerDevice(int32_t device)
{
  return device >= kDeviceControllerAxis && device <= kDeviceControllerPov;
}

// With "[" and "]", "Pad[2]" has its body at 4 and the close at 5, so it passes; "Pad[]" has the
// close at 4 too and fails.
bool StrHasEnclosed(std::string text, std::string open, std::string close)
{
  int at = StrIndexOf(text, open, 0);
  if (at < 0) return false;
  int body = at + int(open.size());
  return StrIndexOf(text, close, body) > body;
}

// Without a "Profile" line this returns before LoadProfile, so the bindings stay as they were.
void InputLayer::SelectProfile()
{
  SettingsFile& settings = g_Game.settings;
  int found = settings.Find("Profile");
  if (found < 0) {
    WarnUnbound("No binding profile is loaded: the settings file", settings.FileName(),
                "has no \"Profile\" line");
    return;
  }
  std::string name = settings.entries[size_t(found)].value;
  // Only "auto", in any case, starts the search of the slots; another value goes to LoadProfile as
  // written.
  if (StrToLower(name) == "auto") {
    bool pad = false;
    for (int slot = 1; slot <= kJoystickSlots; ++slot) {
      if (TYN::GetRawJoystickConnected(slot) == 1 && JoystickName(slot) == kXInputName) pad = true;
    }
    name = pad ? "xinput" : "keyboard";
  }
  LoadProfile(name);
  // The game plays on without a binding that works; the warning says why.
  for (const Binding& b : bindings) {
    // An action or device word that the vocabulary lacks reads as 0 and does not count here. The
    // enabled flag is not consulted, so a binding of an unplugged controller still counts.
    if (b.action != 0 && b.device >= kDeviceControllerAxis && b.device <= kDeviceMouseWheel) return;
  }
  WarnUnbound("The binding profile", SettingsFile(name).FileName(), "holds no binding the game can use");
}

// Replaces the menus, bindings and controllers with those of the named profile. Lines are taken in
// file order, because a "mode" line sets the context of the "bind" lines after it, up to the next
// "mode".
void InputLayer::LoadProfile(std::string profileName)
{
  Reset();
  SettingsFile file(profileName);
  // Set before Load, since a profile repeats the "bind" key once for each binding.
  file.keepDuplicates = true;
  file.Load();
  menus.clear();
  bindings.clear();
  controllers.clear();
  // Bindings ahead of the first "mode" line, or under one with an unknown word, get context 0.
  int32_t context = 0;
  for (size_t i = 0; i < file.entries.size(); ++i) {
    const std::string& key = file.lowerKeys[i];
    const std::string& value = file.entries[i].value;
    if (IsLineOf(key, "ctl")) {
      controllers.emplace_back();
      ParseNameIdLine(controllers.back(), value);
    } else if (key == "mode") {
      context = g_Game.vocabulary.LookupInGroup(3, value);
    } else if (key == "bind") {
      bindings.emplace_back();
      ParseCtlLine(bindings.back(), context, value);
    } else if (IsLineOf(key, "menu")) {
      menus.emplace_back();
      ParseActionLine(menus.back(), value);
    }
  }
  // Runs after the loop, when the name and slot of each controller entry have been read.
  ResolveControllers();

  // Bindings that name no menu or controller of the profile go, the others
  // keeping their order (in one pass: a profile may hold many).
  const auto orphan = [this](const Binding& b) {
    // Indices count from 0: with two menus, 0 and 1 stay and 2 goes. The sizes are cast to a
    // signed type so that a negative menu, meaning none, is kept rather than compared as a huge
    // unsigned number.
    return b.menu >= int64_t(menus.size()) || b.controller >= int64_t(controllers.size()) ||
           (IsControllerDevice(b.device) && b.controller < 0);
  };
  bindings.erase(std::remove_if(bindings.begin(), bindings.end(), orphan), bindings.end());
}

// Reads "name:...", "id:..." or the bracketed form. A line without ":" leaves the entry at its
// defaults, but the entry still takes its index, so the controller numbers in the bindings keep
// their meaning.
void InputLayer::ParseNameIdLine(ControllerEntry& entry, std::string text)
{
  std::vector<std::string> parts = StrSplitFirst(text, ":");
  if (parts.size() < 2) return;
  std::string field = StrToLower(parts[0]);
  const std::string& rest = parts[1];
  if (field == "name") entry.name = rest;
  else if (field == "id") entry.slot = Number(rest);
  // The bracketed form comes last and overrides the fields above: "name:Pad[2]" first stores
  // "Pad[2]" as the name, then becomes name "Pad" and slot 2.
  if (StrHasEnclosed(rest, "[", "]")) {
    std::vector<std::string> named = StrSplitEnclosed(rest, "[", "]");
    entry.name = named[0];
    entry.slot = Number(named[1]);
  }
}

// Fields may come in any order and unknown ones are ignored; a field that is absent keeps the
// binding's default.
void InputLayer::ParseCtlLine(Binding& binding, int32_t lineContext, std::string text)
{
  const InputVocabulary& words = g_Game.vocabulary;
  ForEachField(text, [&](const std::string& field, const std::string& value) {
    if (field == "ctl") binding.controller = Number(value);
    else if (field == "cat") binding.action = words.LookupInGroup(2, value);
    else if (field == "sub") binding.kind = words.LookupInGroup(4, value);
    else if (field == "type") binding.device = words.LookupInGroup(1, value);
    else if (field == "menu") binding.menu = Number(value);
    else if (field == "value") binding.value = Number(value);
    else if (field == "inv") binding.invert = value == "1";
  });
  // Tested after all the fields are read, so "sub" may stand before or after "type". A missing or
  // unknown kind is 0 and becomes a press for these devices.
  bool digital = binding.device == kDeviceControllerButton || binding.device == kDeviceKeyboard ||
                 binding.device == kDeviceMouseButton;
  if (digital && binding.kind == 0) binding.kind = kBindingPress;
  binding.context = lineContext;
}

void InputLayer::ParseActionLine(MenuEntry& entry, std::string text)
{
  const InputVocabulary& words = g_Game.vocabulary;
  ForEachField(text, [&](const std::string& field, const std::string& value) {
    if (field == "name") entry.name = value;
    else if (field == "action") entry.action = words.LookupInGroup(2, value);
  });
}

// A slot given in the profile wins over the name. A name that matches no device leaves the slot at
// 0, so a later call would search again.
void InputLayer::ResolveControllers()
{
  for (ControllerEntry& entry : controllers) {
    if (!entry.name.empty() && entry.slot == 0) entry.slot = FindJoystickByName(entry.name);
  }
}

// Returns the lowest matching slot, so two entries with the same name resolve to the same device.
int32_t InputLayer::FindJoystickByName(std::string deviceName)
{
  std::string lower = StrToLower(deviceName);
  for (int slot = 1; slot <= kJoystickSlots; ++slot) {
    std::string name = JoystickName(slot);
    // Slots without a device have an empty name and are skipped, or an empty deviceName would
    // match the first of them.
    if (!name.empty() && StrToLower(name) == lower) return slot;
  }
  return 0;
}

// Works on the full list; RebuildActiveBindings copies only enabled bindings, so a change made
// here reaches the poll at the next rebuild.
void InputLayer::EnableBindingsByDevice()
{
  for (Binding& b : bindings) {
    if (IsControllerDevice(b.device)) {
      // A controller index outside the list leaves the enabled flag untouched.
      if (b.controller >= 0 && size_t(b.controller) < controllers.size())
        b.enabled = TYN::GetRawJoystickConnected(controllers[size_t(b.controller)].slot) == 1;
    } else {
      // Device 0, left by an unknown device word, falls outside this range and is disabled.
      b.enabled = b.device >= kDeviceKeyboard && b.device <= kDeviceMouseWheel;
    }
  }
}
