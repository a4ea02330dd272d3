/* A surface coloured by its texture, placed by scale, rotation and scroll as in the program's
   view; Kt 2 modulates the texture twice over. */
surface textured(
    float Ka = 1;
    float Kd = 1;
    float roughness = 0.1;
    float uScale = 1;
    float vScale = 1;
    float angle = 0;
    float scroll_s = 0;
    float scroll_t = 0;
    color specularcolor = 0;
    color emissivecolor = 0;
    string texturename = "";
    float Kt = 1;)
{
    normal Nf = faceforward(normalize(N), I);
    vector V = -normalize(I);
    float ca = cos(angle), sa = sin(angle);
    float ss = (s * ca - t * sa) * uScale + scroll_s;
    float tt = (s * sa + t * ca) * vScale + scroll_t;
    color base = Cs;
    if (texturename != "")
        base = color texture(texturename, ss, tt) * Kt;
    Oi = Os;
    Ci = Os * (base * (Ka * ambient() + Kd * diffuse(Nf)) + specularcolor * specular(Nf, V, max(roughness, 0.001)) +
               emissivecolor);
}
