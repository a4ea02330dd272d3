/* A matte surface in its colour, with the light it gives off itself. */
surface diffuse(
    float Ka = 1;
    float Kd = 1;
    color emissivecolor = 0;)
{
    normal Nf = faceforward(normalize(N), I);
    Oi = Os;
    Ci = Os * (Cs * (Ka * ambient() + Kd * diffuse(Nf)) + emissivecolor);
}
