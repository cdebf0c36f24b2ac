/*
 * Binds textures to numbered units, skipping the glActiveTexture call when the wanted unit is
 * already active.
 */
#include "ITexture.h"

#include <GL/glew.h>

namespace Brisvane {

int activeTextureUnit = 0;

void ITexture::bindToUnit(unsigned int target, unsigned int id, int unit) {
    if (unit != activeTextureUnit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        activeTextureUnit = unit;
    }
    glBindTexture(target, id);
}

} // namespace Brisvane
