#version 120
// One half of a paraboloid shadow map read from the light's cube map: the point p of the map
// shows the direction n = (2p, |p|^2 - 1) / (1 + |p|^2) of the camera's front half, which is
// turned into the cube map's frame. The cube's faces are drawn looking along -z of that frame, so
// its depth axis is read mirrored. The moments of the distance are those of the casters.
uniform samplerCube cubeMap;
uniform mat4 viewToCube;

varying vec2 vPlace;

void main() {
    float r2 = dot(vPlace, vPlace);
    // Beyond the rim lies the other half, which the receivers never read there: nothing casts.
    if (r2 > 1.0) {
        gl_FragColor = vec4(1.0);
        return;
    }
    vec3 n = vec3(2.0 * vPlace, r2 - 1.0) / (1.0 + r2);
    vec3 d = (viewToCube * vec4(n, 0.0)).xyz;
    gl_FragColor = vec4(textureCube(cubeMap, vec3(d.x, d.y, -d.z)).rg, 0.0, 1.0);
}
