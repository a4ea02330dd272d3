/* A spot light: a cone of half angle outangle softened towards its edge by the falloff, with the
   engine's attenuation and shadows from the transmission towards it. */
light spotlight_trans(
    float intensity = 1;
    color lightcolor = 1;
    float atten_const = 1;
    float atten_linear = 0;
    float atten_quad = 0;
    point from = point "shader" (0, 0, 0);
    vector dir = vector(0, 0, -1);
    float outangle = 0.5;
    float falloff = 1;
    float samples = 1;
    float sampcone = 0;
    float bias = 0.01;)
{
    uniform vector axis = normalize(dir);
    uniform float outer = cos(outangle);
    illuminate(from, axis, outangle) {
        float d = length(L);
        float attenuation = atten_const + atten_linear * d + atten_quad * d * d;
        if (attenuation <= 0)
            attenuation = 1;
        float cosangle = (L . axis) / d;
        float edge = smoothstep(outer, 1, cosangle);
        if (falloff > 0)
            edge = pow(edge, falloff);
        Cl = intensity * lightcolor * edge / attenuation *
             transmission(Ps, from, "samples", samples, "samplecone", sampcone, "bias", bias);
    }
}
