/* A point light with the engine's attenuation and shadows from the transmission towards it. */
light pointlight_trans(
    float intensity = 1;
    color lightcolor = 1;
    float atten_const = 1;
    float atten_linear = 0;
    float atten_quad = 0;
    point from = point "shader" (0, 0, 0);
    float samples = 1;
    float sampcone = 0;
    float bias = 0.01;)
{
    illuminate(from) {
        float d = length(L);
        float attenuation = atten_const + atten_linear * d + atten_quad * d * d;
        if (attenuation <= 0)
            attenuation = 1;
        Cl = intensity * lightcolor / attenuation *
             transmission(Ps, from, "samples", samples, "samplecone", sampcone, "bias", bias);
    }
}
