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

void main() {
    gl_Position = worldViewProj * gl_Vertex;
    vNormal = gl_Normal;
    // A directional light's position is its reversed direction with w = 0.
    vToLight = lightPosition.xyz - gl_Vertex.xyz * lightPosition.w;
    vToEye = cameraPosition.xyz - gl_Vertex.xyz;
#if defined(TXT0)
    vUv = (texMatrix0 * gl_MultiTexCoord0).xy;
#else
    vUv = gl_MultiTexCoord0.xy;
#endif
}
