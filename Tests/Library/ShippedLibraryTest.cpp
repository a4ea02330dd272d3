// The object library of the built content bundle, loaded by a started environment: every listed
// object is there with its record, product document and mesh, the default favourites resolve,
// and a second start writes nothing.
#include "Core/Library/CLibraryOrganizer.h"

#include <OgreLogManager.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSubMesh.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/LodMeshLoader.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Materials/CMaterialObjectGuidHelper.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/CZippedXmlSerializer.h"
#include "Core/Foundation/Graphics/CX2DContextNative.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXPixelBuffer.h"
#include "Tests/Library/LibraryFolders.h"
#include "Tests/Support/FreshUserDefaults.h"
#include "Tests/Support/ShippedLibraryItems.h"
#include "Tests/Support/View2DDoubles.h"

namespace {

using namespace quillotest;
using zelkcore::CBaseOrganizer;
using zelkcore::CGlobals;
using zelkcore::CLibraryOrganizer;

struct Listed {
    std::string model, guid, category, name;
};

std::vector<Listed> furnitureTable() {
    std::vector<Listed> rows;
    std::ifstream in(QUILLO_SOURCE_DIR "/scripts/content/furniture.tsv");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> cells;
        std::stringstream split(line);
        for (std::string cell; std::getline(split, cell, '\t');)
            cells.push_back(cell);
        if (cells.size() == 4)
            rows.push_back({cells[0], cells[1], cells[2], cells[3]});
    }
    return rows;
}

// The material slots of the product that holds the mesh, in slot order ("_0", "_1", ... of the
// materials that follow its representations; an opening's own come before its filling's mesh).
std::vector<std::string> slotsOf(const std::string& document) {
    std::vector<std::string> slots;
    const size_t mesh = document.find("mesh3Dname=");
    const size_t at = mesh == std::string::npos ? mesh : document.find("<materials ", mesh);
    if (at == std::string::npos)
        return slots;
    const std::string element = document.substr(at, document.find('>', at) - at);
    for (size_t i = 0;; ++i) {
        const std::string key = " _" + std::to_string(i) + "=\"";
        const size_t start = element.find(key);
        if (start == std::string::npos)
            return slots;
        const size_t from = start + key.size();
        slots.push_back(element.substr(from, element.find('"', from) - from));
    }
}

// Every sub-mesh of the object's mesh wears a shipped material, and the product's slots name the
// same materials in the same order.
void expectShippedMaterials(const Ogre::MeshPtr& mesh, const std::string& document, const std::string& what) {
    const zelkcore::CMaterialOrganizer* catalog = zelkcore::CMaterialOrganizer::getOrganizer();
    ASSERT_NE(catalog, nullptr);
    const std::vector<std::string> slots = slotsOf(document);
    EXPECT_EQ(slots.size(), mesh->getNumSubMeshes()) << what;
    for (unsigned i = 0; i < mesh->getNumSubMeshes(); ++i) {
        const std::string& name = mesh->getSubMesh(i)->getMaterialName();
        EXPECT_FALSE(name.empty()) << what << " sub-mesh " << i;
        EXPECT_TRUE(catalog->getMaterialById(name)) << what << " sub-mesh " << i << " wears '" << name << "'";
        if (i < slots.size()) {
            EXPECT_EQ(slots[i], name) << what << " slot " << i;
        }
        // Every driver draws 16-bit indexes; the program refuses 32-bit ones where they are not.
        const Ogre::SubMesh* sub = mesh->getSubMesh(i);
        ASSERT_TRUE(sub->indexData && sub->indexData->indexBuffer) << what << " sub-mesh " << i;
        EXPECT_EQ(sub->indexData->indexBuffer->getType(), Ogre::HardwareIndexBuffer::IT_16BIT)
            << what << " sub-mesh " << i;
    }
}

