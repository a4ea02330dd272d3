#include "Core/Model/Structure/CSpatialStructure.h"

#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CMeasurementLimit.h"

#include <algorithm>

namespace zelkcore {

namespace {

// Bindings are compared by identifier, so that a copy of the product counts as the product.
bool isBoundTo(const CMeasurementLimit* limit, const CProduct& product) {
    const CProduct* bound = limit ? limit->getProduct().get() : nullptr;
    return bound && ZelkCompareGuids(bound->getGUID(), product.getGUID()) == 0;
}

// The dimensions of the list. Pictures and texts sort before dimensions and cameras after them,
// so the whole list is scanned.
std::vector<CObjPointer<CMeasurement>> measurementsOf(const CSpatialStructure::Products& auxiliaries) {
    std::vector<CObjPointer<CMeasurement>> measurements;
    for (const auto& product : auxiliaries)
        if (auto* measurement = dynamic_cast<CMeasurement*>(product.get()))
            measurements.emplace_back(measurement);
    return measurements;
}

// The first two ends of a dimension with at least two.
bool firstTwoEnds(CMeasurement& measurement, CMeasurementLimit*& first, CMeasurementLimit*& second) {
    if (measurement.getMeasurementLimits().size() < 2)
        return false;
    first = measurement.getLimit(0);
    second = measurement.getLimit(1);
    return first && second;
}

} // namespace

void CSpatialStructure::addMeasurement(CMeasurement* measurement) { addAuxiliaryProduct(measurement); }

int CSpatialStructure::removeMeasurement(CMeasurement* measurement) { return removeAuxiliaryProduct(measurement); }

bool CSpatialStructure::hasMeasurementWithPoints(const CMeasurement* measurement) const {
    if (!measurement)
        return false;
    for (const auto& other : measurementsOf(m_auxiliaryProducts))
        if (other.get() != measurement && other->hasSameBinding(measurement))
            return true;
    return false;
}

void CSpatialStructure::reconnectBoundMeasurements(const CObjPointer<CProduct>& product) {
    if (!product)
        return;
    // The product is still listed while it is being removed; a dimension must not bind to it again.
    // The list is made once a dimension bound to it is found: removing many products of a big
    // storey one by one, as giving up a read home does, would copy it for each of them.
    Products candidates;
    bool listed = false;
    for (const auto& measurement : measurementsOf(m_auxiliaryProducts)) {
        CMeasurementLimit *first = nullptr, *second = nullptr;
        if (!firstTwoEnds(*measurement, first, second))
            continue;
        if (!isBoundTo(first, *product) && !isBoundTo(second, *product))
            continue;
        if (!listed) {
            candidates.reserve(m_products.size());
            for (const auto& candidate : m_products)
                if (candidate && candidate != product)
                    candidates.push_back(candidate);
            listed = true;
        }
        const Ogre::Vector3 points[2] = {first->getProjectedGlobalPoint(measurement.get(), true),
                                         second->getProjectedGlobalPoint(measurement.get(), true)};
        CMeasurementLimit limits[2];
        measurement->getBestMeasureFor2Points(candidates, limits, points, 0.01f);
        first->setProductBinding(limits[0]);
        second->setProductBinding(limits[1]);
        measurement->invalidate2DBoundBox();
    }
}

void CSpatialStructure::updateBoundMeasurementsPointIndexes(const CObjPointer<CProduct>& product) {
    if (!product)
        return;
    for (const auto& measurement : measurementsOf(m_auxiliaryProducts)) {
        CMeasurementLimit *first = nullptr, *second = nullptr;
        if (!firstTwoEnds(*measurement, first, second))
            continue;
        for (CMeasurementLimit* limit : {first, second})
            if (isBoundTo(limit, *product))
                limit->updateSpatialPointIndex(measurement.get(), 0.01f);
    }
}

} // namespace zelkcore
