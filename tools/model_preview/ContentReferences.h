// The pictures of the content kept as test references: which subject, in
// which colours, from which side, drawn at kReferenceSize x kReferenceSize
// with the stand-in images and kept at half that size.
#pragma once

#include "ContentScene.h"

namespace content_scene {

const int kReferenceSize = 256;

struct Reference {
  const char* file;
  Subject subject;
  Faction faction;
  View view;
};

const Reference kReferences[] = {
    {"shuttle.png", Subject::kShuttle, Faction::kNone, View::kThreeQuarter},
    {"fighter.png", Subject::kFighter, Faction::kPlayer, View::kThreeQuarter},
    {"cruiser.png", Subject::kCruiser, Faction::kOther, View::kThreeQuarter},
    {"asteroid.png", Subject::kAsteroid, Faction::kNone, View::kFront},
    {"planet.png", Subject::kPlanet, Faction::kNone, View::kThreeQuarter},
    {"station.png", Subject::kStation, Faction::kNone, View::kFront},
    {"sign_front.png", Subject::kStation, Faction::kNone, View::kSignFront},
    {"sign_behind.png", Subject::kStation, Faction::kNone, View::kSignBehind},
    {"gate.png", Subject::kGate, Faction::kNone, View::kThreeQuarter},
    {"star.png", Subject::kStar, Faction::kNone, View::kFront},
};

}  // namespace content_scene
