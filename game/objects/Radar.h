// The radar: the contacts near the player's ship this frame, with their
// directions in the ship's frame, and the drive status the HUD derives from
// them. The HUD draws it (hud/) and the engine hum follows it (audio/).
#pragma once

#include <cstdint>
#include <vector>

struct SpaceObject;

struct RadarContact {
  float x = 0;  // the direction of the contact in the player's frame
  float y = 0;
  float z = 0;
  int32_t relation = 0;  // 1 neutral, 2 friendly, 3 hostile, 4 the player's target
};

struct Radar {
  // The contact of entity index for this frame, and its engine hum.
  void UpdateContact(int32_t index);
  // Draws contact i on the backdrop.
  void DrawContact(int32_t i);
  // The backdrop, the contacts and the drive status light (hud/).
  void DrawBackdrop(float offsetX, float offsetY, bool shown);
  // Starts, updates or stops the engine hum of entity index (audio/).
  void UpdateEngineHum(int32_t index, float balanceX, float farTerm);

  std::vector<RadarContact> contacts;
  float centreX = 0;  // the radar's screen centre, written by the HUD
  float centreY = 0;
  int32_t selected = -1;  // index in contacts of the target's contact
  float nearest = 0;      // distance to the nearest object seen this frame; 0 none
  bool hostileInRange = false;
  int32_t driveStatus = 0;  // 0 hostile, 1 an object closer than 2200, 2 clear
};

// Stops the object's engine hum when it still plays, and forgets it.
void StopEngineHum(SpaceObject& object);
