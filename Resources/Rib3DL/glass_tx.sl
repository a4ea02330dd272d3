/* Clear glass: what lies behind shows through by its opacity, the scene is mirrored in the share
   Kr, tinted by the texture when there is one. */
surface glass_tx(
    string texturename = "";
    float roughness = 0.05;
    color specularcolor = 1;
    color emissivecolor = 0;
    float Ka = 1;
    float Kd = 1;
    float Kr = 0.1;
    float samples = 1;)
{
    normal Nf = faceforward(normalize(N), I);
    vector V = -normalize(I);
    color tint = Cs;
    if (texturename != "")
        tint *= color texture(texturename, s, t);
    vector R = reflect(normalize(I), Nf);
    color mirrored = 0;
    if (samples > 0)
        mirrored = trace(P, R);
    Oi = Os;
    Ci = Os * (tint * (Ka * ambient() + Kd * diffuse(Nf)) + specularcolor * specular(Nf, V, max(roughness, 0.001)) +
               emissivecolor) + Kr * mirrored;
}
