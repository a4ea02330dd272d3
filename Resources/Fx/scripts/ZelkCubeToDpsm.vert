#version 120
// The quad over a paraboloid shadow map. Its own corners, before the target's flip, are where the
// paraboloid caster would have put a direction: the fragment turns them back into directions.
uniform mat4 worldViewProj;

varying vec2 vPlace;

void main() {
    gl_Position = worldViewProj * gl_Vertex;
    vPlace = gl_Vertex.xy;
}
