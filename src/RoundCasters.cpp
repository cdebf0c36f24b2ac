/*
 * Keeps a fixed table of matrix pointers with radii and gives the shader a sphere for each. Adding
 * and removing only edit the table; refreshRoundCasters then reads the matrices and
 * sendRoundCasters uploads the result, so a new caster shows only after the next refresh.
 */
#include "RoundCasters.h"

#include <GL/glew.h>

namespace Brisvane {

namespace {

struct RoundCaster {
    const glm::mat4* placement = nullptr;
    float radius = 0.0f;
};

RoundCaster casters[maxRoundCasters];
int casterCount = 0;
RoundCasterSpheres spheres;

} // namespace

void addRoundCaster(const glm::mat4* placement, float radius) {
    if (casterCount < maxRoundCasters)
        casters[casterCount++] = {placement, radius};
}

// Until the next refresh no sphere is sent at all, not even those of the casters that stay.
void removeRoundCaster(const glm::mat4* placement) {
    for (int i = 0; i < casterCount; ++i) {
        if (casters[i].placement != placement)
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
    for (int i = 0; i < casterCount; ++i)
        spheres.spheres[i] = glm::vec4(glm::vec3((*casters[i].placement)[3]), casters[i].radius);
    spheres.count = casterCount;
}

const RoundCasterSpheres& roundCasterSpheres() { return spheres; }

void sendRoundCasters(int spheresLocation, int countLocation) {
    if (spheres.count > 0)
        glUniform4fv(spheresLocation, spheres.count, &spheres.spheres[0][0]);
    glUniform1i(countLocation, spheres.count);
}

} // namespace Brisvane
