#version 120
// The light-space place of a paraboloid caster's vertex; the geometry program folds it onto the
// paraboloid after cutting the triangle finer.
uniform mat4 worldViewProj;
uniform mat4 texMatrix0;

varying vec2 vUvIn;

void main() {
    gl_Position = worldViewProj * gl_Vertex;
    vUvIn = (texMatrix0 * gl_MultiTexCoord0).xy;
}
