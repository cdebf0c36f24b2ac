// White balance for daylight, as an eye or a camera adapts to the light that
// falls on a scene. The sun's own colour is taken as white, at its
// brightness; then the eye adapts to the sun and the sky together, as they
// light a surface in full sun, so white there reads white with the
// brightness that light gives it, while the sky alone (in shade) stays a
// little cooler.

// Luminance of a linear RGB colour (Rec. 709 primaries).
float luminance(vec3 colour) { return dot(colour, vec3(0.2126, 0.7152, 0.0722)); }

// The gains per channel that turn light of colour `adaptedTo` into grey of
// its own luminance; multiply a lit colour by them.
vec3 whiteBalance(vec3 adaptedTo) {
    vec3 light = max(adaptedTo, vec3(1.0e-4));
    return vec3(luminance(light)) / light;
}
