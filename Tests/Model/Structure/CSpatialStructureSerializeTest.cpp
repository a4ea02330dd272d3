/*
 * Writes a site to document text, reads the text into a second project and checks what the second
 * project then holds. The same serialize() call on the site does both jobs, depending on whether
 * it gets a writer or a reader. Some tests start from a furnished project and compare texts or
 * follow links between products; others feed in hand-made documents with damaged lists, older
 * version numbers, endless nesting or looping links. Those go through one template around a single
 * storey, so a test supplies just the product items, their claimed count and the version. Each
 * reading goes into a freshly made project, so nothing carries over from one case to the next.
 */
#include "Core/Model/Structure/CSpatialStructure.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Geometry/CXSize.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Annotations/CCompass.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Annotations/CSprite.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"
#include "Core/View3D/CLight.h"
#include "Tests/Model/Structure/StructureFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace zelkcore;
using quillotest::ProjectWithBuilding;

// Null data gives an empty string. The length is passed along with the bytes, so the text needs no
// terminating zero.
std::string textOf(const std::shared_ptr<CXData>& data) {
    return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string();
}

// The document "project.xml" would hold for the site alone.
std::string siteXml(CSite& site, uint32_t mode = 0) {
    CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, mode);
    site.serialize(*writer);
    return textOf(writer->writeDocumentToData());
}

// A mode passed in replaces the default instead of adding to it, so a caller that wants a further
// bit must put SM_Reader in as well.
CObjPointer<CRootSerializer> readerOf(const std::string& xml, uint32_t mode = CRootSerializer::SM_Reader) {
    return CRootSerializer::createDocumentReader(CXData::dataWithBytes(xml.data(), xml.size()), mode);
}

// Reads the document into the site of a new project.
void readInto(CSite& site, const std::string& xml, uint32_t mode = CRootSerializer::SM_Reader) {
    CObjPointer<CRootSerializer> reader = readerOf(xml, mode);
    // A fatal assertion can stand only in a function that returns void, and it leaves just this
    // helper: after a failure here the calling test runs on with a site that was never read.
    ASSERT_TRUE(reader);
    site.serialize(*reader);
}

// The parent may be a storey or a group. Name and position are set before addProduct, so the
// product enters the parent's list with its final values, and the returned pointer lets the caller
// glue or compare it later.
CObjPointer<CFurniture> addFurniture(CSpatialStructure* parent, const std::string& name, float x) {
    CObjPointer<CFurniture> furniture(new CFurniture(parent, true));
    furniture->setCustomName(name);
    furniture->moveTo(Ogre::Vector3(x, 1.0f, 0.0f), false);
    parent->addProduct(furniture.get());
    return furniture;
}

// Searches depth first, products before auxiliary products, and gives null when nothing matches.
// The structure is const but the product found is not, so tests can also call its non-const
// methods.
template <class T> T* findByName(const CSpatialStructure* structure, const std::string& name) {
    for (const auto& list : {&structure->getProducts(), &structure->getAuxiliaryProducts()}) {
        for (const CObjPointer<CProduct>& product : *list) {
            if (!product)
                continue;
            // The first product with this name settles the search of this structure whatever its
            // type: if it is no T, the cast gives null and later entries are not looked at. Names
            // used with this helper therefore have to be unique.
            if (product->getCustomName() == name)
                return dynamic_cast<T*>(product.get());
            // The kind check is what permits the unchecked cast below. A structure's own name has
            // been compared by now, so only its contents are left to search.
            if (product->isKindOf(ECI_SpatialStructure))
                if (T* found = findByName<T>(static_cast<CSpatialStructure*>(product.get()), name))
                    return found;
        }
    }
    return nullptr;
}

