#pragma once

namespace Brisvane {

// The texture unit last made active with glActiveTexture. Only ITexture::bind
// changes the active unit, so this cache always matches the GL state.
extern int activeTextureUnit;

// Base of every texture kind.
class ITexture {
public:
    ITexture() = default;
    ITexture(const ITexture&) = delete;
    ITexture& operator=(const ITexture&) = delete;
    virtual ~ITexture() = default;
    // Makes the texture current on texture unit `unit` (0-based).
    virtual void bind(int unit) = 0;
    // Does nothing in every texture kind.
    virtual void unbind(int unit) = 0;

protected:
    // Switches the active unit if needed and binds `id` to `target` there.
    static void bindToUnit(unsigned int target, unsigned int id, int unit);
};

} // namespace Brisvane
