#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ModelData.h"
#include "Shader.h"
#include "Texture.h"

namespace Brisvane {

// Engine-wide caches: each distinct key is built once, on its first request,
// and shared from then on. A resource that failed to load is cached as it is,
// so its failure is reported once. Nothing is evicted while the game runs.
extern std::map<std::string, std::shared_ptr<Shader>> shaderCache;     // key: vertex + fragment + geometry path
extern std::map<std::string, std::shared_ptr<ModelData>> modelCache;   // key: OBJ path
extern std::map<std::string, std::shared_ptr<Texture>> textureCache;   // key: image path

// The program of these files (key: the three paths concatenated, no
// separator), built with the loader's `switches` (Shader.h; each switch adds
// "#" and its name to the key).
std::shared_ptr<Shader> acquireShader(const std::string& vertexPath, const std::string& fragmentPath,
                                      const std::string& geometryPath, const std::vector<std::string>& switches = {});
// The mesh of an OBJ file; an empty mesh if it cannot be read.
std::shared_ptr<ModelData> acquireModel(const std::string& path);
// The texture of an image file, loaded with the default filters; uploaded as
// the first request for the file says.
std::shared_ptr<Texture> acquireTexture(const std::string& path, TextureUpload upload = TextureUpload::atLoad);

// Drops the caches' handles. Called at shut-down while the GL context still
// exists, so that resources nobody else holds delete their GL objects in time.
void clearResourceCaches();

} // namespace Brisvane