// A storey with furniture (materials, a light, plan and model items), a group whose member is
// glued to a product outside it and the other way round, annotations, a dimension bound to a
// product, and a camera path on the site.
struct FurnishedProject : ProjectWithBuilding {
    FurnishedProject() {
        CBuildingStorey* storey = building->findStorey(0);
        chair = addFurniture(storey, "chair", 1.0f);
        chair->addMaterialName("Wood");
        chair->addMaterialName("Fabric");
        // Index 1 is the second material, Fabric. The five values all differ, so a reader that
        // swapped two of them would be noticed.
        chair->setMaterialTransform(1, CTextureTransform{0.5f, 0.25f, 0.1f, 0.2f, 0.3f});
        // Made by hand: the owner makes no lights of its own while no engine runs.
        auto* light = new CLight;
        light->setBillboardSize(CXSize{0.2f, 0.2f});
        chair->addLight(light);
        light->setPosition(Ogre::Vector3(0.1f, 0.2f, 1.5f));
        light->setType(CLight::ELT_Spot);
        light->setDiffuseColour(CXColor(1.0f, 0.5f, 0.25f, 1.0f));
        light->setName("reading lamp");
        CRepresentation* plan = chair->createRepresentation(PLAN_VIEW, 0.02f);
        // Has to come before the lines below, which write through getDrawingInfo(0) without a
        // check.
        plan->addDrawingInfo();
        plan->getDrawingInfo(0)->m_flags = CDrawingInfo::kStroke | CDrawingInfo::kFill | CDrawingInfo::kHatch;
        plan->getDrawingInfo(0)->m_hatchPattern = "BRICK";
        CRepresentItem* outline = plan->createNewItem(ERIT_BezierPath, 0);
        auto shape = std::make_shared<CXBezierPath>();
        // Origin -0.5 and size 1 on both axes: a unit square from -0.5 to 0.5, centred on the
        // product's origin.
        shape->appendBezierPathWithRect(CXRect{{-0.5f, -0.5f}, {1.0f, 1.0f}});
        outline->set2DShape(shape);
        CRepresentItem* mesh = chair->createRepresentation(MODEL_VIEW, 1.0f)->createNewItem(ERIT_Mesh3D, 0);
        mesh->setName("chair.mesh");

        group = CObjPointer<CGroup>(new CGroup(storey, true));
        group->setCustomName("group");
        storey->addProduct(group.get());
        lamp = addFurniture(group.get(), "lamp", 2.0f);
        table = addFurniture(storey, "table", 3.0f);
        // Inside to outside and outside to inside.
        EXPECT_TRUE(lamp->glueObjectToElement(table.get(), EGBT_Top));
        // With the link above this makes the chain chair to lamp to table. It has no loop, so
        // reading must bring back both links.
        EXPECT_TRUE(chair->glueObjectToElement(lamp.get(), EGBT_Bottom));

        CObjPointer<CText> text = CText::createEmptyText(storey, CXPoint{1.0f, 2.0f}, 0.01f);
        text->setCustomName("note");
        storey->addProduct(text.get());
        CObjPointer<CMeasurement> dimension =
            CMeasurement::createEmptyMeasurement(storey, Ogre::Vector3(0.0f, 0.0f, 0.0f), 0.01f, PLAN_VIEW);
        dimension->setCustomName("dimension");
        // One limit is bound to a product and the other is a bare point, so both kinds pass
        // through the document. The 2 is the binding index that the link test expects back.
        dimension->getLimit(0)->setProductBinding(table.get(), 2);
        dimension->getLimit(1)->setPoint(Ogre::Vector3(4.0f, 0.0f, 0.0f));
        storey->addProduct(dimension.get());

        CObjPointer<CLayoutGuide> guide = CLayoutGuide::createLayoutGuide(storey, CXPoint{2.0f, 0.0f}, ELGT_Vertical);
        storey->addProduct(guide.get());
        CObjPointer<CSprite> sprite(new CSprite(storey, true));
        sprite->setCustomName("figure");
        sprite->addMaterialName("figure.png");
        // From here to the end of the constructor this name means the light and hides the
        // furniture member of the same name.
        auto* lamp = new CLight;
        lamp->setLuminosity(3.0f);
        sprite->addLight(lamp);
        // As the sprite's own factory leaves it: with its plan symbol.
        sprite->updateRepresentation(PLAN_VIEW);
        storey->addProduct(sprite.get());

        CSite* site = project->getSite();
        CObjPointer<CMovieTrack> track = CMovieTrack::createMovieTrack(site, Ogre::Vector3(1.0f, 1.0f, 1.6f), 0.0f);
        track->setCustomName("walk");
        // Each node goes in after the last one so far. With the node the track already has, that
        // makes the three nodes the round trip counts.
        track->addNodeAfter(0);
        track->addNodeAfter(1);
        site->addProduct(track.get());
    }

