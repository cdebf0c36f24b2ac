#include "RenderPasses.h"

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>

namespace Brisvane {

glm::vec3 lightDirection(0.0f, 1.0f, 1.0f);
glm::vec3 lightColor(0.8f, 0.6f, 0.6f);
glm::vec3 ambientColor(0.1f, 0.1f, 0.1f);
glm::vec3 specularColor(0.3f, 0.3f, 0.3f);
glm::mat4 lightView = glm::lookAt(glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
glm::mat4 lightProjection = glm::ortho(-100.0f, 100.0f, -650.0f, 200.0f, -400.0f, 15.0f);
float shadowSampleDistance = 1000.0f;

bool cullingEnabled = true;
bool wireframeMode = false;
bool furBlending = true;
bool particleBlending = true;
unsigned int minFilter = GL_LINEAR;
unsigned int magFilter = GL_LINEAR;

} // namespace Brisvane
