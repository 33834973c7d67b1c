// The game's program-wide objects. They are built in this order before the
// entry point runs and destroyed in reverse; nothing deletes engine resources
// at shutdown.
#include "game/app/Game.h"
#include "game/assets/Assets.h"
#include "game/assets/FontPacks.h"
#include "game/controls/InputLayer.h"
#include "game/hud/HudPanels.h"
#include "game/hud/RawButtons.h"
#include "game/objects/ScratchObject.h"
#include "game/world/SolarSystem.h"

InputLayer g_InputLayer;
FontPackList g_FontPacks;
ScratchObject g_ScratchObject;
Game g_Game;
HudPanels g_HudPanels;
std::string g_LineBreak;
HudLayoutContext g_HudLayout;
RawButtons g_RawButtons;
Assets g_Assets;
SolarSystem g_Universe;

// The game object's records, for the code of each concern.
ConfigState& g_ConfigState = g_Game;
WorldState& g_WorldState = g_Game;
GenerationState& g_GenerationState = g_Game;
SpaceState& g_SpaceState = g_Game;
CameraState& g_CameraState = g_Game;
AudioState& g_AudioState = g_Game;
HudState& g_HudState = g_Game;
CombatState& g_CombatState = g_Game;
InputState& g_InputState = g_Game;
MediaState& g_MediaState = g_Game;
