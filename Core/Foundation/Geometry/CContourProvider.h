#pragma once

#include <cstdint>

namespace zelkcore {

class CPolyContour;

// Mixin of the elements that compute their plan contour on demand: the contour is built once by
// getContourImpl and kept until the element's geometry changes and invalidateContour drops it.
class CContourProvider {
public:
    CContourProvider() = default;
    // A copy starts without a contour of its own and builds it when first asked.
    CContourProvider(const CContourProvider&) {}
    CContourProvider& operator=(const CContourProvider&);
    virtual ~CContourProvider();

    // A new contour in the plan coordinates of the element's parent, owned by the caller; null when
    // the element has none.
    virtual CPolyContour* getContourImpl() const = 0;

    // The cached contour, built first when there is none; null when the element yields none.
    const CPolyContour* getContour() const;
    // Whether the contour is built and kept; asking for it may take long while it is not.
    bool hasCachedContour() const { return m_pContour != nullptr; }
    // Names the kept contour: every build gets a number no build before it had, so a reader that
    // remembers it knows whether the contour it used is still the one kept; 0 while none is kept.
    std::uint64_t getContourGeneration() const { return m_contourGeneration; }
    void invalidateContour();
    // The contour's area as its plain triangulation covers it; 0 without a contour.
    double getContourTriangulatedArea() const;

private:
    mutable CPolyContour* m_pContour = nullptr;
    mutable std::uint64_t m_contourGeneration = 0;
};

} // namespace zelkcore
