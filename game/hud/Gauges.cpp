#include "game/hud/Gauges.h"

#include "game/hud/Hud.h"

// Builds nothing until the gauges land.
void Hud::BuildGauges(GaugePanel& gauges) {}

// Does nothing until the gauges land.
void GaugePanel::Layout() {}

// Does nothing until the gauges land.
void GaugePanel::Update() {}
