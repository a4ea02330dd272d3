/*
 * Holds the preset frame sizes and frame rates for video, one list of sizes for each kind of
 * picture. The lists are built during static initialisation, so initialisers of statics in other
 * source files can't rely on them being filled.
 */
#include "Core/View3D/CWalkman.h"

namespace zelkcore {

const std::vector<CVideoResolutionVariant> CWalkman::video_resolutionVariants = {
    {320, 240, "", 0},       {400, 300, "", 0},         {640, 360, "", 0},       {640, 480, "", 0},
    {800, 500, "Wide", 0},   {800, 600, "", 0},         {960, 540, "", 0},       {1024, 640, "Wide", 0},
    {1024, 768, "", 0},      {1152, 720, "Wide", 0},    {1280, 720, "HDTV", 0},  {1280, 1024, "", 0},
    {1440, 900, "Wide", 0},  {1600, 1200, "", 0},       {1920, 1080, "HDTV", 0}, {3840, 2160, "UHDTV", 0},
};

// Two square halves make each frame twice as wide as high, and the last number repeats the height.
const std::vector<CVideoResolutionVariant> CWalkman::video_resolutionVariants_stereo_leftright = {
    {480, 240, "3D 240p", 240},      {720, 360, "3D 360p", 360},      {960, 480, "3D 480p", 480},
    {1080, 540, "3D 540p", 540},     {1280, 640, "3D 640p", 640},     {1440, 720, "3D 720p", 720},
    {1920, 960, "3D 960p", 960},     {2048, 1024, "3D 1024p", 1024},  {2160, 1080, "3D 1080p", 1080},
    {2560, 1280, "3D 1280p", 1280},  {2880, 1440, "3D 1440p", 1440},  {3840, 1920, "3D 1920p", 1920},
    {4096, 2048, "3D 2048p", 2048},
};

// Full panoramas are 2:1, and the last number is half the height: 1440 x 720 gives 360.
const std::vector<CVideoResolutionVariant> CWalkman::video_resolutionVariants_pano = {
    {1440, 720, "360° 360p", 360},   {1920, 960, "360° 480p", 480},   {2048, 1024, "360° 512p", 512},
    {2160, 1080, "360° 540p", 540},  {2560, 1280, "360° 640p", 640},  {2880, 1440, "360° 720p", 720},
    {3840, 1920, "360° 960p", 960},  {4096, 2048, "360° 1024p", 1024},
};

// The last number is a quarter of the width, also in the two largest entries, which are not
// square.
const std::vector<CVideoResolutionVariant> CWalkman::video_resolutionVariants_stereo_pano = {
    {1440, 1440, "3D 360° 360p", 360}, {1920, 1920, "3D 360° 480p", 480}, {2048, 2048, "3D 360° 512p", 512},
    {2160, 2160, "3D 360° 540p", 540}, {2560, 2560, "3D 360° 640p", 640}, {2880, 2880, "3D 360° 720p", 720},
    {3840, 2304, "3D 360° 960p", 960}, {4096, 2304, "3D 360° 1024p", 1024},
};

const std::vector<int> CWalkman::video_fpsVariants = {10, 15, 24, 25, 30, 50, 60};

} // namespace zelkcore
