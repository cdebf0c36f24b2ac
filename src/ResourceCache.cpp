#include "ResourceCache.h"

#include "LoadAhead.h"
#include "LoadingStep.h"
#include "ObjReader.h"

namespace Brisvane {

std::map<std::string, std::shared_ptr<Shader>> shaderCache;
std::map<std::string, std::shared_ptr<ModelData>> modelCache;
std::map<std::string, std::shared_ptr<Texture>> textureCache;

namespace {

// The cached handle for `key`, built by `build` on the first request.
template <typename Resource, typename Build>
std::shared_ptr<Resource> acquire(std::map<std::string, std::shared_ptr<Resource>>& cache,
                                  const std::string& key, Build build) {
    auto found = cache.find(key);
    if (found == cache.end())
        found = cache.emplace(key, build()).first;
    return found->second;
}

} // namespace

std::shared_ptr<Shader> acquireShader(const std::string& vertexPath, const std::string& fragmentPath,
                                      const std::string& geometryPath, const std::vector<std::string>& switches) {
    std::string key = vertexPath + fragmentPath + geometryPath;
    for (const std::string& name : switches)
        key += "#" + name;
    return acquire(shaderCache, key, [&] {
        return std::make_shared<Shader>(vertexPath, fragmentPath, geometryPath, sharedShaderConstants, switches);
    });
}

std::shared_ptr<ModelData> acquireModel(const std::string& path) {
    return acquire(modelCache, path, [&] {
        const LoadingStep step("loading", path);
        // A file that cannot be read still gives a (empty) mesh, so that the
        // failure is reported only once.
        // Read ahead during start-up, or read now.
        MeshAhead mesh;
        if (takeMeshAhead(path, mesh))
            printLoadingObj(path);
        else
            readObjMesh(path, mesh.positions, mesh.uvs, mesh.normals);
        return std::make_shared<ModelData>(mesh.positions, mesh.uvs, mesh.normals);
    });
}

std::shared_ptr<Texture> acquireTexture(const std::string& path, TextureUpload upload) {
    return acquire(textureCache, path, [&] { return std::make_shared<Texture>(path, upload); });
}

void clearResourceCaches() {
    shaderCache.clear();
    modelCache.clear();
    textureCache.clear();
}

} // namespace Brisvane
