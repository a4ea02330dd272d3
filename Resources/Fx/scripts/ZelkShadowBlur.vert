#version 120
// The full-target quad of a blur pass.
uniform mat4 worldViewProj;

varying vec2 vUv;

void main() {
    gl_Position = worldViewProj * gl_Vertex;
    vUv = gl_MultiTexCoord0.xy;
}
