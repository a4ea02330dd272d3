// The fixed profiles of base and crown mouldings.
#include "Core/Walls/CMoulding.h"

namespace zelkcore {

const CMouldingDef CMoulding::m_saBaseDefs[kMouldingProfilesPerRole] = {
    {"Base 2x5 1", 0, 3},     {"Base 2x5 2", 4, 8},     {"Base 2x5 3", 9, 13},    {"Base 2x5 4", 14, 17},
    {"Trim 0.5x3 1", 18, 21}, {"Trim 0.5x3 2", 22, 25}, {"Trim 0.5x3 3", 26, 28},
};

const CMouldingDef CMoulding::m_saCrownDefs[kMouldingProfilesPerRole] = {
    {"Crown 3.5x3.5 1", 0, 1},   {"Crown 3.5x3.5 2", 2, 7},   {"Crown 3.5x3.5 3", 8, 13},  {"Crown 3.5x3.5 4", 14, 21},
    {"Crown 3.5x3.5 5", 22, 25}, {"Crown 3.5x3.5 6", 26, 29}, {"Crown 3.5x3.5 7", 30, 32},
};

// Base profiles run from the floor edge out at the front up to the wall face at the top.
const CXPoint CMoulding::m_saBaseMouldingContours[kMouldingContourCapacity] = {
    {2.0f, 0.0f},  {1.25f, 1.0f},  {0.75f, 4.5f}, {0.0f, 5.0f},                // Base 2x5 1
    {2.0f, 0.0f},  {1.75f, 1.0f},  {1.25f, 2.0f}, {0.75f, 4.5f}, {0.0f, 5.0f}, // Base 2x5 2
    {2.0f, 0.0f},  {1.75f, 0.5f},  {1.0f, 1.0f},  {0.5f, 4.75f}, {0.0f, 5.0f}, // Base 2x5 3
    {2.0f, 0.0f},  {2.0f, 2.0f},   {0.5f, 5.0f},  {0.0f, 5.0f},                // Base 2x5 4
    {1.27f, 0.0f}, {1.27f, 4.5f},  {0.5f, 7.62f}, {0.0f, 7.62f},               // Trim 0.5x3 1
    {1.27f, 0.0f}, {1.27f, 6.62f}, {0.5f, 7.62f}, {0.0f, 7.62f},               // Trim 0.5x3 2
    {1.27f, 0.0f}, {1.27f, 7.62f}, {0.0f, 7.62f},                              // Trim 0.5x3 3
};

// Crown profiles run from the wall face at the bottom out to the ceiling edge at the top.
const CXPoint CMoulding::m_saCrownMouldingContours[kMouldingContourCapacity] = {
    {0.0f, 0.0f}, {3.5f, 3.5f},                                                                // 1
    {0.0f, 0.0f}, {0.5f, 0.5f},  {1.0f, 1.5f},   {2.0f, 2.5f},   {3.0f, 3.0f},   {3.5f, 3.5f}, // 2
    {0.0f, 0.0f}, {0.25f, 0.5f}, {0.75f, 1.75f}, {1.75f, 2.75f}, {3.0f, 3.25f},  {3.5f, 3.5f}, // 3
    {0.0f, 0.0f}, {0.5f, 0.5f},  {0.5f, 1.5f},   {0.75f, 2.25f}, {1.25f, 2.75f}, {2.0f, 3.0f},
    {3.0f, 3.0f}, {3.5f, 3.5f},                                // 4
    {0.0f, 0.0f}, {1.0f, 0.0f},  {3.5f, 2.5f},   {3.5f, 3.5f}, // 5
    {0.0f, 0.0f}, {2.5f, 0.0f},  {3.5f, 1.0f},   {3.5f, 3.5f}, // 6
    {0.0f, 0.0f}, {3.5f, 0.0f},  {3.5f, 3.5f},                 // 7
};

} // namespace zelkcore
