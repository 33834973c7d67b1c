// The engine items that a started game keeps until the process ends: its
// models and scene objects, sprites, memblocks and point lights. A test that started the
// game deletes them before it ends; the runtime would destroy their tables
// and lose the items, which the leak checker counts.
#pragma once

#include "core/face/Memblocks.h"
#include "core/io/Memblock.h"
#include "game/app/Game.h"
#include "game/assets/Assets.h"
#include "game/assets/FontPacks.h"
#include "game/controls/InputLayer.h"
#include "game/hud/HudPanels.h"
#include "game/hud/RawButtons.h"
#include "game/objects/ScratchObject.h"
#include "game/world/SolarSystem.h"
#include "render/Image.h"
#include "render/Shader.h"
#include "scene2d/Sprite.h"
#include "scene2d/face/Sprites.h"
#include "scene3d/Object3D.h"
#include "scene3d/face/Lights.h"
#include "scene3d/face/Objects.h"

inline void DeleteGameItems()
{
  while (TYN::cObject3D* object = TYN::g_Objects3D.GetFirst()) TYN::DeleteObject(object->GetID());
  while (cSprite* sprite = TYN::g_Sprites.GetFirst()) TYN::DeleteSprite(sprite->GetID());
  // Memblocks take the registry's IDs, from 1 upward.
  for (int32_t id = 1; id <= g_Assets.nextMemblockId; ++id) TYN::DeleteMemblock(uint32_t(id));
  // Point lights (the stations' sign lights) take IDs 1 to 8.
  for (unsigned int id = 1; id <= 8; ++id) TYN::DeletePointLight(id);
}

// Every image and shader the engine holds, deleted with their tables
// emptied: also the stand-ins that tests enter in the tables themselves.
inline void DeleteImagesAndShaders()
{
  for (cImage* image = TYN::g_Images.GetFirst(); image; image = TYN::g_Images.GetNext()) delete image;
  TYN::g_Images.ClearAll();
  cShader::ClearActive();
  for (cShader* shader = TYN::g_Shaders.GetFirst(); shader; shader = TYN::g_Shaders.GetNext()) delete shader;
  TYN::g_Shaders.ClearAll();
}

// Every item of the engine's tables, and its point lights, deleted: a test
// that starts on them finds them empty, whatever an earlier test left there.
inline void DeleteEngineItems()
{
  while (cMemblock* m = TYN::g_Memblocks.GetFirst()) TYN::DeleteMemblock(m->m_iID);
  while (TYN::cObject3D* object = TYN::g_Objects3D.GetFirst()) TYN::DeleteObject(object->GetID());
  while (cSprite* sprite = TYN::g_Sprites.GetFirst()) TYN::DeleteSprite(sprite->GetID());
  for (unsigned int id = 1; id <= 8; ++id) TYN::DeletePointLight(id);
  DeleteImagesAndShaders();
}

// The program-wide objects as a process starts with them; a second start in
// one process would otherwise register every asset again.
inline void ResetProgramObjects()
{
  g_InputLayer = InputLayer();
  g_FontPacks = FontPackList();
  g_ScratchObject = ScratchObject();
  g_Game = Game();
  g_HudPanels = HudPanels();
  g_RawButtons = RawButtons();
  g_Assets = Assets();
  g_Universe = SolarSystem();
}
