#pragma once

#include "Core/Import/CBaseImporter.h"

#include <string>

namespace zelkcore {

// Imports one picture file as a product: a 3D image standing in the model, or a plan picture
// lying on the plan. Pictures over the picture limits are refused before they are decoded.
class CImageImporter : public CBaseImporter {
public:
    CImageImporter(std::string path, bool as3D) : m_as3D(as3D), m_path(std::move(path)) {}
    ~CImageImporter() override = default;

    int getImporterType() const override { return 4; }
    // The new product, not inserted, or null: no structure, a picture that cannot be imported,
    // or a cancel by the progress callback. The extras stay untouched.
    CObjPointer<CProduct> importNative(CSpatialStructure* structure, CBaseImporterExtras& extras) override;

    bool isAs3D() const { return m_as3D; }
    const std::string& path() const { return m_path; }

private:
    bool m_as3D = true;
    std::string m_path;
};

} // namespace zelkcore
