#version 120
// The two moments (d, d²) of a variance shadow map; the slope of d widens the second so that a
// tilted caster does not shadow itself. The first texture's alpha goes out, so that alpha
// rejection cuts the holes of transparent casters; without a texture the unit reads opaque.
uniform sampler2D texture0;

varying float vDepth;
varying float vFront;
varying vec2 vUv;

void main() {
    // Behind a paraboloid camera lies the other half of the light's surroundings.
    if (vFront < -0.02)
        discard;
    float d = clamp(vDepth, 0.0, 1.0);
    float dx = dFdx(d);
    float dy = dFdy(d);
    gl_FragColor = vec4(d, d * d + 0.25 * (dx * dx + dy * dy), 0.0, texture2D(texture0, vUv).a);
}
