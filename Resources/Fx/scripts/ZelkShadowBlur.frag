#version 120
// One direction of the shadow maps' Gaussian blur: five taps of the binomial weights 1 4 6 4 1,
// across with ACROSS, else down. The moments blur linearly, which is what lets the receivers'
// bound stand for the neighbourhood.
uniform sampler2D source;
uniform vec4 texelSize;

varying vec2 vUv;

void main() {
#if defined(ACROSS)
    vec2 step = vec2(texelSize.x, 0.0);
#else
    vec2 step = vec2(0.0, texelSize.y);
#endif
    vec4 sum = texture2D(source, vUv) * 0.375;
    sum += (texture2D(source, vUv - step) + texture2D(source, vUv + step)) * 0.25;
    sum += (texture2D(source, vUv - 2.0 * step) + texture2D(source, vUv + 2.0 * step)) * 0.0625;
    gl_FragColor = sum;
}