    // Kept so that tests can compare against the originals, such as the table's GUID, without
    // searching the project.
    CObjPointer<CFurniture> chair, lamp, table;
    CObjPointer<CGroup> group;
};

// Writing, reading and writing again must give the same text, which covers each written value
// without naming it. A value that never reached the document would leave both texts equal, so the
// checks after the comparison look at the objects themselves.
TEST(ProductRecords, aProjectWithEveryProductClassReadsBackToTheSameDocument) {
    FurnishedProject first;
    const std::string xml = siteXml(*first.project->getSite());
    ASSERT_NE(xml.find("class=\"Furniture\""), std::string::npos);
    // The closing quote in the search text matters: without it BuildingSlab would already satisfy
    // the search for Building.
    for (const char* name : {"MovieTrack", "Sprite", "LayoutGuide", "Text", "Measurement", "Group", "Compass",
                             "BuildingSlab", "BuildingStorey", "Building"})
        EXPECT_NE(xml.find(std::string("class=\"") + name + "\""), std::string::npos) << name;

    ProjectWithBuilding second;
    readInto(*second.project->getSite(), xml);
    EXPECT_EQ(siteXml(*second.project->getSite()), xml);

    const CSite* site = second.project->getSite();
    const auto* chair = findByName<CFurniture>(site, "chair");
    ASSERT_TRUE(chair);
    EXPECT_EQ(chair->getMaterialNameAt(1), "Fabric");
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // macro arguments.
    EXPECT_EQ(chair->getMaterialTransform(1), (CTextureTransform{0.5f, 0.25f, 0.1f, 0.2f, 0.3f}));
    ASSERT_EQ(chair->getLightsCount(), 1u);
    EXPECT_EQ(chair->getLightAt(0)->getName(), "reading lamp");
    EXPECT_EQ(chair->getLightAt(0)->getType(), CLight::ELT_Spot);
    const CRepresentation* plan = chair->getRepresentations().getFirstRepresentation(PLAN_VIEW);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->getDrawingInfo(0)->m_hatchPattern, "BRICK");
    const auto* track = findByName<CMovieTrack>(site, "walk");
    ASSERT_TRUE(track);
    EXPECT_EQ(track->getNodesCount(), 3);
}

// Runs the same document through both reading modes. In the second one the products get new GUIDs
// while the links in the text still name the old ones, so a link must be matched by the GUID in
// the document and end at the newly made object.
TEST(ProductRecords, gluedProductsInsideAndOutsideAGroupAndBoundDimensionsResolve) {
    FurnishedProject first;
    const std::string xml = siteXml(*first.project->getSite());
    // The group comes before the table it holds a link to.
    ASSERT_LT(xml.find("customName=\"lamp\""), xml.find("customName=\"table\""));
    // Both entries are cast so that the braced list has a single element type, which the loop
    // needs.
    for (uint32_t mode : {uint32_t(CRootSerializer::SM_Reader),
                          uint32_t(CRootSerializer::SM_Reader | CRootSerializer::SM_NewGuidsOnReading)}) {
        SCOPED_TRACE(mode);
        ProjectWithBuilding second;
        readInto(*second.project->getSite(), xml, mode);
        const CSite* site = second.project->getSite();
        auto* chair = findByName<CFurniture>(site, "chair");
        auto* lamp = findByName<CFurniture>(site, "lamp");
        auto* table = findByName<CFurniture>(site, "table");
        auto* dimension = findByName<CMeasurement>(site, "dimension");
        ASSERT_TRUE(chair && lamp && table && dimension);
        // The group's own pass came before the table was read: the link waited for the site's.
        ASSERT_EQ(lamp->getGluedProducts().size(), 1u);
        EXPECT_EQ(lamp->getGluedProducts()[0].get(), table);
        ASSERT_EQ(chair->getGluedProducts().size(), 1u);
        EXPECT_EQ(chair->getGluedProducts()[0].get(), lamp);
        EXPECT_EQ(dimension->getLimit(0)->getProduct().get(), table);
        EXPECT_EQ(dimension->getLimit(0)->getBindingIndex(), 2);
        EXPECT_FALSE(dimension->getLimit(1)->isBound());
        // The comparison yields 0 for equal GUIDs. In plain reader mode both sides are true, as
        // the table keeps its GUID; with new GUIDs both are false.
        EXPECT_EQ(ZelkCompareGuids(table->getGUID(), first.table->getGUID()) == 0,
                  !(mode & CRootSerializer::SM_NewGuidsOnReading));
    }
}

