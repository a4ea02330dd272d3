#version 120
// One light's share of a surface, drawn once per light and added to what the ambient pass left.
uniform mat4 worldViewProj;
uniform mat4 texMatrix0;
uniform vec4 lightPosition;
uniform vec4 cameraPosition;

varying vec3 vNormal;
varying vec3 vToLight;
varying vec3 vToEye;
varying vec2 vUv;
#if defined(SHADOW)
// Where the vertex falls in the light's shadow textures, and where it stands in the world.
uniform mat4 world;
uniform mat4 texWorldViewProj0;
uniform mat4 texWorldViewProj1;
varying vec3 vWorld;
varying vec4 vShadow0;
varying vec4 vShadow1;
varying float vParaboloid;
#endif

void main() {
    gl_Position = worldViewProj * gl_Vertex;
    vNormal = gl_Normal;
    // A directional light's position is its reversed direction with w = 0.
    vToLight = lightPosition.xyz - gl_Vertex.xyz * lightPosition.w;
    vToEye = cameraPosition.xyz - gl_Vertex.xyz;
#if defined(SHADOW)
    vWorld = (world * gl_Vertex).xyz;
    vShadow0 = texWorldViewProj0 * gl_Vertex;
    vShadow1 = texWorldViewProj1 * gl_Vertex;
    // A paraboloid shadow camera projects with the identity: its matrix keeps w at 1.
    vParaboloid = abs(texWorldViewProj0[0][3]) + abs(texWorldViewProj0[1][3]) + abs(texWorldViewProj0[2][3]) < 0.000001
        ? 1.0 : 0.0;
#endif
#if defined(TXT0)
    vUv = (texMatrix0 * gl_MultiTexCoord0).xy;
#else
    vUv = gl_MultiTexCoord0.xy;
#endif
}
