#pragma once

#include "Core/Model/Products/CObjPointer.h"

#include <memory>

namespace zelkcore {
class CProject;
class CView3DResourcer;
class CXData;
} // namespace zelkcore

namespace quillo {

// The private project of a library preview: made without an interface controller and without sky
// or terrain, lit, and filled from product documents. The preview popover and the preview editing
// window share it; the preview widget that shows the project destroys it.
class ILibraryPreviewProject {
public:
    ILibraryPreviewProject() = delete;

    // A new private project with its lights set up (`specular` highlights or none) and one storey.
    static zelkcore::CObjPointer<zelkcore::CProject> create(bool specular);
    // Replaces the products of the project's current storey by those of the product document and
    // frames them in `controller` (may be null) from the front, above and to the side; false,
    // leaving the project as it was, when the document cannot be read or holds no product.
    static bool insertProductsData(zelkcore::CProject* project, zelkcore::CView3DResourcer* controller,
                                   const std::shared_ptr<zelkcore::CXData>& data);
    // Empties the project's current storey and frames nothing.
    static void clear(zelkcore::CProject* project, zelkcore::CView3DResourcer* controller);
};

} // namespace quillo