// Checks order as well as number: the link glued as number i must come back at index i, from item0
// to item39. If the list moves its storage while it grows, a pointer kept to an earlier slot would
// no longer hold, and with 40 links such an error has room to show.
TEST(ProductRecords, manyGluedProductsKeepTheirSlotsWhileTheListGrows) {
    ProjectWithBuilding first;
    CBuildingStorey* storey = first.building->findStorey(0);
    CObjPointer<CFurniture> shelf = addFurniture(storey, "shelf", 0.0f);
    for (int i = 0; i < 40; ++i)
        shelf->glueObjectToElement(addFurniture(storey, "item" + std::to_string(i), float(i)).get(), EGBT_Bottom);
    const std::string xml = siteXml(*first.project->getSite());

    ProjectWithBuilding second;
    readInto(*second.project->getSite(), xml);
    const auto* read = findByName<CFurniture>(second.project->getSite(), "shelf");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->getGluedProducts().size(), 40u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(read->getGluedProducts()[i]->getCustomName(), "item" + std::to_string(i));
}

TEST(ProductRecords, aGluedProductMissingFromTheDocumentIsDroppedAtTheEnd) {
    FurnishedProject first;
    std::string xml = siteXml(*first.project->getSite());
    // The table disappears from the document; the lamp's link to it finds nothing.
    const std::string guid = [&] {
        // Lets the writer spell the GUID, so the search below uses the document's own format. The
        // find gives the position of the key g, adding 3 skips the g, the equals sign and the
        // opening quote, and the value runs up to the next quote.
        CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
        writer->storeValue("g", first.table->getGUID());
        const std::string text = textOf(writer->writeDocumentToData());
        const size_t at = text.find("g=\"") + 3;
        return text.substr(at, text.find('"', at) - at);
    }();
    // The attribute name and the space before it single out the table's own GUID. The lamp's link
    // holds the same value under a numbered key and is left alone, so after the replacement it
    // names a product that no longer exists under that GUID.
    const std::string own = " GUID=\"" + guid + "\"";
    const size_t at = xml.find(own);
    ASSERT_NE(at, std::string::npos);
    xml.replace(at, own.size(), " GUID=\"{00000000-0000-0000-0000-000000000001}\"");

    ProjectWithBuilding second;
    readInto(*second.project->getSite(), xml);
    const auto* lamp = findByName<CFurniture>(second.project->getSite(), "lamp");
    ASSERT_TRUE(lamp);
    EXPECT_TRUE(lamp->getGluedProducts().empty());
}

// A new project already has its cameras. An equal count after reading shows that they were neither
// removed nor doubled, and the check for more than zero keeps the test from passing on a project
// without any.
TEST(ProductRecords, predefinedCamerasAreNeitherWrittenNorLostOnReading) {
    ProjectWithBuilding first;
    const size_t cameras = first.project->getSite()->getCameras().size();
    ASSERT_GT(cameras, 0u);
    const std::string xml = siteXml(*first.project->getSite());
    EXPECT_EQ(xml.find("class=\"Camera\""), std::string::npos);

    ProjectWithBuilding second;
    readInto(*second.project->getSite(), xml);
    EXPECT_EQ(second.project->getSite()->getCameras().size(), cameras);
    EXPECT_TRUE(second.project->getSite()->getCompass());
}

