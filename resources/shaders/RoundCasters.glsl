// The sun's shadows of the round casters that stand on the ground, worked out
// by the lit shader itself. maxRoundCasters is declared by the shader loader
// (RoundCasters.h).

// The round casters standing on the ground (the sheep's wool balls, which cast
// nothing into the shadow map): centre xyz and radius w, world units.
uniform vec4 RoundCasters[int(maxRoundCasters)];
uniform int RoundCasterCount = 0;
uniform vec3 invLightDirection_worldspace;

// A ball's sun shadow sharpens towards where the ball meets the ground: its
// penumbra is this share of the way from the fragment to the ball, but never
// narrower than contactEdge (world units) so that a resting ball's edge stays
// smooth, nor than about a pixel, so that it never shows stair steps.
const float penumbraSlope = 0.12;
const float contactEdge = 0.04;
// How much of the sun a ball hides where it blocks most of the sky above the
// ground right beneath it: the dark patch a sheep stands in.
const float contactDarkening = 2.5;
// The darkest a ball makes the ground beneath it: some sky still reaches in sideways.
const float deepestContact = 0.85;
// Beyond this distance from a ball (world units) neither its shadow nor its
// shade reach: the ball is skipped, as it is for most of the view's fragments.
const float roundCasterReach = 5.0;

// Share of the sunlight that the round casters let through to this fragment,
// 0 to 1: each ball's own shadow along the light, its penumbra growing with
// the distance from the ball, times the darkening under it by the share of
// the sky it hides (a sphere's occlusion: its solid angle by the cosine to
// the surface's normal) at `position` with `normal` (world space).
// pixelSize: the fragment's size in world units.
float roundCasterLight(vec3 position, vec3 normal, float pixelSize) {
    vec3 towardsLight = normalize(invLightDirection_worldspace);
    vec3 n = normalize(normal);
    float light = 1.0;
    for (int i = 0; i < RoundCasterCount; ++i) {
        vec3 toCentre = RoundCasters[i].xyz - position;
        float radius = RoundCasters[i].w;
        float distanceSquared = max(dot(toCentre, toCentre), 1e-6);
        // A test rather than a `continue`: a driver that shades fragments in
        // blocks then skips the ball for a block that lies wholly out of
        // its reach, as most do.
        if (distanceSquared <= roundCasterReach * roundCasterReach) {
            float along = dot(toCentre, towardsLight);
            float miss = sqrt(max(distanceSquared - along * along, 0.0));
            float penumbra = max(max(contactEdge, along * penumbraSlope), pixelSize);
            // Only a ball towards the light shadows the fragment.
            float shadow = along > 0.0 ? smoothstep(radius - penumbra, radius + penumbra, miss) : 1.0;
            float facing = max(dot(n, toCentre), 0.0) * inversesqrt(distanceSquared);
            float occlusion = radius * radius / distanceSquared * facing;
            light = min(light, shadow) * (1.0 - min(contactDarkening * occlusion, deepestContact));
        }
    }
    return light;
}
