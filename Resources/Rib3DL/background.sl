/* Fills what the scene leaves uncovered with the environment map, looked up along the viewing
   direction of each pixel. */
imager background(
    string bgtexture = "";
    string bgspace = "camera";)
{
    if (bgtexture != "") {
        point ndc = transform("raster", "NDC", P);
        /* The scene's projection has a field of view of 60 degrees: tan(30) = 0.57735. */
        vector direction = vector((2 * xcomp(ndc) - 1) * 0.57735, (1 - 2 * ycomp(ndc)) * 0.57735, 1);
        direction = vtransform("camera", bgspace, direction);
        color background = color environment(bgtexture, direction);
        Ci += (1 - alpha) * background;
        Oi = 1;
        alpha = 1;
    }
}