// A site document around one storey's product list.
std::string siteWithStoreyProducts(unsigned version, const std::string& items, unsigned count) {
    // The items go in as raw text and the count is written as given, so a test can claim more
    // items than there are. Items must be named _0, _1 and so on, as the lists are read by these
    // names. The fixed storey height gives tests a value that shows the storey itself was read.
    return "<?xml version=\"1.0\"?>\n<Document serializeVersion=\"" + std::to_string(version) +
           "\"><Site GUID=\"{10000000-0000-0000-0000-000000000000}\"><products count=\"1\">"
           "<_0 class=\"Building\" GUID=\"{20000000-0000-0000-0000-000000000000}\"><products count=\"1\">"
           "<_0 class=\"BuildingStorey\" GUID=\"{30000000-0000-0000-0000-000000000000}\" storeyHeight=\"2.5\">"
           "<products count=\"" +
           std::to_string(count) + "\">" + items + "</products></_0></products></_0></products></Site></Document>";
}

// Null when the reading left no building or no storey, so callers assert on the result before
// using it.
const CBuildingStorey* firstStorey(const CSite& site) {
    const CBuilding* building = site.findBuilding(0);
    return building ? building->findStorey(0) : nullptr;
}

TEST(ProductRecords, damagedListsSkipWhatCannotBeMadeAndNeverReadPastTheirItems) {
    // One row for each kind of damage. A list item that cannot be made is skipped, while one that
    // merely holds bad values still becomes a product, as the last row expects.
    const struct {
        const char* what;
        std::string items;
        // The number the document claims, not the number of items in the text. With 4000000000
        // claimed and only _0 present, reading must stop at what exists and yield one product.
        // With 1 claimed and only _1 present, _0 is looked for and nothing is made.
        unsigned count;
        // How many products the storey must hold after reading.
        size_t products;
    } cases[] = {
        {"a class that is never listed", "<_0 class=\"Panel\" GUID=\"{40000000-0000-0000-0000-000000000000}\"/>", 1, 0},
        {"an unknown class", "<_0 class=\"wall\"/>", 1, 0},
        {"no class", "<_0 GUID=\"{40000000-0000-0000-0000-000000000000}\"/>", 1, 0},
        {"a crafted count", "<_0 class=\"Furniture\" GUID=\"{40000000-0000-0000-0000-000000000000}\"/>", 4000000000u, 1},
        {"a missing item", "<_1 class=\"Furniture\" GUID=\"{40000000-0000-0000-0000-000000000000}\"/>", 1, 0},
        {"damaged values",
         "<_0 class=\"Furniture\" GUID=\"{nonsense}\" flags=\"-1\" image2DOpacity=\"nan\">"
         "<place location=\"x\" scale=\"0,0,0\"/><materials count=\"99\" _0=\"Wood\"/>"
         "<gluedElements count=\"2\" _0=\"{bad}\"/><lights count=\"1\"><_0 location=\"nan,nan,nan\"/></lights>"
         "<representations count=\"1\"><_0 GUID=\"{50000000-0000-0000-0000-000000000000}\" viewType=\"9\">"
         "<items count=\"2\"><_0 itemType=\"77\"/><_1 itemType=\"2\" mesh3Dname=\"../../x.mesh\"/></items>"
         "<drawingParamsItems count=\"-5\"/></_0></representations></_0>",
         1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectWithBuilding project;
        readInto(*project.project->getSite(), siteWithStoreyProducts(280, c.items, c.count));
        const CBuildingStorey* storey = firstStorey(*project.project->getSite());
        ASSERT_TRUE(storey);
        // The storey's own attribute has to arrive even though the list inside it is damaged.
        EXPECT_FLOAT_EQ(storey->getHeight(), 2.5f);
        EXPECT_EQ(storey->getProducts().size(), c.products);
    }
}

// Looks at the values themselves, where the test above only counts products: whatever cannot be
// used must leave the default in place, without costing the product, its light or its
// representation.
TEST(ProductRecords, damagedValuesKeepSafeDefaults) {
    ProjectWithBuilding project;
    readInto(*project.project->getSite(),
             siteWithStoreyProducts(280,
                                    "<_0 class=\"Furniture\" GUID=\"{40000000-0000-0000-0000-000000000000}\" "
                                    "image2DOpacity=\"nan\"><materials count=\"99\" _0=\"Wood\"/>"
                                    "<lights count=\"1\"><_0 location=\"nan,nan,nan\" direction=\"nan,0,0\"/></lights>"
                                    "<representations count=\"1\"><_0 GUID=\"{50000000-0000-0000-0000-000000000000}\" "
                                    "viewType=\"3\"><items count=\"1\"><_0 itemType=\"2\" mesh3Dname=\"../../x.mesh\"/>"
                                    "</items></_0></representations></_0>",
                                    1));
    const CBuildingStorey* storey = firstStorey(*project.project->getSite());
    ASSERT_TRUE(storey && storey->getProducts().size() == 1);
    const auto* furniture = dynamic_cast<const CFurniture*>(storey->getProducts()[0].get());
    ASSERT_TRUE(furniture);
    EXPECT_EQ(furniture->getImage2DOpacity(), 1.0f);
    // The list claims 99 names but holds only _0, so exactly one is taken and no empty names fill
    // up the rest.
    EXPECT_EQ(furniture->getMaterialNamesCount(), 1u);
    ASSERT_EQ(furniture->getLightsCount(), 1u);
    EXPECT_EQ(furniture->getLightAt(0)->getPosition(), Ogre::Vector3::ZERO);
    // One bad component discards the whole vector. The text nan,0,0 must not turn into a direction
    // of zero length but leave the default, which points along negative Z.
    EXPECT_EQ(furniture->getLightAt(0)->getDirection(), Ogre::Vector3::NEGATIVE_UNIT_Z);
    EXPECT_EQ(furniture->getLightAt(0)->getBBSMatName(), CLight::kDefaultFlareMaterial);
    const CRepresentation* model = furniture->getRepresentations().getFirstRepresentation(MODEL_VIEW);
    // The item itself stays in the list; only its name is refused. The size check also guards the
    // index used below.
    ASSERT_TRUE(model && model->getItems().size() == 1);
    // A mesh name that climbs out of the resources is not taken, so nothing looks it up or
    // embeds it.
    EXPECT_EQ(model->getItems()[0]->getName(), "");
}

TEST(ProductRecords, olderDocumentsAreConvertedByVersion) {
    // Annotations that older documents listed among a storey's products move to its auxiliary
    // list; a predefined camera in a storey disappears, a compass moves to a site that has none.
    {
        ProjectWithBuilding project;
        CSite* site = project.project->getSite();
        // The counted pointer keeps the compass alive while the site gives it up. The site must
        // really be without one, since a compass read in a storey moves up only in that case.
        CObjPointer<CProduct> compass(site->getCompass());
        site->removeAuxiliaryProduct(compass.get());
        ASSERT_FALSE(site->getCompass());
        readInto(*site, siteWithStoreyProducts(200,
                                               "<_0 class=\"Text\" GUID=\"{40000000-0000-0000-0000-000000000000}\"/>"
                                               "<_1 class=\"Camera\" GUID=\"{41000000-0000-0000-0000-000000000000}\"/>"
                                               "<_2 class=\"Compass\" GUID=\"{42000000-0000-0000-0000-000000000000}\"/>",
                                               3));
        const CBuildingStorey* storey = firstStorey(*site);
        ASSERT_TRUE(storey);
        // Of the three items read none stays here: the text went to the auxiliary list, the camera
        // was dropped and the compass went to the site.
        EXPECT_TRUE(storey->getProducts().empty());
        ASSERT_EQ(storey->getAuxiliaryProducts().size(), 1u);
        EXPECT_EQ(storey->getAuxiliaryProducts()[0]->getClassId(), ECI_Text);
        ASSERT_TRUE(site->getCompass());
        // The compass was read as a child of the storey, so its parent has to change along with
        // the list that holds it.
        EXPECT_EQ(site->getCompass()->getParent(), site);
    }
    // Dimensions: the distance of version 204 and lower, the flag bits of 263 and lower.
    const struct {
        // The versions lie on both sides of the conversion limits, and each document holds a
        // distance of 0.5. Version 204 reads it as 0.3, the later ones leave it alone.
        unsigned version;
        const char* flags;
        float distance;
        // Worked through by bits: at 204 the value 0 gains bit 18. At 230 the value 524288, which
        // is bit 19, keeps that bit and gains bit 18. At 263 the value 25165824, bits 23 and 24
        // together, loses bit 24. At 280 the same value passes unchanged.
        uint64_t expectedFlags;
    } dimensions[] = {
        {204, "0", 0.3f, 1ull << 18},
        {230, "524288", 0.5f, (1ull << 18) | (1ull << 19)},
        {263, "25165824", 0.5f, 1ull << 23},
        {280, "25165824", 0.5f, 25165824ull},
    };
    for (const auto& d : dimensions) {
        SCOPED_TRACE(d.version);
        ProjectWithBuilding project;
        readInto(*project.project->getSite(),
                 siteWithStoreyProducts(d.version,
                                        std::string("<_0 class=\"Measurement\" GUID=\"{40000000-0000-0000-0000-000000000000}\""
                                                    " flags=\"") +
                                            d.flags + "\" distanceToLine=\"0.5\"/>",
                                        1));
        const CBuildingStorey* storey = firstStorey(*project.project->getSite());
        ASSERT_TRUE(storey);
        // Listed among the products, as documents of every version may hold it.
        const auto& list = d.version <= 202 ? storey->getAuxiliaryProducts() : storey->getProducts();
        ASSERT_EQ(list.size(), 1u);
        const auto* dimension = static_cast<const CMeasurement*>(list[0].get());
        EXPECT_FLOAT_EQ(dimension->getDistToLine(), d.distance);
        EXPECT_EQ(dimension->getOptionFlags(), d.expectedFlags);
    }
}

TEST(ProductRecords, olderRepresentationsAreMadeOneOfEachKindAndNeverShared) {
    // Two representations of the same view type, and the same text is used in both products below,
    // so their GUIDs repeat across the document. This sets up both questions at once: how many
    // stay in one product, and whether two products end up sharing one.
    const std::string representation =
        "<representations count=\"2\">"
        "<_0 GUID=\"{50000000-0000-0000-0000-000000000000}\" viewType=\"4\"><items count=\"1\"><_0 itemType=\"1\" "
        "shape2D=\"\"/></items></_0>"
        "<_1 GUID=\"{51000000-0000-0000-0000-000000000000}\" viewType=\"4\"/></representations>";
    const std::string items = "<_0 class=\"Furniture\" GUID=\"{40000000-0000-0000-0000-000000000000}\">" +
                              representation + "</_0><_1 class=\"Furniture\" GUID=\"{41000000-0000-0000-0000-000000000000}\">" +
                              representation + "</_1>";
    for (unsigned version : {233u, 280u}) {
        SCOPED_TRACE(version);
        ProjectWithBuilding project;
        readInto(*project.project->getSite(), siteWithStoreyProducts(version, items, 2));
        const CBuildingStorey* storey = firstStorey(*project.project->getSite());
        ASSERT_TRUE(storey && storey->getProducts().size() == 2);
        const auto& a = storey->getProducts()[0]->getRepresentations().getRepresentations();
        const auto& b = storey->getProducts()[1]->getRepresentations().getRepresentations();
        // Version 233 falls under the limit of 241, so the second representation of the same kind
        // goes and one is left. Version 280 keeps both.
        ASSERT_EQ(a.size(), version <= 241 ? 1u : 2u);
        ASSERT_EQ(b.size(), a.size());
        // Whatever the version, a repeated GUID must not make two products hold the same object.
        EXPECT_NE(a[0].get(), b[0].get());
        // At version 233 the two products' representations must end up with different GUIDs; at
        // 280 they have the same one, as in the document.
        EXPECT_EQ(ZelkCompareGuids(a[0]->getGUID(), b[0]->getGUID()) != 0, version <= 233);
    }
}

TEST(ProductRecords, aBuildingElementsLegacyHatchMovesToThePlanSettings) {
    ProjectWithBuilding project;
    readInto(*project.project->getSite(),
             siteWithStoreyProducts(231,
                                    "<_0 class=\"BuildingSlab\" GUID=\"{40000000-0000-0000-0000-000000000000}\" "
                                    "imagePatternFillName=\"ansi31\" fill2DImageTintColor=\"1,0,0,0.5\">"
                                    "<representations count=\"1\"><_0 GUID=\"{50000000-0000-0000-0000-000000000000}\" "
                                    "viewType=\"4\"><items count=\"1\"><_0 itemType=\"1\"/></items></_0>"
                                    "</representations></_0>",
                                    1));
    const CBuildingStorey* storey = firstStorey(*project.project->getSite());
    ASSERT_TRUE(storey && storey->getProducts().size() == 1);
    const CRepresentation* plan = storey->getProducts()[0]->getRepresentations().getFirstRepresentation(PLAN_VIEW);
    // The document gives this representation no drawing parameters, so the entry at index 0 has to
    // come from the conversion.
    ASSERT_TRUE(plan && plan->getDrawingInfo(0));
    EXPECT_TRUE(plan->getDrawingInfo(0)->m_flags & CDrawingInfo::kHatch);
    EXPECT_EQ(plan->getDrawingInfo(0)->m_hatchPattern, "ANSI31");
    // The document's tint 1,0,0,0.5 comes out as 0.5,0,0,1: the colour is scaled by the fourth
    // value, 1 times 0.5, and the result is opaque.
    EXPECT_EQ(plan->getDrawingInfo(0)->m_hatchColor, CXColor(0.5f, 0.0f, 0.0f, 1.0f));
}

TEST(ProductRecords, groupsNestedWithoutEndAreReadOnlyToADepth) {
    std::string items;
    const int depth = 5000;
    // All opening tags come first and then all closing ones, so each group is the single item _0
    // of the one around it.
    for (int i = 0; i < depth; ++i)
        items += "<_0 class=\"Group\"><products count=\"1\">";
    for (int i = 0; i < depth; ++i)
        items += "</products></_0>";
    ProjectWithBuilding project;
    readInto(*project.project->getSite(), siteWithStoreyProducts(280, items, 1));
    const CSpatialStructure* structure = firstStorey(*project.project->getSite());
    ASSERT_TRUE(structure);
    int levels = 0;
    // Follows the first product down until a structure holds none. The cast relies on the document
    // listing nothing but groups below the storey.
    while (!structure->getProducts().empty()) {
        structure = static_cast<const CSpatialStructure*>(structure->getProducts()[0].get());
        ++levels;
    }
    // The bounds leave the exact limit open: nesting of ordinary depth must survive, while the
    // 5000 levels of the document must not all be built.
    EXPECT_GT(levels, 10);
    EXPECT_LT(levels, 100);
}

TEST(ProductRecords, gluedLinksThatLoopAreBrokenOnReading) {
    const std::string a = "{41000000-0000-0000-0000-000000000000}", b = "{42000000-0000-0000-0000-000000000000}",
                      c = "{43000000-0000-0000-0000-000000000000}";
    // Names the glued product twice, at _0 and _1, so each item also tests that a repeated link is
    // taken only once.
    const auto furniture = [](int index, const std::string& guid, const std::string& glued) {
        const std::string item = "_" + std::to_string(index);
        return "<" + item + " class=\"Furniture\" GUID=\"" + guid + "\"><gluedElements count=\"2\" _0=\"" + glued +
               "\" _1=\"" + glued + "\"/></" + item + ">";
    };
    ProjectWithBuilding project;
    readInto(*project.project->getSite(),
             siteWithStoreyProducts(280, furniture(0, a, b) + furniture(1, b, a) + furniture(2, c, c), 3));
    const CBuildingStorey* storey = firstStorey(*project.project->getSite());
    ASSERT_TRUE(storey && storey->getProducts().size() == 3);
    size_t links = 0;
    for (const CObjPointer<CProduct>& product : storey->getProducts()) {
        auto* element = static_cast<CElement*>(product.get());
        links += element->getGluedProducts().size();
        // Each walk over the glued products ends.
        EXPECT_FALSE(element->hasIndirectlyGluedProduct(element));
    }
    // Of the six links one survives: the repeats go, the link of the third item to itself goes,
    // and of the two opposite links one must go to open the loop. Which of those two stays is not
    // checked.
    EXPECT_EQ(links, 1u);
}

} // namespace
