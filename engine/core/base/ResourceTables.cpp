// The engine's resource tables with the bucket count of each kind, chosen by
// the number of items the kind is expected to hold.
#include "core/base/IdTable.h"

namespace TYN {

cIdTable<cSprite> g_Sprites(1024);
cIdTable<cObject3D> g_Objects3D(1024);
cIdTable<cImage> g_Images(512);
cIdTable<cSoundInstance> g_SoundInstances(256);
cIdTable<cText> g_Texts(256);
cIdTable<cFile> g_Files(128);
cIdTable<cShader> g_Shaders(128);
cIdTable<cSkeleton2D> g_Skeletons2D(128);
cIdTable<cMemblock> g_Memblocks(64);
cIdTable<cEditBox> g_EditBoxes(64);
cIdTable<cParticles> g_Particles2D(64);
cIdTable<c3DParticles> g_Particles3D(64);
cIdTable<cCamera> g_Cameras(32);
cIdTable<cPointLight> g_PointLights(32);
cIdTable<PointForce> g_PointForces(32);

}  // namespace TYN
