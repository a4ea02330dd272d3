#include "Core/View3D/CWalkman.h"

namespace zelkcore {

// The sized rows carry their place (counted from 1) as their tag, so that a tag finds its row
// directly; the last row is the custom size, whose size the user types.
const std::vector<CImageSizeVariant> CWalkman::choiceVariants_images = {
    {"As Current View", nullptr, 0, 0, 1}, {"Small", "%ix%i", 512, 480, 2},   {"Normal", "%ix%i", 1024, 768, 3},
    {"Large", "%ix%i", 1600, 1200, 4},     {"Very large", "%ix%i", 3360, 2400, 5}, {"Custom size", nullptr, 0, 0, 200},
};

const std::vector<CImageSizeVariant> CWalkman::choiceVariants_pano = {
    {"Small", "%ix%i", 256, 256, 1},        {"Normal", "%ix%i", 512, 512, 2},        {"Large", "%ix%i", 1024, 1024, 3},
    {"Very large", "%ix%i", 2048, 2048, 4}, {"Extra large", "%ix%i", 4096, 4096, 5}, {"Custom size", nullptr, 0, 0, 200},
};

} // namespace zelkcore
