// The status messages: short texts posted by code, shown one at a time in a
// strip above the bottom of the screen, in posting order.
#pragma once

#include <cstdint>
#include <vector>

struct MessageEntry {
  int32_t code = 0;
  int32_t timer = 0;  // updates left to show
};

struct MessageQueue {
  // Queues the code for 300 updates, unless it is queued already.
  void Post(int32_t code);
  // Follows the bottom of the screen and marks the strip for layout.
  void Layout();
  // One step of the queue.
  void Update();

  std::vector<MessageEntry> entries;  // oldest first
  int32_t state = -1;                 // -1 idle, 0 showing the first entry
  int32_t panel = -1;                 // the message panel in the HUD panels
};
