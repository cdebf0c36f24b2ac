#include "RoundCasters.h"

#include <GL/glew.h>

#include "GameObject.h"

namespace Brisvane {

namespace {

struct RoundCaster {
    GameObject* object = nullptr;
    float radius = 0.0f;
};

RoundCaster casters[maxRoundCasters];
int casterCount = 0;
RoundCasterSpheres spheres;

} // namespace

void addRoundCaster(GameObject* object, float radius) {
    if (casterCount < maxRoundCasters)
        casters[casterCount++] = {object, radius};
}

void removeRoundCaster(GameObject* object) {
    for (int i = 0; i < casterCount; ++i) {
        if (casters[i].object != object)
            continue;
        // Later casters move up, so the registered ones stay at the front.
        for (int j = i + 1; j < casterCount; ++j)
            casters[j - 1] = casters[j];
        --casterCount;
        spheres.count = 0; // the removed one's sphere must not be sent again
        return;
    }
}

void refreshRoundCasters() {
    // A hidden object casts no shadow, as its mesh would cast none.
    spheres.count = 0;
    for (int i = 0; i < casterCount; ++i)
        if (casters[i].object->visible)
            spheres.spheres[spheres.count++] = glm::vec4(casters[i].object->getPosition(), casters[i].radius);
}

const RoundCasterSpheres& roundCasterSpheres() { return spheres; }

void sendRoundCasters(int spheresLocation, int countLocation) {
    if (spheres.count > 0)
        glUniform4fv(spheresLocation, spheres.count, &spheres.spheres[0][0]);
    glUniform1i(countLocation, spheres.count);
}

} // namespace Brisvane
