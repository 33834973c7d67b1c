#include "game/hud/TargetPanel.h"

#include "game/hud/Hud.h"

// Builds nothing until the target panel lands.
void Hud::BuildTargetPanel(TargetPanel& targetPanel) {}

// Does nothing until the target panel lands.
void TargetPanel::Layout() {}

// Does nothing until the target panel lands.
void TargetPanel::Update() {}
