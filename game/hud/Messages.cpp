#include "game/hud/Messages.h"

// Does nothing until the status messages land.
void MessageQueue::Layout() {}

// Does nothing until the status messages land.
void MessageQueue::Update() {}
