/*
 * Feeds one text strip from a queue of message codes. Post appends a code; Update starts the front
 * entry, counts it down and erases it, with an idle step before the next. Fades are requested here
 * through fadeMode and carried out by the panel's own update.
 */
#include "game/hud/Messages.h"

#include "game/hud/HudPanels.h"
#include "game/hud/Readouts.h"

namespace {

constexpr int32_t kShowUpdates = 300;
// Updates past the end of the show before an entry goes: its fade-out and
// a short pause.
constexpr int32_t kFadeOutUpdates = -60;

const char* MessageText(int32_t code)
{
  switch (code) {
    case 1:
      return "Increase throttle to 50% or above before engaging Orvane drive";
    case 2:
      return "Orvane unavailable";
    case 3:
      return "Orvane active";
    case 4:
      return "Drift unavailable";
    case 5:
      return "Autopilot unavailable";
    default:
      return "";
  }
}

}  // namespace

void MessageQueue::Post(int32_t code)
{
  for (const MessageEntry& entry : entries) {
    // A code still queued or on show keeps its timer; posting it again does not prolong it.
    if (entry.code == code) return;
  }
  entries.push_back({code, kShowUpdates});
}

void MessageQueue::Layout() { AnchorToBottom(panel, 168); }

void MessageQueue::Update()
{
  HudPanel* p = g_HudPanels.Find(panel);
  HudElement* strip = p && !p->elements.empty() ? &p->elements.front() : nullptr;
  if (state < 0) {
    if (entries.empty()) {
      if (strip) strip->SetText("");
      return;
    }
    state = 0;
    if (strip) {
      strip->SetText(MessageText(entries.front().code));
      strip->fadeMode = 1;
    }
    return;
  }
  if (entries.empty()) {
    state = -1;
    return;
  }
  MessageEntry& shown = entries.front();
  --shown.timer;
  // True on one update only. The fade takes 51 updates, and the entry goes at -61.
  if (shown.timer == 0 && strip) strip->fadeMode = 2;
  if (shown.timer < kFadeOutUpdates) {
    state = -1;
    entries.erase(entries.begin());
  }
}