TEST(ShippedLibrary, everyObjectLoadsWithItsProductAndMeshAndTheFavouritesResolve) {
    FreshUserDefaults defaults;
    const fs::path data = zelkcore::CXSettings::getApplicationDataPath();
    fs::remove_all(data / "Library");
    const std::vector<Listed> rows = furnitureTable();
    ASSERT_GE(rows.size(), 100u);
    std::map<std::string, std::string> afterFirst;
    for (int start = 0; start < 2; ++start) {
        CGlobals globals;
        ASSERT_TRUE(globals.init(false)) << "see " << (data / "QuilloOgre.log");
        CLibraryOrganizer* library = CLibraryOrganizer::getOrganizer();
        ASSERT_NE(library, nullptr);
        if (start == 0) {
            // A record not read yet is found where the tree places it, so the grid can select it.
            const auto unread = library->getObjectByIdInternal(rows.back().guid, false);
            ASSERT_TRUE(unread && !unread->m_loaded);
            int unreadIndex = -1;
            EXPECT_TRUE(library->getItemIndex(rows.back().guid, rows.back().category + "/" + rows.back().name, unreadIndex));
            EXPECT_FALSE(library->getItemIndex(rows.back().guid, rows.back().category + "/Not There", unreadIndex));
            zelkcore::CProject project(nullptr, zelkcore::CProject::SKY_None);
            for (const Listed& row : rows) {
                const auto record = library->getObjectById(row.guid);
                ASSERT_TRUE(record) << row.model;
                EXPECT_TRUE(record->m_readOnly) << row.model;
                EXPECT_EQ(record->m_fullNames.front(), row.category + "/" + row.name) << row.model;
                int index = -1;
                EXPECT_TRUE(library->getItemIndex(row.guid, row.category + "/" + row.name, index)) << row.model;
                // The product document reads into a furniture whose mesh loads from the bundle.
                const auto document = library->getProductDataForObjectId(row.guid);
                ASSERT_TRUE(document) << row.model;
                auto reader = zelkcore::CZippedXmlSerializer::createDocumentReader(
                    document, zelkcore::CRootSerializer::SM_Reader);
                ASSERT_TRUE(reader) << row.model;
                const Ogre::MeshPtr mesh = zelkcore::CRepresentItem3D::loadMesh("Furniture_" + row.model + ".mesh", 0);
                ASSERT_TRUE(mesh) << row.model;
                EXPECT_GT(mesh->getNumSubMeshes(), 0u) << row.model;
                const std::string text(static_cast<const char*>(document->bytes()), document->length());
                expectShippedMaterials(mesh, text, row.model);
                // The plan draws the outline traced from the model in front of the stored top
                // view, unless the mesh is too large to be traced as it is drawn.
                const size_t plan = text.find("viewType=\"4\"");
                ASSERT_NE(plan, std::string::npos) << row.model;
                EXPECT_EQ(text.find("<_0 itemType=\"5\" flags=\"1\"", plan) == text.find("<_0 itemType=", plan),
                          zelkcore::CRepresentItem3D::isVolumeShadowCompatible(mesh))
                    << row.model << ": the automatic plan outline";
                Ogre::MeshManager::getSingleton().remove(mesh);
            }
            // The building elements the project generates: doors, windows, stairs and columns.
            size_t elements = 0;
            for (const char* category : {"BuildingElements/Doors", "BuildingElements/Windows",
                                         "BuildingElements/Stairs", "BuildingElements/Columns"}) {
                std::vector<CBaseOrganizer::BasicItemInfo> items;
                ASSERT_TRUE(library->getItemsInfoForCategory(category, items)) << category;
                EXPECT_FALSE(items.empty()) << category;
                elements += items.size();
                for (const auto& item : items) {
                    const auto document = library->getProductDataForObjectId(item.m_id);
                    ASSERT_TRUE(document) << item.m_path;
                    std::string mesh = "Building_" + item.m_name + ".mesh";
                    std::replace(mesh.begin(), mesh.end(), ' ', '_');
                    const std::string text(static_cast<const char*>(document->bytes()), document->length());
                    EXPECT_NE(text.find("mesh3Dname=\"" + mesh + "\""), std::string::npos) << item.m_path;
                    const Ogre::MeshPtr loaded = zelkcore::CRepresentItem3D::loadMesh(mesh, 0);
                    ASSERT_TRUE(loaded) << item.m_path;
                    expectShippedMaterials(loaded, text, item.m_path);
                    Ogre::MeshManager::getSingleton().remove(loaded);
                }
            }
            EXPECT_GE(elements, 10u);
            const auto favourites = CBaseOrganizer::splitQuotedList(CLibraryOrganizer::mPredefObjItems);
            ASSERT_EQ(favourites.size(), 31u);
            std::vector<CBaseOrganizer::BasicItemInfo> listed;
            ASSERT_TRUE(library->getItemsInfoForCategory(CLibraryOrganizer::mFavoritesCategoryPath, listed));
            EXPECT_EQ(listed.size(), 31u);
            for (const std::string& reference : favourites) {
                const zelkcore::CMaterialObjectGuidHelper helper(reference);
                EXPECT_TRUE(library->getObjectById(helper.m_guid)) << reference;
            }
            ASSERT_TRUE(library->getVendorInfoByName("Blend Swap"));
            afterFirst = snapshot(data / "Library");
        } else {
            EXPECT_EQ(snapshot(data / "Library"), afterFirst) << "the second start wrote a file";
        }
    }
}

