// The fleece that the eye slices (VolumeRendering) and the light slices
// (VolumeLightRendering) both draw: the fur volume read across the slice cube,
// broken into lumps and tufts and frayed at its edge. fleeceRadius is declared
// ahead of this piece by the shader loader, from Texture3D.h.

uniform sampler3D VolumeTexture; // rgb colour, a density
uniform float divRefByCurSamplingRate;

// Largest share of light one slice may stop at the reference spacing: low
// enough that light and sight reach into the fleece, which keeps it soft.
const float sliceOpacity = 0.85;

// Wool scatters much of the light onwards: it absorbs less than it hides.
// The light's share of a slice's density (the light slices and the shared
// light volume both take it).
const float lightAbsorption = 0.6;

// The volume holds a soft ball whose fading shell ends 0.2 from the texture's
// centre. Read magnified, the fleece fills most of the slice cube: its shell
// ends 0.2 / fleeceScale = 0.465 of the cube's edge from the sheep's centre.
const float fleeceScale = 0.43;

// Where a point of the slice cube reads the volume. The volume is uploaded with
// its first texture axis along y and the second along x (volumeToTexels in
// Texture3D.h): the swizzle turns the cube's axes into the texture's.
vec3 volumePosition(vec3 cube) {
    return (cube * fleeceScale).yxz + vec3(0.5);
}

// How far a point lies inside the fleece, 0 at the tips of its outer tufts,
// 1 from 0.08 further in. The shell is deep and frayed by the
// lumps and tufts, so the discs that the slices cut from the ball do not show
// their edges as rings. It ends before the slice cube's faces (0.5), so no
// slice's square outline can show.
float fleeceEnvelope(vec3 cube, float lumps, float tufts) {
    float depth = fleeceRadius - length(cube) - 0.05 * (1.0 - lumps) - 0.03 * (1.0 - tufts);
    return smoothstep(0.0, 0.08, depth);
}

// The volume's alpha noise (0.6 to 0.8 in its core), read at a magnified scale
// so that neighbouring voxels blend into lumps, as 0..1.
float lumpNoise(vec3 p, float scale) {
    float a = texture(VolumeTexture, (p - 0.5) * scale + 0.5).a;
    return clamp((a - 0.6) * 5.0, 0.0, 1.0);
}

// The fleece at one point of the slice cube.
struct Fleece {
    vec4 voxel;    // the volume there
    float lumps;   // 0..1
    float tufts;   // 0..1
    float density; // share of light a slice stops there at the reference spacing
};

Fleece fleeceAt(vec3 cube) {
    Fleece f;
    vec3 p = volumePosition(cube);
    f.voxel = texture(VolumeTexture, p);
    f.lumps = 0.6 * lumpNoise(p, 0.25) + 0.4 * lumpNoise(p, 0.5);
    // Small tufts, just large enough to blend over a few voxels.
    f.tufts = lumpNoise(p, 0.7);
    // The volume's ball, frayed so the outline looks tufted.
    float envelope = fleeceEnvelope(cube, f.lumps, f.tufts) * smoothstep(0.0, 0.06, f.voxel.a);
    f.density = envelope * (0.5 + 0.5 * f.lumps) * sliceOpacity;
    return f;
}

// Opacity of a slab as thick as the spacing between slices, for a density at
// the reference spacing.
float sliceAlpha(float density) {
    return 1.0 - pow(1.0 - density, divRefByCurSamplingRate);
}
