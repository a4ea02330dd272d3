/* A surface with highlights of its specular colour; the smaller the roughness, the sharper. */
surface specular(
    float Ka = 1;
    float Kd = 1;
    float roughness = 0.1;
    color specularcolor = 1;
    color emissivecolor = 0;)
{
    normal Nf = faceforward(normalize(N), I);
    vector V = -normalize(I);
    float r = max(roughness, 0.001);
    Oi = Os;
    Ci = Os * (Cs * (Ka * ambient() + Kd * diffuse(Nf)) + specularcolor * specular(Nf, V, r) + emissivecolor);
}
