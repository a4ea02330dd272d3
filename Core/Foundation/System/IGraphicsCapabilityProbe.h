#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zelkcore {

// What the graphics system can do, as found once at start-up.
struct CXGraphicsCapabilities {
    // The accelerated renderer with the most video memory times samples; 0 when none was found.
    int64_t videoMemoryMB = 0;
    int64_t maxSamples = 0;
    std::string vendor;
    std::string renderer;
    // Each 0 when the driver did not tell.
    int maxTextureSize = 0;
    int maxRenderbufferSize = 0;
    int maxCubeMapSize = 0;
    bool highResolutionScreen = false;
    // The driver says it rasterizes on the processor.
    bool softwareRenderer = false;
};

// Asks the graphics system for its capabilities without disturbing the caller's render context.
class IGraphicsCapabilityProbe {
public:
    virtual ~IGraphicsCapabilityProbe() = default;
    // False when there is no display or no usable renderer; the capabilities keep what they had.
    virtual bool probe(CXGraphicsCapabilities& capabilities) = 0;

    // The probe of this platform.
    static std::unique_ptr<IGraphicsCapabilityProbe> createDefault();
    // Whether the platform's display can be reached at all, without making a GL context.
    static bool isDisplayReachable();
};

} // namespace zelkcore
