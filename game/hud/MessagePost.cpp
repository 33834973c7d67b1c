// Posting a status message: a code is queued once, for 300 updates.
#include "game/hud/Messages.h"

void MessageQueue::Post(int32_t code)
{
  for (const MessageEntry& entry : entries)
    if (entry.code == code) return;
  MessageEntry entry;
  entry.code = code;
  entry.timer = 300;
  entries.push_back(entry);
}