// One piece alone in the plan, drawn by its own plan drawing into a bitmap: the piece's plan box
// is stretched to a square of 120 pixels, 20 pixels in from the bottom left corner, so that the
// diagonals of a thin piece lie as far from its sides as those of a square one.
class PieceInPlan {
public:
    static constexpr float kSpan = 120.0f, kMargin = 20.0f;

    PieceInPlan(zelkcore::CProduct& piece, zelkcore::CProject& project)
        : m_context(zelkcore::CXSize(160, 160), zelkcore::CXSize(72, 72), zelkcore::CX2DContextNative::kBitmapContext),
          m_viewContext(planContext(1.0f)), m_view(&project, m_viewContext.get()) {
        piece.setStateFlags(zelkcore::CProduct::SF_2DBoundInvalid);
        piece.updateBoundBoxIfInvalid();
        m_box = piece.getCached2DBound();
        m_scaleX = kSpan / m_box.size.width;
        m_scaleY = kSpan / m_box.size.height;
        m_view.setUpdateRect(zelkcore::CXRect(-1000, -1000, 2000, 2000));
        cacheViewBounds(piece, m_view);
        m_context.concatTransform(zelkcore::CXAffineTransformStruct(
            m_scaleX, 0, 0, m_scaleY, kMargin - m_box.origin.x * m_scaleX, kMargin - m_box.origin.y * m_scaleY));
        piece.draw(&m_context, &m_view);
    }

    // Whether ink covers the pixel at (u, v) of the box, 0 to 1 along each side, or one up to two pixels from it.
    bool inkedNear(float u, float v) const {
        const std::shared_ptr<zelkcore::CXPixelBuffer> pixels = m_context.getCGImage()->getNativeImage();
        const int x = int(std::floor(kMargin + u * kSpan));
        const int y = int(std::floor(kMargin + v * kSpan));
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int px = x + dx, py = pixels->getHeight() - 1 - (y + dy);
                if (px >= 0 && py >= 0 && px < pixels->getWidth() && py < pixels->getHeight() &&
                    (pixels->getPixel(px, py) >> 24) > 64)
                    return true;
            }
        return false;
    }
    // The share of points inked along the line from (u0, v0) to (u1, v1).
    double inkedShare(float u0, float v0, float u1, float v1) const {
        constexpr int kSteps = 40;
        int inked = 0;
        for (int i = 0; i <= kSteps; ++i) {
            const float t = float(i) / kSteps;
            inked += inkedNear(u0 + (u1 - u0) * t, v0 + (v1 - v0) * t) ? 1 : 0;
        }
        return double(inked) / (kSteps + 1);
    }

private:
    zelkcore::CX2DContextNative m_context;
    zelkcore::CObjPointer<zelkcore::CViewContext> m_viewContext;
    TestViewResourcer m_view;
    zelkcore::CXRect m_box;
    float m_scaleX = 1.0f, m_scaleY = 1.0f;
};

// The outline a piece shows in the plan: ink on each side of its plan box, where an outline
// touches it, and not both diagonals inked end to end, as a crossed box draws them.
void expectOutlineNotCrossedBox(const PieceInPlan& drawn) {
    for (const auto& [u0, v0, u1, v1] : {std::array<float, 4>{0, 0, 1, 0}, {1, 0, 1, 1}, {0, 1, 1, 1}, {0, 0, 0, 1}})
        EXPECT_GT(drawn.inkedShare(u0, v0, u1, v1), 0.0)
            << "no outline along the side from (" << u0 << ", " << v0 << ") to (" << u1 << ", " << v1 << ")";
    EXPECT_FALSE(drawn.inkedShare(0.2f, 0.2f, 0.8f, 0.8f) > 0.95 && drawn.inkedShare(0.2f, 0.8f, 0.8f, 0.2f) > 0.95)
        << "the diagonals of a crossed box";
}

