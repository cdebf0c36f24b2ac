// The eye slices' shading of the fleece (VolumeRendering.fragmentshader and
// VolumeSharedLightRendering.fragmentshader): the volume's soft ball broken
// into lumps, lit by the sunlight that reaches it (sunLight, which each
// program reads from its own light) plus a soft fill from the sky:
// shadedFleece, which each program's main writes out.

in vec3 cubeCoord; // the sheep's own frame, -0.5..0.5 across the slice cube
in vec4 lightClip;
flat in vec3 cubePerSlice;
flat in vec4 lightPerSlice;

uniform vec3 LightColor; // the light's colour before any slice absorbed some

#include "Fleece.glsl"
#include "Daylight.glsl"

// The sunlight that reaches the fleece at `light` (the vertex shader's
// lightClip, moved with the pixel's shift), as a colour: defined by the
// program that includes this piece, after it.
vec3 sunLight(vec4 light);

// Light that reaches into the fleece from all around, bluish like the sky.
const vec3 skyFill = vec3(0.30, 0.32, 0.38);
const float sunGain = 1.35;

// A fraction 0..1 per pixel, unrelated to its neighbours' (a hash of the
// pixel's position): where the pixel reads the volume within the gap to the
// next slice. Without a pattern it reads as the grain of the fibres.
float pixelShift() {
    uvec2 p = uvec2(gl_FragCoord.xy);
    uint h = p.x * 1597334677u ^ p.y * 3812015801u;
    h = (h ^ (h >> 16u)) * 2246822519u;
    h ^= h >> 13u;
    return float(h & 0xffffu) / 65535.0;
}

// The slice's colour at this pixel: premultiplied, the slice's opacity in alpha.
vec4 shadedFleece() {
    // Where the slices stand several pixels apart (close up), each pixel
    // reads the volume shifted by its own share of the gap to the next: their
    // discrete steps through the fleece, which would show as bands, become a
    // fine grain that the wool's fibres hide. Farther off the steps are too
    // fine to show, and the wool stays as smooth as it is.
    float gap = divRefByCurSamplingRate / referenceSamplingRate;
    float pixelsPerUnit = 1.0 / max(max(length(dFdx(cubeCoord)), length(dFdy(cubeCoord))), 1.0e-6);
    float gapPixels = gap * length(cubePerSlice) * pixelsPerUnit;
    float shift = (pixelShift() - 0.5) * gap * smoothstep(2.0, 6.0, gapPixels);
    Fleece fleece = fleeceAt(cubeCoord + shift * cubePerSlice);
    float alpha = sliceAlpha(fleece.density);

    // White-balanced daylight, as on the lit scenery (Daylight.glsl): the
    // sun as white of its brightness, then the eye adapted to the fleece's
    // sunny side.
    vec3 sun = sunLight(lightClip + shift * lightPerSlice) * whiteBalance(LightColor);
    vec3 daylight = skyFill + sunGain * vec3(luminance(LightColor));
    // Creases between the lumps are a little darker.
    vec3 wool = fleece.voxel.rgb * (0.78 + 0.12 * fleece.lumps + 0.1 * fleece.tufts);
    vec3 shade = wool * (skyFill + sunGain * sun) * whiteBalance(daylight);
    return vec4(shade * alpha, alpha);
}
