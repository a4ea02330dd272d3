/* A distant light whose shadows follow the transmission of what lies in its way. */
light distant_trans(
    float intensity = 1;
    color lightcolor = 1;
    vector dir = vector(0, 0, -1);
    float samples = 1;
    float sampcone = 0;
    float bias = 0.01;)
{
    solar(dir, 0) {
        Cl = intensity * lightcolor *
             transmission(Ps, Ps - normalize(dir) * 1e4, "samples", samples, "samplecone", sampcone, "bias", bias);
    }
}
