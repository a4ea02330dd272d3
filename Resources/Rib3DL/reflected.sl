/* A surface that mirrors the scene by ray tracing and the environment map where the rays leave
   the scene, in the share Kr. */
surface reflected(
    float Ka = 1;
    float Kd = 1;
    float Kr = 0;
    float roughness = 0.1;
    color specularcolor = 1;
    color emissivecolor = 0;
    float samples = 1;
    string envname = "";
    string envcoordmode = "camera";)
{
    normal Nf = faceforward(normalize(N), I);
    vector V = -normalize(I);
    vector R = reflect(normalize(I), Nf);
    /* Rays that leave the scene find the surroundings in the environment map. */
    color mirrored = trace(P, R);
    if (envname != "")
        mirrored = max(mirrored, color environment(envname, vtransform(envcoordmode, R)));
    float r = max(roughness, 0.001);
    color shading = Cs * (Ka * ambient() + Kd * diffuse(Nf));
    Oi = Os;
    Ci = Os * ((1 - Kr) * shading + Kr * mirrored + specularcolor * specular(Nf, V, r) + emissivecolor);
}
