/* The textured surface that also mirrors the scene and the environment map in the share Kr. */
surface texturedreflect(
    float Ka = 1;
    float Kd = 1;
    float Kr = 0;
    float roughness = 0.1;
    float uScale = 1;
    float vScale = 1;
    float angle = 0;
    float scroll_s = 0;
    float scroll_t = 0;
    color specularcolor = 0;
    color emissivecolor = 0;
    string texturename = "";
    float samples = 1;
    float Kt = 1;
    string envname = "";
    string envcoordmode = "camera";)
{
    normal Nf = faceforward(normalize(N), I);
    vector V = -normalize(I);
    float ca = cos(angle), sa = sin(angle);
    float ss = (s * ca - t * sa) * uScale + scroll_s;
    float tt = (s * sa + t * ca) * vScale + scroll_t;
    color base = Cs;
    if (texturename != "")
        base = color texture(texturename, ss, tt) * Kt;
    vector R = reflect(normalize(I), Nf);
    /* Rays that leave the scene find the surroundings in the environment map. */
    color mirrored = trace(P, R);
    if (envname != "")
        mirrored = max(mirrored, color environment(envname, vtransform(envcoordmode, R)));
    color shading = base * (Ka * ambient() + Kd * diffuse(Nf));
    Oi = Os;
    Ci = Os * ((1 - Kr) * shading + Kr * mirrored + specularcolor * specular(Nf, V, max(roughness, 0.001)) +
               emissivecolor);
}
