#pragma once

#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Products/EClassIdentification.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zelkcore {

class CProduct;
class CRootSerializer;
class CXData;

// Product documents, as the clipboard, drag and drop and the library carry products, and the
// helpers that look into documents without building a project.
//
// A product document is the XML text of a zipped-form writer whose root holds one list,
// "products", of the products' records; it holds no project and no interface settings.
class CRootSerializerClients {
public:
    CRootSerializerClients() = delete;

    // The product document of the products; null for an empty list. Predefined cameras are never
    // part of one.
    static std::shared_ptr<CXData> documentDataForProducts(const std::vector<CObjPointer<CProduct>>& products);

    // Whether the document holds something to show in 3D: any product but annotations, cameras,
    // camera paths and terrain.
    static bool canMake3DPreview(const std::shared_ptr<CXData>& data);
    // The elevation-view paste kinds the documents offer, in the order common, sliced, permanent.
    static std::vector<std::string> getElevationViewProductSubTypes(
        const std::vector<std::shared_ptr<CXData>>& documents);
    static std::vector<std::string> getElevationViewProductSubTypes(const std::shared_ptr<CXData>& data);
    // The candidates that may replace the single product of the document: same class, or a group
    // for a furniture and the other way round. Empty unless the document holds exactly one product.
    static void getSubstitutableProds(const std::shared_ptr<CXData>& data,
                                      const std::vector<CObjPointer<CProduct>>& candidates,
                                      std::vector<CObjPointer<CProduct>>& result);
    // The custom name of the first product; empty when there is none.
    static std::string getFirstProductName(const std::shared_ptr<CXData>& data);
    // The image and mesh names of the representations of the document's furniture, columns,
    // doors, windows, stairs and pictures, nested products included; with `onlyUnflagged` images
    // whose item flags have bit 1 are left out.
    static void getRepresentationName(const std::shared_ptr<CXData>& data, std::vector<std::string>* images,
                                      bool onlyUnflagged, std::vector<std::string>* meshes);
    static void getRepresentationName(CRootSerializer& reader, std::vector<std::string>* images, bool onlyUnflagged,
                                      std::vector<std::string>* meshes);
    // Every material name of the document's products, nested products, fillings and mouldings.
    static void fetchMaterialsIds(CRootSerializer& reader, std::set<std::string>& ids);

    // The version and generator of a document file or folder, read from the start of its
    // "project.xml" without reading the rest; false when it has none or the start is no document.
    static bool peekDocument(const std::string& path, uint32_t& version, std::string& generator);
    // The same for document text in memory.
    static bool peekDocumentData(const std::shared_ptr<CXData>& data, uint32_t& version, std::string& generator);

    // The id of the loaded material a stored name means, the reflection suffix kept; true when
    // found. A name that is not loaded is logged and kept as it is, so that saving the document
    // again does not lose it.
    static bool convertMatNameToMatId(const std::string& name, std::string& id);
};

} // namespace zelkcore
