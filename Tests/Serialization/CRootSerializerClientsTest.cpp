/*
 * Turns products into a document and asks questions of documents without building their products.
 * documentOf and dataOf put small XML texts into CXData, and the static helpers of
 * CRootSerializerClients are called on that data; textOf goes the other way, to look at what was
 * written. The last test peeks at version and generator, first in texts held in memory, then in
 * files that a document writer has saved to a temporary folder.
 */
#include "Core/Serialization/CRootSerializerClients.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace zelkcore;
using quillotest::TemporaryFolder;

std::shared_ptr<CXData> dataOf(const std::string& text) {
    return CXData::dataWithBytes(text.data(), text.size());
}

// Null data becomes an empty text, so a test that gets no document fails on its expectations and
// does not read through a null pointer.
std::string textOf(const std::shared_ptr<CXData>& data) {
    return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string();
}

// A product document of the given classes, as another writer may have made it.
std::shared_ptr<CXData> documentOf(const std::vector<std::pair<std::string, std::string>>& items) {
    // The list gives its length in count and names its children by index: two items become
    // count="2" with the elements _0 and _1.
    std::string text = "<?xml version=\"1.0\"?>\n<Document serializeVersion=\"280\" generator=\"t\"><products count=\"" +
                       std::to_string(items.size()) + "\">";
    // Class and custom name go in unescaped, so items must not hold quotes, ampersands or angle
    // brackets.
    for (size_t i = 0; i < items.size(); ++i)
        text += "<_" + std::to_string(i) + " class=\"" + items[i].first + "\" customName=\"" + items[i].second + "\"/>";
    return dataOf(text + "</products></Document>");
}

TEST(ProductDocuments, areThePlainXmlTextOfTheProductsList) {
    std::vector<CObjPointer<CProduct>> products;
    products.emplace_back(new CText(nullptr, true));
    products.emplace_back(new CLayoutGuide(nullptr, true));
    products.emplace_back(new CCamera(nullptr, CCamera::ECDT_North, true));
    const std::string text = textOf(CRootSerializerClients::documentDataForProducts(products));
    // A search backwards from position 0 can match only at position 0, so this asks whether the
    // text starts with the XML declaration.
    EXPECT_EQ(text.rfind("<?xml", 0), 0u);
    EXPECT_NE(text.find("<Document serializeVersion=\"280\""), std::string::npos);
    // Three products went in but the count is 2: the camera is left out, and the count tells what
    // was written.
    EXPECT_NE(text.find("<products count=\"2\""), std::string::npos) << text;
    EXPECT_NE(text.find("class=\"Text\""), std::string::npos);
    EXPECT_NE(text.find("class=\"LayoutGuide\""), std::string::npos);
    EXPECT_EQ(text.find("class=\"Camera\""), std::string::npos);
    // The product list hangs directly under the root, with no project around it.
    EXPECT_EQ(text.find("<Project"), std::string::npos);
    // An empty list gives a null pointer, not a document with count 0, so callers have to check
    // the result.
    EXPECT_EQ(CRootSerializerClients::documentDataForProducts({}), nullptr);
}

TEST(ProductDocuments, tellWhatTheyHoldWithoutBuildingProducts) {
    const auto texts = documentOf({{"Text", "first"}, {"Text", ""}});
    EXPECT_FALSE(CRootSerializerClients::canMake3DPreview(texts));
    // One piece of furniture among the products is enough, while texts alone give no 3D preview.
    EXPECT_TRUE(CRootSerializerClients::canMake3DPreview(documentOf({{"Text", ""}, {"Furniture", ""}})));
    EXPECT_EQ(CRootSerializerClients::getFirstProductName(texts), "first");
    EXPECT_EQ(CRootSerializerClients::getElevationViewProductSubTypes(documentOf({{"Text", ""}})),
              (std::vector<std::string>{"com.vantrelsoft.quillo.EVCommon", "com.vantrelsoft.quillo.EVSliced",
                                        "com.vantrelsoft.quillo.EVPermanentSliced"}));
    // The answer depends on the class: a text gives three subtypes, an opening only the common
    // one, a window none.
    EXPECT_EQ(CRootSerializerClients::getElevationViewProductSubTypes(documentOf({{"Window", ""}})),
              std::vector<std::string>{});
    EXPECT_EQ(CRootSerializerClients::getElevationViewProductSubTypes(documentOf({{"Opening", ""}})),
              std::vector<std::string>{"com.vantrelsoft.quillo.EVCommon"});

    std::vector<CObjPointer<CProduct>> candidates{CObjPointer<CProduct>(new CText(nullptr, true)),
                                                  CObjPointer<CProduct>(new CLayoutGuide(nullptr, true))};
    std::vector<CObjPointer<CProduct>> result;
    CRootSerializerClients::getSubstitutableProds(documentOf({{"Text", ""}}), candidates, result);
    ASSERT_EQ(result.size(), 1u);
    // The pointers are compared: the result refers to the candidate itself, not to a copy of it.
    EXPECT_EQ(result[0].get(), candidates[0].get());
    // The result still holds the match of the call before. It has to end up empty, as a document
    // with two products gets no substitutes here.
    CRootSerializerClients::getSubstitutableProds(texts, candidates, result);
    EXPECT_TRUE(result.empty());

    // The last text claims 9999999 products and holds none; it has to be answered from the
    // elements present, like an empty list.
    for (const std::string bad : {"", "not xml", "<Document serializeVersion=\"280\"><products count=\"9999999\"/></Document>"}) {
        EXPECT_FALSE(CRootSerializerClients::canMake3DPreview(dataOf(bad)));
        EXPECT_EQ(CRootSerializerClients::getFirstProductName(dataOf(bad)), "");
    }
}

