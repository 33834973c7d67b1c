#include "game/combat/Shots.h"

#include "game/combat/CombatState.h"

// Takes the mount's values; the placement at the owner follows when the
// shots land.
Shot::Shot(int32_t shotOwner, float offsetX, float offsetY, float offsetZ, float pitch, float yaw, float roll,
           int32_t shotKind, float shotDamage, bool byPlayer)
    : mountAngles(pitch, yaw, roll),
      owner(shotOwner),
      offset(offsetX, offsetY, offsetZ),
      kind(shotKind),
      fromPlayer(byPlayer),
      damage(shotDamage)
{
}

// Ends at once until the shots land.
bool Shot::Update() { return true; }

// Does nothing until the shots land.
void Shot::ComputeVelocity() {}

// Adds nothing until the shots land.
void CombatState::AddShot(int32_t owner, float offsetX, float offsetY, float offsetZ, float pitch, float yaw,
                          float roll, int32_t kind, float damage, bool fromPlayer)
{
}

// Draws nothing until the shots land.
void Beam::Draw(const BeamRecord& record) {}
