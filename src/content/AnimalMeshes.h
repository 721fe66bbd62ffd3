#pragma once
// The animals' meshes, one build per species so that a hunter tells them apart at a distance: the deer's
// branched antlers, the moose's palms, hump and broad muzzle, the boar's tusks and bristled back, the wolf's
// narrow snout and bushy tail, the bear's mass and round ears, the eagle's wings.
//
// Every build stands round the animal's hit zones: the torso fills the body box and the skull sits in the
// head sphere, so what the hunter aims at is what the shot meets. It is posed from the animator's state: legs
// step through a walk or a gallop (as fast as the body really moves, when the pose carries a stride), the
// head goes down to the grass while eating, and a dead animal buckles and falls on its side.
#include "platform/render/MeshData.h"

#include <string>
#include <string_view>

namespace zeph {

enum class AnimalSpecies { generic, deer, moose, boar, wolf, bear, eagle };

// An animal's build, from its body colliders: the torso box and the head, in the model's space.
struct AnimalShape {
    Vec3 torsoCenter{0.0f, 0.6f, 0.0f};
    Vec3 torsoSize{0.5f, 0.5f, 1.0f};
    Vec3 headCenter{0.0f, 0.95f, 0.6f};
    float headRadius = 0.2f;
    bool bird = false; // two legs and wings (the eagle, whatever `species` says)
    AnimalSpecies species = AnimalSpecies::generic;
};

// How the animal stands: the animator's state name, seconds in it and playback speed; and, when something
// measures it, where the stride is and how fast the animal goes over the ground.
struct AnimalPose {
    std::string state = "Idle";
    float time = 0.0f;
    float speed = 1.0f;
    float stridePhase = -1.0f; // [0, 1) of the stepping cycle; below 0: none, legs step by the state's clock
    float groundSpeed = 0.0f;  // metres per second, read with stridePhase
};

// Where the skull and the torso of a posed mesh ended up, to hold them against the hit zones.
struct AnimalParts {
    MeshBounds head;
    MeshBounds torso;
};

class AnimalMeshes {
public:
    // The species a kind or body name shows ("Whitetail deer", "Boar", "Eagle"...); generic for any other.
    static AnimalSpecies speciesOf(std::string_view name);
    // The mesh id the scenes set for a species: "Deer", "Moose", "Boar", "Wolf", "Bear", "Bird" or "Animal".
    static const char* meshId(AnimalSpecies species);
    // The coat a species' renderer is given (its material colour).
    static glm::vec4 coatOf(AnimalSpecies species);

    static MeshData build(const AnimalShape& shape, const AnimalPose& pose, const glm::vec4& color,
                          AnimalParts* parts = nullptr);
    // Where the posed mesh's skull is centred, in the model's space, without building the rest of it: what
    // the head's hit zone follows.
    static Vec3 headCentre(const AnimalShape& shape, const AnimalPose& pose);
};

} // namespace zeph