TEST(ProductDocuments, representationAndMaterialNamesAreGatheredFromNestedProducts) {
    const auto data = dataOf(
        "<Document serializeVersion=\"280\"><products count=\"2\">"
        "<_0 class=\"Group\"><products count=\"1\"><_0 class=\"Furniture\"><materials count=\"1\" _0=\"wood\"/>"
        "<representations count=\"1\"><_0><items count=\"3\"><_0 itemType=\"2\" mesh3Dname=\"chair.mesh\"/>"
        "<_1 itemType=\"3\" image2Dname=\"chair.png\"/><_2 itemType=\"5\" flags=\"1\" image2Dname=\"auto.svg\"/>"
        "</items></_0></representations></_0></products></_0>"
        "<_1 class=\"Text\"><materials count=\"1\" _0=\"paper\"/></_1></products></Document>");
    std::vector<std::string> images, meshes;
    // With true, auto.svg is left out, the item that carries flags="1". The chair is found
    // although it lies inside a group.
    CRootSerializerClients::getRepresentationName(data, &images, true, &meshes);
    EXPECT_EQ(images, std::vector<std::string>{"chair.png"});
    EXPECT_EQ(meshes, std::vector<std::string>{"chair.mesh"});
    // The images still hold chair.png from the first call, yet it appears once, and auto.svg now
    // stands before it. The mesh list is optional and may be null.
    CRootSerializerClients::getRepresentationName(data, &images, false, nullptr);
    EXPECT_EQ(images, (std::vector<std::string>{"auto.svg", "chair.png"}));
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(data, CRootSerializer::SM_Reader);
    std::set<std::string> ids;
    // This helper takes an open reader, not the data. Wood comes from the furniture inside the
    // group, paper from the text beside it.
    CRootSerializerClients::fetchMaterialsIds(*reader, ids);
    EXPECT_EQ(ids, (std::set<std::string>{"paper", "wood"}));
}

TEST(DocumentPeeking, readsTheVersionAndGeneratorFromTheStartAlone) {
    uint32_t version = 0;
    std::string generator;
    // Everything after the root's start tag is damaged: a peek does not read it.
    EXPECT_TRUE(CRootSerializerClients::peekDocumentData(
        dataOf("<?xml version=\"1.0\"?>\n<!-- saved -->\n<Document serializeVersion=\"281\" generator=\"Q &amp; &gt; (Linux)\">"
               "<Project <<< broken"),
        version, generator));
    EXPECT_EQ(version, 281u);
    // Entities are decoded: the attribute holds &amp; and &gt;, the result & and >.
    EXPECT_EQ(generator, "Q & > (Linux)");
    EXPECT_TRUE(CRootSerializerClients::peekDocumentData(dataOf("<Document/>"), version, generator));
    // A root without the version attribute counts as version 100 and is still a success.
    EXPECT_EQ(version, 100u);
    // Refused are an empty text, another root element, a start tag that is never closed, and text
    // that is no XML.
    for (const char* bad : {"", "<Other serializeVersion=\"280\"/>", "<Document serializeVersion=\"280\"", "plain"})
        EXPECT_FALSE(CRootSerializerClients::peekDocumentData(dataOf(bad), version, generator)) << bad;

    TemporaryFolder folder;
    for (const auto format : {CRootSerializer::SF_Zipped, CRootSerializer::SF_Package}) {
        const std::string path = (folder.path() / (format == CRootSerializer::SF_Zipped ? "a.qlzd" : "a.qllo")).string();
        CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(format, 0);
        writer->beginGroup(key_Project, 0);
        // The long value makes the document far larger than its root's start tag, the part that a
        // peek needs.
        writer->storeValue(key_copyright, std::string(100000, 'x'));
        writer->endGroup(key_Project);
        ASSERT_TRUE(writer->writeDocumentToUrl(path));
        // Cleared in each round, so that the 280 of the zipped file cannot pass for the result of
        // the package.
        version = 0;
        EXPECT_TRUE(CRootSerializerClients::peekDocument(path, version, generator)) << path;
        EXPECT_EQ(version, 280u);
        EXPECT_FALSE(generator.empty());
    }
    EXPECT_FALSE(CRootSerializerClients::peekDocument((folder.path() / "none").string(), version, generator));
}

} // namespace
