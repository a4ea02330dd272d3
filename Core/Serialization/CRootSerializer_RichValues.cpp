// Rich texts and Bezier paths travel as their own text forms (RTF and the path text). Neither class
// exists in the core yet, so these values answer false on reading and store nothing.

#include "Core/Serialization/CRootSerializer.h"

namespace zelkcore {

bool CRootSerializer::loadValue(const char*, std::shared_ptr<CXText>&) const {
    return false;
}

void CRootSerializer::storeValue(const char*, const std::shared_ptr<CXText>&) {}

bool CRootSerializer::loadValue(const char*, std::shared_ptr<CXBezierPath>&) const {
    return false;
}

void CRootSerializer::storeValue(const char*, const std::shared_ptr<CXBezierPath>&) {}

} // namespace zelkcore