// Shipped pieces, read as a drop from the library reads them, show the outline their model casts
// seen from above, traced when it is drawn; with that automatic outline turned off, the top view
// the piece keeps as its own symbol shows, not the crossed box that stands in for a missing mesh.
// (Pieces of many slats or fins, a radiator or a garden chair, cross the diagonals with their own
// lines and are left out.)
TEST(ShippedLibrary, piecesDrawTheOutlineOfTheirTopViewInThePlan) {
    FreshUserDefaults defaults;
    CGlobals globals;
    ASSERT_TRUE(globals.init(false)) << "see " << zelkcore::CXSettings::getApplicationDataPath() << "/QuilloOgre.log";
    zelkcore::CProject project(nullptr, zelkcore::CProject::SKY_None);
    zelkcore::CBuildingStorey* storey = project.getCurrentBuildingStorey();
    ASSERT_NE(storey, nullptr);
    const std::vector<Listed> pieces{{"", "", "Furnishing/Bedroom", "Bed"},
                                     {"", "", "Furnishing/Living Room", "Sofa"},
                                     {"", "", "Furnishing/Living Room", "Corner sofa 2"},
                                     {"", "", "Furnishing/Living Room", "Bookcase"},
                                     {"", "", "Furnishing/Living Room", "Armchair"},
                                     {"", "", "Furnishing/Lighting", "Lamp"},
                                     {"", "", "Furnishing/Kitchen", "Stool 2"},
                                     {"", "", "Furnishing/Bedroom", "Bedside table"}};
    for (const Listed& row : pieces) {
        SCOPED_TRACE(row.category + "/" + row.name);
        zelkcore::CObjPointer<zelkcore::CProduct> piece = libraryProduct(storey, row.category, row.name);
        ASSERT_TRUE(piece);
        storey->insertProduct(piece.get(), nullptr);
        // As a paste or an opened document finishes what it read.
        piece->afterLoadEvent(zelkcore::IFC_NO_VIEW);
        project.update(false, true, {});
        {
            SCOPED_TRACE("the automatic outline");
            expectOutlineNotCrossedBox(PieceInPlan(*piece, project));
        }
        piece->setAutoRepresentationUsage(zelkcore::PLAN_VIEW, 0);
        project.update(false, true, {});
        {
            SCOPED_TRACE("the stored top view");
            expectOutlineNotCrossedBox(PieceInPlan(*piece, project));
        }
        storey->removeProduct(piece.get());
    }
}

// The reductions shipped beside the heavier meshes are in the engine's current mesh format: the
// engine reads them, each as the reduced level of its mesh, without warning that a file is old.
TEST(ShippedLibrary, theShippedReductionsAreInTheEnginesCurrentMeshFormat) {
    FreshUserDefaults defaults;
    CGlobals globals;
    ASSERT_TRUE(globals.init(false)) << "see " << zelkcore::CXSettings::getApplicationDataPath() << "/QuilloOgre.log";
    struct OldFormatWarnings : Ogre::LogListener {
        void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool, const Ogre::String&,
                           bool&) override {
            if (message.find("old format") != Ogre::String::npos)
                heard.push_back(message);
        }
        std::vector<std::string> heard;
    } warnings;
    Ogre::Log* log = Ogre::LogManager::getSingleton().getDefaultLog();
    ASSERT_NE(log, nullptr);
    log->addListener(&warnings);
    const Ogre::StringVectorPtr names =
        Ogre::ResourceGroupManager::getSingleton().findResourceNames(CGlobals::getContentGroupName(), "*.mesh.lod");
    ASSERT_TRUE(names && !names->empty()) << "the bundle ships reductions";
    for (const std::string& name : *names) {
        SCOPED_TRACE(name);
        Ogre::DataStreamPtr data = zelkcore::LodMeshLoader::loadAndUngzipMeshData(name, CGlobals::getContentGroupName());
        ASSERT_TRUE(data);
        unsigned short chunk = 0;
        data->read(&chunk, 2);
        EXPECT_EQ(data->getLine(true), "[MeshSerializer_v1.100]");
        const Ogre::MeshPtr whole = zelkcore::CRepresentItem3D::loadMesh(name.substr(0, name.size() - 4), 0);
        ASSERT_TRUE(whole);
        EXPECT_EQ(zelkcore::LodMeshLoader::reducedLevelName(whole.get()), name) << "drawn while small";
        Ogre::MeshManager::getSingleton().remove(name, CGlobals::getContentGroupName());
        Ogre::MeshManager::getSingleton().remove(whole);
    }
    log->removeListener(&warnings);
    EXPECT_TRUE(warnings.heard.empty()) << warnings.heard.front();
}

} // namespace
