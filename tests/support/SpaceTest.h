// The fixture of the tests of the universe, the space objects and their
// flight: the test support's GL context, errors reported without throwing
// and collected, a fresh game object, registry, universe, input layer and
// scratch object, and a registry that hands out stand-ins for the game's
// assets: each model a hidden box whose side is its extent, each image an
// empty image and each shader a plain one, all under IDs the registry chose.
// Every engine item a test leaves is deleted.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/Error.h"
#include "game/app/Game.h"
#include "game/assets/Assets.h"
#include "game/controls/InputLayer.h"
#include "game/objects/ScratchObject.h"
#include "game/world/SolarSystem.h"
#include "render/Image.h"
#include "render/Shader.h"
#include "render/face/Images.h"
#include "scene3d/Lights.h"
#include "scene3d/Object3D.h"
#include "scene3d/face/Lights.h"
#include "scene3d/face/Objects.h"
#include "support/GameItems.h"
#include "support/TestEngine.h"
#include "support/TestSupport.h"

namespace tyn_test {

struct ModelStandIn {
  const char* name;
  float extent;
};

// The models of the media list with the extents their boxes get.
const ModelStandIn kModelStandIns[] = {
    {"asteroid", 2}, {"shuttle", 3}, {"fighter", 4}, {"cruiser", 5}, {"station", 6}, {"gate", 7},
};
const char* const kImageStandIns[] = {"asteroid", "random", "panels", "tiles", "tilesw", "explode"};
const char* const kShaderStandIns[] = {"asteroid", "tech", "largeobj", "star"};

class SpaceTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    TYN_REQUIRE_DISPLAY();
    ASSERT_TRUE(StartGL());
    TYN::SetErrorMode(1);
    ResetProgramObjects();
    CaptureReports(true);
    TakeReports();
    for (const ModelStandIn& model : kModelStandIns) {
      const int32_t id = g_Assets.NextId(kIdObject);
      TYN::CreateObjectBox(uint32_t(id), model.extent, model.extent, model.extent);
      TYN::SetObjectVisible(uint32_t(id), 0);
      Register(g_Assets.models, model.name, id);
      g_Assets.modelExtentNames.push_back(model.name);
      g_Assets.modelExtents.push_back(model.extent);
    }
    for (const char* name : kImageStandIns) {
      const int32_t id = g_Assets.NextId(kIdImage);
      cImage* image = new cImage();
      image->SetID(uint32_t(id));
      TYN::g_Images.AddItem(image, uint32_t(id));
      Register(g_Assets.images, name, id);
    }
    for (const char* name : kShaderStandIns) {
      const int32_t id = g_Assets.NextId(kIdShader);
      cShader* shader = new cShader();
      shader->LoadFromStrings(
          "attribute vec3 position;\nuniform mat4 tyn_WorldViewProj;\n"
          "void main() { gl_Position = tyn_WorldViewProj * vec4(position, 1.0); }\n",
          "void main() { gl_FragColor = vec4(1.0); }\n");
      TYN::g_Shaders.AddItem(shader, uint32_t(id));
      Register(g_Assets.shaders, name, id);
    }
    g_ScratchObject.Create(1, 1);
    TYN::SetObjectVisible(g_ScratchObject.objectId, 0);
  }

  void TearDown() override
  {
    if (!HaveDisplay()) return;
    CaptureReports(false);
    while (TYN::cObject3D* object = TYN::g_Objects3D.GetFirst()) TYN::DeleteObject(object->GetID());
    for (unsigned int id = 1; id <= 8; ++id) TYN::DeletePointLight(id);
    for (cImage* image = TYN::g_Images.GetFirst(); image; image = TYN::g_Images.GetNext()) delete image;
    TYN::g_Images.ClearAll();
    cShader::ClearActive();
    for (cShader* shader = TYN::g_Shaders.GetFirst(); shader; shader = TYN::g_Shaders.GetNext())
      delete shader;
    TYN::g_Shaders.ClearAll();
    ResetProgramObjects();
  }

  // The flash billboard that the universe's build makes, for tests whose
  // ships spawn flashes without a universe built.
  static void MakeFlashBillboard()
  {
    const uint32_t billboard = uint32_t(g_Assets.NextId(kIdObject));
    TYN::CreateObjectPlane(billboard, 0.01f, 0.01f);
    TYN::SetObjectCollisionMode(billboard, 0);
    TYN::SetObjectVisible(billboard, 0);
    g_Universe.dustBillboard = billboard;
  }

  static void Register(AssetList& list, const char* name, int32_t id)
  {
    AssetEntry entry;
    entry.name = name;
    entry.id = id;
    list.Add(name, entry);
  }

  // The engine object under the ID; null when there is none.
  static TYN::cObject3D* Object(uint32_t id) { return TYN::g_Objects3D.GetItem(id); }
  static uint32_t ModelId(const char* name) { return uint32_t(g_Assets.GetModel(name)); }
  static cImage* Image(const char* name) { return TYN::g_Images.GetItem(uint32_t(g_Assets.GetImage(name))); }
  static cShader* Shader(const char* name)
  {
    return TYN::g_Shaders.GetItem(uint32_t(g_Assets.LoadShader(name)));
  }
  static size_t ObjectCount()
  {
    size_t count = 0;
    for (TYN::cObject3D* o = TYN::g_Objects3D.GetFirst(); o; o = TYN::g_Objects3D.GetNext()) ++count;
    return count;
  }
  static std::vector<SpaceObject>& Entities() { return g_Game.entities.objects; }

  // The errors reported since the last call; a test ends with none.
  static void ExpectNoReports()
  {
    const std::vector<std::string> reports = TakeReports();
    EXPECT_TRUE(reports.empty()) << reports.front();
  }
};

}  // namespace tyn_test
