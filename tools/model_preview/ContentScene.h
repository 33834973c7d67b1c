// The game's content on show: one model at a time, made from the content
// folder's mesh memblock, shader texts and images the way the game makes
// it (scale, images on their stages, shader, object colours, transparency,
// the sun and the point lights), seen by camera 1 from a chosen side and
// drawn by the engine's frame passes.
//
// Images come from the content folder's media when asked for and present;
// otherwise (and always for the pictures the tests compare) from simple
// stand-ins of the right sizes made here, which never go into the content
// folder. The engine must be started (a window with its GL context).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace content_scene {

enum class Subject {
  kShuttle,
  kFighter,
  kCruiser,
  kAsteroid,
  kPlanet,   // a banded planet with its ring
  kStation,  // with its hologram sign and light
  kGate,
  kStar,
};

// The ship colours the game sets: none (the model's own), the player's
// faction and a random faction colour.
enum class Faction { kNone, kPlayer, kOther };

enum class View {
  kFront,   // from +Z, looking at the nose
  kSide,    // from +X
  kAbove,   // from +Y
  kBehind,  // from -Z
  kThreeQuarter,
  kSignFront,   // the station's sign seen from where ships come from
  kSignBehind,  // the sign seen from between it and the station
};

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;  // rows from the top
};

class Scene {
 public:
  // contentDir: the build's content folder; realMedia: use its images where
  // they exist.
  Scene(const std::string& contentDir, bool realMedia);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // Replaces what is on show; false, with the reason in Error(), when a file
  // is missing or a shader does not compile.
  bool Show(Subject subject, Faction faction = Faction::kNone);
  // One frame of camera 1 from that side, read back from the window, drawn
  // with the engine's clock standing at its time zero.
  Picture Render(View view);
  // The engine object of the model on show (its scaled instance).
  unsigned int Object() const { return m_object; }
  // The planet's ring (0 for other subjects).
  unsigned int Ring() const { return m_ring; }
  // Its radius in scene units (half its largest extent times its scale).
  float Radius() const { return m_radius; }
  const std::string& Error() const { return m_error; }

  static const char* Name(Subject subject);

 private:
  unsigned int Image(const char* name);
  unsigned int Shader(const char* name);
  unsigned int Model(const char* name, bool paintBands);
  void Clear();
  void MakeSign();

  std::string m_content;
  bool m_realMedia;
  // The images (deleted with the scene) and shaders it made, by name.
  std::map<std::string, unsigned int> m_images;
  std::map<std::string, unsigned int> m_shaders;
  std::string m_error;
  Subject m_subject = Subject::kShuttle;
  unsigned int m_object = 0;
  unsigned int m_ring = 0;
  float m_radius = 1;
};

// The picture at half its width and height, each pixel the mean of four.
Picture Half(const Picture& picture);
// Writes a picture as a PNG through the engine; false when it cannot.
bool SavePicture(const Picture& picture, const std::string& path);
// Reads a PNG written so; an empty picture when it cannot.
Picture LoadPicture(const std::string& path);
// The share of pixels whose colour differs from the other picture's by more
// than `tolerance` in some channel (1 when the sizes differ).
double DifferentShare(const Picture& a, const Picture& b, int tolerance);

}  // namespace content_scene
