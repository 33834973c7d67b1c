// Renders each of the game's models with its own shader and images, the way
// the game shows it, into PNG pictures to look at: from the front, the side
// and above, each ship also in its faction colours, the station's sign from
// in front and from behind.
//
//   model_preview [OUT_DIR] [--stand-ins] [--references DIR]
//
// OUT_DIR (default "preview") receives <model>_<view>.png at 512 x 512. The
// content folder's images are used where they exist, else stand-ins
// (always with --stand-ins). --references writes the small pictures the
// content tests compare against (stand-ins, drawn at 256 x 256 and kept at
// half that) into DIR instead.
// Needs a display (Xvfb).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "../../bench/BenchSupport.h"
#include "ContentReferences.h"
#include "ContentScene.h"
#include "game/App.h"

void App::Begin() {}
int App::Loop() { return 1; }
void App::End() {}

using content_scene::Faction;
using content_scene::Scene;
using content_scene::Subject;
using content_scene::View;

namespace {

const char* ViewName(View v)
{
  switch (v) {
    case View::kFront:
      return "front";
    case View::kSide:
      return "side";
    case View::kAbove:
      return "above";
    case View::kBehind:
      return "behind";
    case View::kThreeQuarter:
      return "three_quarter";
    case View::kSignFront:
      return "sign_front";
    case View::kSignBehind:
      return "sign_behind";
  }
  return "";
}

bool Save(Scene& scene, const std::string& path, View view)
{
  const bool ok = content_scene::SavePicture(scene.Render(view), path);
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
  return ok;
}

int Previews(const std::string& out, bool realMedia)
{
  Scene scene(ORVANE_CONTENT_DIR, realMedia);
  int failures = 0;
  const Subject all[] = {Subject::kShuttle, Subject::kFighter, Subject::kCruiser, Subject::kAsteroid,
                         Subject::kPlanet,  Subject::kStation, Subject::kGate,    Subject::kStar};
  for (Subject s : all) {
    if (!scene.Show(s)) {
      std::printf("FAILED %s: %s\n", Scene::Name(s), scene.Error().c_str());
      ++failures;
      continue;
    }
    for (View v : {View::kFront, View::kSide, View::kAbove, View::kThreeQuarter, View::kBehind}) {
      failures += !Save(scene, out + "/" + Scene::Name(s) + "_" + ViewName(v) + ".png", v);
    }
    if (s == Subject::kStation) {
      for (View v : {View::kSignFront, View::kSignBehind}) {
        failures += !Save(scene, out + "/" + Scene::Name(s) + "_" + ViewName(v) + ".png", v);
      }
    }
    if (s == Subject::kShuttle || s == Subject::kFighter || s == Subject::kCruiser) {
      for (Faction f : {Faction::kPlayer, Faction::kOther}) {
        scene.Show(s, f);
        const char* name = f == Faction::kPlayer ? "_player.png" : "_other.png";
        failures += !Save(scene, out + "/" + Scene::Name(s) + name, View::kThreeQuarter);
      }
    }
  }
  return failures;
}

int References(const std::string& out)
{
  Scene scene(ORVANE_CONTENT_DIR, false);
  int failures = 0;
  for (const content_scene::Reference& r : content_scene::kReferences) {
    if (!scene.Show(r.subject, r.faction)) {
      std::printf("FAILED %s: %s\n", r.file, scene.Error().c_str());
      ++failures;
      continue;
    }
    const std::string path = out + "/" + r.file;
    const bool ok = content_scene::SavePicture(content_scene::Half(scene.Render(r.view)), path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
    failures += !ok;
  }
  return failures;
}

// The folder's absolute path; empty when it does not exist.
std::string Absolute(const std::string& folder)
{
  char* path = realpath(folder.c_str(), nullptr);
  if (!path) return "";
  const std::string absolute = path;
  std::free(path);
  return absolute;
}

}  // namespace

int main(int argc, char** argv)
{
  std::string out = "preview", references;
  bool realMedia = true;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--stand-ins")) realMedia = false;
    else if (!std::strcmp(argv[i], "--references") && i + 1 < argc) references = argv[++i];
    else out = argv[i];
  }
  const bool small = !references.empty();
  if (!small) mkdir(out.c_str(), 0755);
  // The engine's file commands take absolute paths only.
  const std::string folder = Absolute(small ? references : out);
  if (folder.empty()) {
    std::printf("FAILED: no folder %s\n", (small ? references : out).c_str());
    return 2;
  }
  const int size = small ? content_scene::kReferenceSize : 512;
  if (!bench::StartEngine(size, size, "Orvane content preview")) return 2;
  if (small) return References(folder) ? 1 : 0;
  return Previews(folder, realMedia) ? 1 : 0;
}
