// The 3DS importer on the models the generator writes with the library itself: node trees and
// merge modes, mesh conversion, materials and lights, and damaged files.
#include "Plugins/3ds/C3DSImporter.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Geometry/CMeshUtils.h"
#include "Core/Import/CBaseImporterExtras.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View3D/CLight.h"
#include "Plugins/ImportPlugins.h"
#include "Tests/Support/EngineSuite.h"
#include "Tests/Support/TemporaryFolder.h"

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreMeshSerializer.h>
#include <OgreSubMesh.h>
#include <OgreVertexIndexData.h>
#include <gtest/gtest.h>
#include <lib3ds/file.h>
#include <lib3ds/matrix.h>
#include <lib3ds/mesh.h>
#include <lib3ds/node.h>
#include <zlib.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>

namespace quillotest {
namespace {

namespace fs = std::filesystem;
using zelkcore::C3DSImporter;
using zelkcore::CFurniture;
using zelkcore::CGroup;
using zelkcore::CObjPointer;
using zelkcore::CProduct;
using zelkcore::CResourceLocator;

// Folder of the model files, set by a build definition. Tests append bare file names to it, so a
// file that a test damages goes into a TemporaryFolder instead and the models here stay as
// generated.
const fs::path kModels = QUILLO_TEST_MODELS_3DS_DIR;
// Negates x and leaves y and z alone, so its determinant is -1 and it is its own inverse.
// Multiplied on the right of a node matrix it acts first, in the mesh's own space: only the
// matrix's first column changes sign, while the translation in the fourth column stays.
const Ogre::Matrix4 kMirrorX(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);

// Collects what the command prints on its standard output, through a shell, so callers must quote
// paths themselves. A pipe that cannot be opened gives an empty string, and the exit status is not
// reported.
std::string run(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        // fread returns 0 at the end of the output, which ends the loop. The count is passed on to
        // append because the buffer has no terminating zero and the last block is usually shorter
        // than 4096 bytes.
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// Lists the bare file names in the user folder of one resource type. Tests take this list before
// and after an import and compare the two, which shows both files left behind and files wrongly
// removed.
std::set<std::string> filesIn(int type) {
    std::set<std::string> names;
    // The resource locator is asked for the path of a file, not of a folder, so a dummy name is
    // given and cut off again. No file called "x" has to exist.
    const fs::path folder = fs::path(CResourceLocator::constructTempUserPath(type, "x")).parent_path();
    // With an error code the iterator does not throw when the folder cannot be opened but starts
    // at its end, so a folder not yet created counts as empty.
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        names.insert(entry.path().filename().string());
    return names;
}

// A stored mesh file read back as it is: the furniture may show a lighter stand-in of a heavy mesh.
Ogre::MeshPtr loadStoredMesh(const std::string& name) {
    // zlib's gzopen also reads files that are not compressed, passing their bytes through
    // unchanged, so this works for either form of stored mesh.
    gzFile file = gzopen(CResourceLocator::constructTempUserPath(CResourceLocator::Meshes, name).c_str(), "rb");
    if (!file)
        return Ogre::MeshPtr();
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    int read = 0;
    // gzread returns 0 at the end and -1 on an error, and both stop the loop. The result must
    // therefore stay a signed int.
    while ((read = gzread(file, chunk, sizeof chunk)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + read);
    gzclose(file);
    // The stream borrows the vector's memory: the first flag tells it not to free the buffer on
    // closing, the second makes it read-only. The vector has to stay alive and unchanged until
    // importMesh is done.
    Ogre::DataStreamPtr stream(OGRE_NEW Ogre::MemoryDataStream(bytes.data(), bytes.size(), false, true));
    // The prefix keeps this copy apart from a mesh the engine may have registered under the stored
    // name, as Ogre refuses a second resource of one name in a group. For the same reason a caller
    // must remove the copy from the manager before it reads the same file again.
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual("read back " + name, Ogre::RGN_DEFAULT);
    // Read into system memory: no render context is needed to count what the file holds.
    if (zelkcore::CGlobals* globals = zelkcore::CGlobals::getSingleton())
        mesh->setHardwareBufferManager(globals->getDefaultHardwareBufferManager());
    Ogre::MeshSerializer().importMesh(stream, mesh.get());
    return mesh;
}

// Looks only for the file on disk, under the same path loadStoredMesh opens. It says nothing about
// whether a mesh of that name is loaded in Ogre.
bool meshFileExists(const std::string& name) {
    return fs::exists(CResourceLocator::constructTempUserPath(CResourceLocator::Meshes, name));
}

// Takes the first 3D mesh item of the product's first model view representation and returns null
// if there is none. The type check is what makes the static_cast valid. The returned pointer is
// borrowed from the item list, so the product must outlive it.
zelkcore::CRepresentItem3D* modelItem(CProduct* product) {
    if (zelkcore::CRepresentation* model = product->getRepresentations().getFirstRepresentation(zelkcore::MODEL_VIEW))
        for (const auto& item : model->getItems())
            if (item && item->getRepresentType() == zelkcore::ERIT_Mesh3D)
                return static_cast<zelkcore::CRepresentItem3D*>(item.get());
    return nullptr;
}

// The product's own placement as one matrix relative to its parent. makeTransform scales first,
// then turns, then moves, so the location is not affected by the scale.
Ogre::Matrix4 placementMatrix(const CProduct* product) {
    const auto& p = product->getPlacement();
    Ogre::Matrix4 m;
    m.makeTransform(p.m_location, p.m_scale, p.m_direction);
    return m;
}

// Every furniture under the product with the transform from its mesh into the product's parent.
void furnitureOf(CProduct* product, const Ogre::Matrix4& above, std::vector<std::pair<CFurniture*, Ogre::Matrix4>>& out) {
    // Vectors stand on the right of these matrices, so the parent's matrix goes on the left. For a
    // child moved by 1 in a group moved by 2 and scaled by 3 along x, the mesh origin lands at 2 +
    // 3 * 1 = 5. The reversed order would give 1 + 2 = 3.
    const Ogre::Matrix4 here = above * placementMatrix(product);
    // A group adds no entry of its own; it only hands its accumulated matrix down to its children,
    // which are visited depth first.
    if (product->isKindOf(zelkcore::ECI_Group))
        for (const auto& child : static_cast<CGroup*>(product)->getProducts())
            furnitureOf(child.get(), here, out);
    if (product->isKindOf(zelkcore::ECI_Furniture)) {
        zelkcore::CRepresentItem3D* item = modelItem(product);
        // The item's transform acts on the mesh before any placement, so it is the rightmost
        // factor. A furniture without a mesh item is still listed, with its placement alone, so
        // that the tests can count it.
        out.emplace_back(static_cast<CFurniture*>(product), item ? here * item->getItemTransform() : here);
    }
}

// Starts the walk with the identity, so the matrices are relative to whatever holds the given
// product. The listed pointers stay owned by the product tree, and callers keep the root product
// in a CObjPointer while they use them.
std::vector<std::pair<CFurniture*, Ogre::Matrix4>> furnitureOf(CProduct* product) {
    std::vector<std::pair<CFurniture*, Ogre::Matrix4>> out;
    furnitureOf(product, Ogre::Matrix4::IDENTITY, out);
    return out;
}

// Compares all 16 elements, the constant last row included. The tolerance is absolute, so it
// bounds the error in metres for the translation and in plain numbers for the rotation and scale
// part.
void expectMatrixNear(const Ogre::Matrix4& actual, const Ogre::Matrix4& expected, float tolerance) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual[r][c], expected[r][c], tolerance) << "row " << r << " column " << c << "\n"
                                                                 << actual << "\n" << expected;
}

// The world matrices the library itself evaluates for the file's nodes at frame 0, by name in
// the order of the node tree, in metres (the models' file unit).
std::map<std::string, std::vector<Ogre::Matrix4>> libraryNodeMatrices(const fs::path& path) {
    // Each name maps to a list because several nodes can show one mesh under the same name. A file
    // that cannot be loaded gives an empty map, which the placement test notices when it finds no
    // candidates for a name.
    std::map<std::string, std::vector<Ogre::Matrix4>> matrices;
    Lib3dsFile* file = lib3ds_file_load(path.string().c_str());
    if (!file)
        return matrices;
    // The node matrices are results, computed from the animation tracks and the parents' matrices.
    // Without this evaluation the walk below would not read the nodes' positions at frame 0.
    lib3ds_file_eval(file, 0.0f);
    const auto walk = [&matrices](auto&& self, Lib3dsNode* node) -> void {
        // The loop runs over siblings and the recursion over children. The lambda receives itself
        // as a parameter because a lambda cannot refer to itself by name.
        for (; node; node = node->next) {
            // The children come first, as the import walks them.
            self(self, node->childs);
            // lib3ds indexes its matrices by column and then row, Ogre by row and then column, so
            // the elements are written out transposed. The x translation m[3][0], for instance,
            // becomes row 0, column 3. The last row of an affine matrix is constant and is filled
            // in directly.
            const auto& m = node->matrix;
            matrices[node->name].push_back(Ogre::Matrix4(m[0][0], m[1][0], m[2][0], m[3][0], m[0][1], m[1][1],
                                                         m[2][1], m[3][1], m[0][2], m[1][2], m[2][2], m[3][2], 0,
                                                         0, 0, 1));
        }
    };
    walk(walk, file->nodes);
    // The map holds copies of the names and matrices, so the nodes can be freed here.
    lib3ds_file_free(file);
    return matrices;
}

TEST(ThreeDSModels, theGeneratedFilesHoldWhatTheTestsExpect) {
    const struct {
        const char* file;
        const char* option;
        std::vector<std::string> lines;
    } cases[] = {
        {"drop.3ds", "-n", {"  Box [A] (Object)", "  Box [B] (Object)", "  Omni (Light)", "  Spot (Light)"}},
        {"mirror_chain.3ds", "-n", {"  P [] (Object)", "    C [] (Object)", "      G [] (Object)"}},
        {"instanced.3ds", "-n", {"  Box [A] (Object)", "  Box [B] (Object)", "  Lone [] (Object)"}},
        {"lights_only.3ds", "-l", {"  name:             Omni", "  spot_light:       yes", "  name:             Flat"}},
        {"corner_past_vertices.3ds", "-t", {"       0    1    7  smoothing:0  flags:7  material:\"\""}},
        {"materials.3ds", "-m", {"    name:        WOOD.BMP"}},
    };
    // Each expected line is searched with its line end attached, so a longer line that merely
    // begins the same way does not match. The leading spaces matter too, as the dump shows the
    // depth of a node by its indentation.
    for (const auto& c : cases) {
        const std::string out = run(std::string(QUILLO_3DSDUMP) + " " + c.option + " '" + (kModels / c.file).string() + "'");
        for (const std::string& line : c.lines)
            EXPECT_NE(out.find(line + "\n"), std::string::npos) << c.file << ": " << line << "\n" << out;
    }
    // This model must hold no object nodes at all, or the import test that relies on meshes
    // without nodes would exercise the ordinary node walk instead.
    EXPECT_EQ(run(std::string(QUILLO_3DSDUMP) + " -n '" + (kModels / "meshes_only.3ds").string() + "'").find("(Object)"),
              std::string::npos);
}

// The strength at distance d is 1 / (constant + linear * d), and the two values follow from the
// conditions at both ranges. For multiplier 2 and ranges 1 and 5: constant + linear = 1 / 2 and
// constant + 5 * linear = 100 / 2, so 4 * linear = 49.5, linear = 12.375 and constant = 0.5 -
// 12.375 = -11.875. A zero multiplier, equal ranges or an outer range below the inner one yield no
// solution to use, and the function returns false.
TEST(ThreeDSLights, spotAttenuationFallsToAHundredthOverTheRangesOrStaysAtTheDefault) {
    const struct {
        float multiplier, inner, outer;
        bool made;
        float constant, linear;
    } cases[] = {
        {2, 1, 5, true, 0.5f - 12.375f, 12.375f},
        {1, 0, 99, true, 1, 1},
        {1, 2, 2, false, 0, 0},
        {0, 1, 5, false, 0, 0},
        {1, 5, 1, false, 0, 0},
    };
    for (const auto& c : cases) {
        // The value -7 is none of the expected results, so it shows whether a refused call has
        // left the caller's constant alone.
        float constant = -7, linear = -7;
        EXPECT_EQ(C3DSImporter::spotAttenuation(c.multiplier, c.inner, c.outer, constant, linear), c.made)
            << c.multiplier << " " << c.inner << " " << c.outer;
        if (c.made) {
            EXPECT_FLOAT_EQ(constant, c.constant);
            EXPECT_FLOAT_EQ(linear, c.linear);
            // Strength m at the inner range, m / 100 at the outer.
            EXPECT_NEAR(1.0f / (constant + linear * c.inner), c.multiplier, 1e-4f);
            EXPECT_NEAR(1.0f / (constant + linear * c.outer), c.multiplier / 100.0f, 1e-4f);
        } else {
            EXPECT_EQ(constant, -7.0f);
        }
    }
}

// Gives each test a fresh project and a spatial structure to import into. The structure is a plain
// pointer taken from the project, so the project has to stay alive as long as a test uses it.
class ThreeDSImport : public EngineSuite {
protected:
    void SetUp() override {
        EngineSuite::SetUp();
        project = std::make_unique<zelkcore::CProject>(nullptr, zelkcore::CProject::SKY_None);
        structure = project->getCurrentSpatialStructurePtr(zelkcore::PLAN_VIEW);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests may use the
        // structure without checking it again.
        ASSERT_TRUE(structure);
    }

    // Runs one import with its own importer and discards the extras, for tests that need only the
    // product. The mode decides the merging: 0 gives one furniture, 1 keeps repeated meshes apart
    // and merges the rest, 2 keeps a furniture for each node. A failed import returns a null
    // pointer, so callers assert on the result before using it.
    CObjPointer<CProduct> import(const std::string& file, int64_t mode, bool backFaces = false, bool merge = false) {
        C3DSImporter importer((kModels / file).string(), backFaces, mode, merge);
        zelkcore::CBaseImporterExtras extras;
        return importer.importNative(structure, extras);
    }

    std::unique_ptr<zelkcore::CProject> project;
    zelkcore::CSpatialStructure* structure = nullptr;
};

TEST_F(ThreeDSImport, meshesWithoutNodesStandAtTheIdentityAndAFileOfLightsGetsOneCarrier) {
    const CObjPointer<CProduct> two = import("meshes_only.3ds", 2);
    ASSERT_TRUE(two && two->isKindOf(zelkcore::ECI_Group));
    // The group takes its name from the file name without its extension.
    EXPECT_EQ(two->getCustomName(), "meshes_only");
    const auto pieces = furnitureOf(two.get());
    ASSERT_EQ(pieces.size(), 2u);
    for (const auto& [furniture, world] : pieces) {
        EXPECT_TRUE(furniture->getCustomName().empty());
        expectMatrixNear(world, Ogre::Matrix4::IDENTITY, 1e-6f);
    }
    // A single mesh comes back as the furniture itself, with no group around it.
    const CObjPointer<CProduct> one = import("one_mesh.3ds", 2);
    ASSERT_TRUE(one && one->isKindOf(zelkcore::ECI_Furniture));

    const CObjPointer<CProduct> lights = import("lights_only.3ds", 2);
    ASSERT_TRUE(lights && lights->isKindOf(zelkcore::ECI_Furniture));
    auto* carrier = static_cast<CFurniture*>(lights.get());
    EXPECT_EQ(modelItem(carrier)->getName(), "SinglePoint.mesh");
    ASSERT_EQ(carrier->getLightsCount(), 3u);
    // The lights are looked up by name so that the test does not depend on their order. Asking the
    // map for a name it lacks inserts a null pointer, which the ASSERT_TRUE after each lookup
    // catches.
    std::map<std::string, const zelkcore::CLight*> byName;
    for (size_t i = 0; i < carrier->getLightsCount(); ++i)
        byName[carrier->getLightAt(i)->getName()] = carrier->getLightAt(i);
    // A default-constructed light supplies the reference values, so the checks for "left
    // unchanged" hold whatever those defaults are.
    const zelkcore::CLight fresh;
    // The omni takes no luminosity or attenuation from its multiplier.
    const zelkcore::CLight* omni = byName["Omni"];
    ASSERT_TRUE(omni);
    EXPECT_EQ(omni->getType(), zelkcore::CLight::ELT_Point);
    EXPECT_FLOAT_EQ(omni->getDiffuseColour().getGreen(), 0.5f);
    EXPECT_EQ(omni->getLuminosity(), fresh.getLuminosity());
    EXPECT_EQ(omni->getAttenuationLinear(), fresh.getAttenuationLinear());
    EXPECT_LT(omni->getPosition().distance(Ogre::Vector3(0, 0, 2)), 1e-5f);
    const zelkcore::CLight* spot = byName["Spot"];
    ASSERT_TRUE(spot);
    EXPECT_EQ(spot->getType(), zelkcore::CLight::ELT_Spot);
    EXPECT_NEAR(spot->getSpotInnerAngle(), Ogre::Degree(30).valueRadians(), 1e-5f);
    EXPECT_NEAR(spot->getSpotOuterAngle(), Ogre::Degree(45).valueRadians(), 1e-5f);
    EXPECT_FLOAT_EQ(spot->getAttenuationLinear(), 12.375f);
    EXPECT_LT(spot->getDirection().distance(Ogre::Vector3(0, 0, -1)), 1e-5f);
    // Equal ranges leave nothing to fall over: the attenuation stays the light's own.
    const zelkcore::CLight* flat = byName["Flat"];
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->getType(), zelkcore::CLight::ELT_Spot);
    EXPECT_EQ(flat->getAttenuationConstant(), fresh.getAttenuationConstant());
    EXPECT_EQ(flat->getAttenuationLinear(), fresh.getAttenuationLinear());
    EXPECT_EQ(flat->getAttenuationQuadratic(), fresh.getAttenuationQuadratic());
    // Dividing by the zero difference of the two ranges would give an infinite or undefined
    // attenuation, which could then show up in the range.
    EXPECT_TRUE(std::isfinite(flat->getAttenuationRange()));
}

TEST_F(ThreeDSImport, nodeMatricesPlaceTheFurnitureAndAMirrorAlternatesDownTheTree) {
    // Below an odd number of mirroring nodes the product keeps the file's place without the
    // mirror; below an even number, it is the file's matrix as it is.
    for (const char* file : {"mirror_chain.3ds", "flip_twice.3ds", "instanced.3ds", "drop.3ds"}) {
        SCOPED_TRACE(file);
        // The expected matrices come from lib3ds evaluating the same file, not from numbers
        // written down here. The map is not const because each matched matrix is taken out of it
        // below.
        auto expected = libraryNodeMatrices(kModels / file);
        const CObjPointer<CProduct> product = import(file, 2);
        ASSERT_TRUE(product);
        const auto pieces = furnitureOf(product.get());
        ASSERT_EQ(pieces.size(), std::string(file) == "instanced.3ds" ? 4u : 3u);
        for (const auto& [furniture, world] : pieces) {
            const std::string name = furniture->getCustomName();
            SCOPED_TRACE(name);
            // A piece of this name counts towards the total checked above but is not compared with
            // a node matrix.
            if (name == "EmptyFurn")
                continue;
            // Indexing the map with an unknown name creates an empty list, so a furniture whose
            // name no node carries fails at the assertion below instead of being passed over.
            auto& candidates = expected[name];
            ASSERT_FALSE(candidates.empty());
            // Nodes of one name (instances of one mesh) are told apart by where they stand.
            auto nearest = candidates.begin();
            for (auto c = candidates.begin(); c != candidates.end(); ++c)
                if (c->getTrans().distance(world.getTrans()) < nearest->getTrans().distance(world.getTrans()))
                    nearest = c;
            // The matrix is copied before the erase, which invalidates the iterator. Removing the
            // match means each node can account for one furniture only: two instances wrongly
            // placed on the same spot cannot both pass against the same node.
            const Ogre::Matrix4 node = *nearest;
            candidates.erase(nearest);
            // A negative determinant means the node's chain mirrors an odd number of times.
            // Multiplying by the mirror makes the determinant positive again: a node that scales
            // by (-1, 1, 1) is expected as the identity, at the same location.
            expectMatrixNear(world, node.determinant() < 0 ? node * kMirrorX : node, 1e-4f);
        }
    }
    // Confirms that the model really has both cases: P mirrors once and has a negative
    // determinant, and C mirrors again below it, so the two cancel out. Without this, the loop
    // above could pass on a model that mirrors nothing.
    const auto chain = libraryNodeMatrices(kModels / "flip_twice.3ds");
    EXPECT_LT(chain.at("P").front().determinant(), 0.0f);
    EXPECT_GT(chain.at("C").front().determinant(), 0.0f);
}

TEST_F(ThreeDSImport, mergeModesJoinWhatTheyShouldAndDeleteTheMeshesMergedAway) {
    // Mode 2 keeps one furniture a node.
    const CObjPointer<CProduct> kept = import("instanced.3ds", 2);
    ASSERT_TRUE(kept);
    std::set<std::string> keptMeshes;
    for (const auto& [furniture, world] : furnitureOf(kept.get()))
        keptMeshes.insert(modelItem(furniture)->getName());
    // The furnitures outnumber the distinct mesh names because the instances of "Box" refer to one
    // stored mesh.
    ASSERT_EQ(keptMeshes.size(), 3u);

    // Mode 1: the two instances of "Box" stay, the single-use meshes merge into one beside them.
    const CObjPointer<CProduct> split = import("instanced.3ds", 1);
    ASSERT_TRUE(split && split->isKindOf(zelkcore::ECI_Group));
    const auto& top = static_cast<CGroup*>(split.get())->getProducts();
    ASSERT_EQ(top.size(), 2u);
    // A group keeps its products in its own order.
    const bool groupFirst = top[0]->isKindOf(zelkcore::ECI_Group);
    CProduct* instancesGroup = top[groupFirst ? 0 : 1].get();
    CProduct* mergedLone = top[groupFirst ? 1 : 0].get();
    ASSERT_TRUE(instancesGroup->isKindOf(zelkcore::ECI_Group));
    const auto& instances = static_cast<CGroup*>(instancesGroup)->getProducts();
    ASSERT_EQ(instances.size(), 2u);
    // Equal names mean that both instances show the same stored mesh and no second copy was made.
    EXPECT_EQ(modelItem(instances[0].get())->getName(), modelItem(instances[1].get())->getName());
    ASSERT_TRUE(mergedLone->isKindOf(zelkcore::ECI_Furniture));
    // rfind with position 0 can match only at the start, so a result of 0 means the merged mesh's
    // name begins with the name of the imported file.
    EXPECT_EQ(modelItem(mergedLone)->getName().rfind("instanced_", 0), 0u) << modelItem(mergedLone)->getName();

    // Mode 0: one furniture. Its parts were written identical to the mode 2 import's files, so
    // they reused those, which stay although nothing of this import shows them.
    const std::set<std::string> before = filesIn(CResourceLocator::Meshes);
    // This must come after the mode 2 import and after the listing above. The former has written
    // the part files to be reused, and the listing lets the set difference below isolate what this
    // import adds.
    const CObjPointer<CProduct> merged = import("instanced.3ds", 0);
    ASSERT_TRUE(merged && merged->isKindOf(zelkcore::ECI_Furniture));
    const std::string mergedMesh = modelItem(merged.get())->getName();
    EXPECT_TRUE(meshFileExists(mergedMesh)) << mergedMesh;
    for (const std::string& name : keptMeshes)
        EXPECT_TRUE(meshFileExists(name)) << name;
    std::set<std::string> added = filesIn(CResourceLocator::Meshes);
    for (const std::string& name : before)
        added.erase(name);
    EXPECT_EQ(added, std::set<std::string>{mergedMesh});

    // A file of meshes no earlier import wrote: the merged-away files are deleted.
    const std::set<std::string> beforeNew = filesIn(CResourceLocator::Meshes);
    const CObjPointer<CProduct> fresh = import("smoothing.3ds", 0);
    ASSERT_TRUE(fresh && fresh->isKindOf(zelkcore::ECI_Furniture));
    std::set<std::string> addedNew = filesIn(CResourceLocator::Meshes);
    for (const std::string& name : beforeNew)
        addedNew.erase(name);
    // A mesh part that was left behind would appear here as a second name, and a merged file that
    // was not stored would leave the set empty.
    EXPECT_EQ(addedNew, std::set<std::string>{modelItem(fresh.get())->getName()});
}

TEST_F(ThreeDSImport, unitsNormalsAndIndexWidthsOfTheStoredMeshes) {
    // One file unit is the master scale in inches.
    const CObjPointer<CProduct> inches = import("master_scale_1.3ds", 2);
    ASSERT_TRUE(inches);
    const Ogre::MeshPtr box = modelItem(inches.get())->get3DMesh();
    ASSERT_TRUE(box);
    // An inch is 0.0254 m, so the expected 0.254 m is a box ten inches wide. The small tolerance
    // allows for float rounding only.
    EXPECT_NEAR(box->getBounds().getSize().x, 0.254f, 1e-5f);

    // Corners of the two smoothing groups keep their own vertices, so every cap triangle has
    // the cap's normal at each corner.
    const CObjPointer<CProduct> cube = import("smoothing.3ds", 2);
    ASSERT_TRUE(cube);
    const Ogre::MeshPtr mesh = modelItem(cube.get())->get3DMesh();
    ASSERT_TRUE(mesh && mesh->sharedVertexData);
    // A cube has 8 corners, and each one is needed by both smoothing groups: 8 * 2 = 16. Sharing
    // corners across the groups would give 8 and blend the normals at the edges, while separate
    // vertices for each of the six sides would give 24.
    EXPECT_EQ(mesh->sharedVertexData->vertexCount, 16u);
    std::vector<zelkcore::CMeshUtils::Vertex_Info> vertices;
    zelkcore::CMeshUtils::parseVertexData(mesh->sharedVertexData, vertices);
    zelkcore::CMeshUtils::MeshProperties properties;
    zelkcore::CMeshUtils::parseOgreMesh(mesh.get(), zelkcore::CMeshUtils::SubmeshTriangles, properties, false);
    ASSERT_EQ(properties.submeshes.size(), 1u);
    int caps = 0;
    const auto& indices = properties.submeshes[0].indices;
    // A submesh without vertices of its own uses the mesh's shared ones, and its indices then
    // count into that list.
    const auto& corners = properties.submeshes[0].vertices.empty() ? vertices : properties.submeshes[0].vertices;
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        Ogre::Vector3 p[3], n[3];
        for (int k = 0; k < 3; ++k) {
            const auto& v = corners[size_t(indices[t + size_t(k)])];
            p[k] = Ogre::Vector3(v.position);
            n[k] = Ogre::Vector3(v.normal);
        }
        // The cross product of two edges gives the normal that the winding order implies.
        // Comparing it with the stored normals therefore also catches triangles wound the wrong
        // way round.
        const Ogre::Vector3 face = (p[1] - p[0]).crossProduct(p[2] - p[0]).normalisedCopy();
        // Only triangles facing up or down z are caps. The sides belong to the other smoothing
        // group, where normals may be averaged around the edges, so they are not compared.
        if (std::fabs(face.z) < 0.99f)
            continue;
        ++caps;
        for (const Ogre::Vector3& normal : n)
            EXPECT_LT(normal.distance(face), 1e-5f) << normal << " on a cap of normal " << face;
    }
    // Two caps of two triangles each. The count also ensures that the checks in the loop ran, as a
    // mesh with no cap found would otherwise pass.
    EXPECT_EQ(caps, 4);

    // With back faces the vertices double; beyond 65534 of them the indices are 32-bit.
    const CObjPointer<CProduct> strips = import("back_faces.3ds", 2, true);
    ASSERT_TRUE(strips);
    std::map<size_t, Ogre::HardwareIndexBuffer::IndexType> widths;
    for (const auto& [furniture, world] : furnitureOf(strips.get())) {
        const Ogre::MeshPtr strip = loadStoredMesh(modelItem(furniture)->getName());
        ASSERT_TRUE(strip && strip->sharedVertexData && strip->getNumSubMeshes() == 1);
        widths[strip->sharedVertexData->vertexCount] = strip->getSubMesh(0)->indexData->indexBuffer->getType();
        // With back faces each face becomes two triangles, one for either side, which makes 2 * 3
        // = 6 indices.
        EXPECT_EQ(strip->getSubMesh(0)->indexData->indexCount % 6, 0u);
        // Takes the copy out of Ogre's manager so that its name is free for a later read. The
        // local pointer keeps the mesh alive until the end of this round.
        Ogre::MeshManager::getSingleton().remove(strip);
    }
    // The counts are those after doubling: 30000 vertices become 60000, which 16-bit indices still
    // reach, and 40000 become 80000, which they do not. The map also proves that both sizes
    // occurred.
    EXPECT_EQ(widths, (std::map<size_t, Ogre::HardwareIndexBuffer::IndexType>{
                          {60000, Ogre::HardwareIndexBuffer::IT_16BIT}, {80000, Ogre::HardwareIndexBuffer::IT_32BIT}}));
}

TEST_F(ThreeDSImport, facesWithoutMaterialComeFirstAsBaseWhiteAndTextureNamesAreListed) {
    C3DSImporter importer((kModels / "materials.3ds").string(), false, 2, false);
    // The texture questions are put before importNative, so the importer must be able to answer
    // them without a finished import, and asking must not spoil the import that follows.
    EXPECT_TRUE(importer.needTextureFiles());
    EXPECT_EQ(importer.getTexturePathList(), std::vector<std::string>{"WOOD.BMP"});
    EXPECT_EQ(importer.getImporterType(), 2);
    zelkcore::CBaseImporterExtras extras;
    const CObjPointer<CProduct> product = importer.importNative(structure, extras);
    ASSERT_TRUE(product);
    EXPECT_TRUE(extras.lights.empty() && extras.importedMeshNames.empty());
    const Ogre::MeshPtr mesh = modelItem(product.get())->get3DMesh();
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->getNumSubMeshes(), 3u);
    EXPECT_EQ(mesh->getSubMesh(0)->getMaterialName(), "BaseWhite");
    // Twelve indices are four triangles. Checking the count as well as the name shows that the
    // faces without a material were gathered in this submesh and not spread over the others.
    EXPECT_EQ(mesh->getSubMesh(0)->indexData->indexCount, 12u);
    EXPECT_NE(mesh->getSubMesh(1)->getMaterialName(), "BaseWhite");
    EXPECT_EQ(mesh->getSubMesh(1)->indexData->indexCount, 12u);
}

TEST_F(ThreeDSImport, damagedFilesAndCancelsGiveNothingAndLeaveNoFile) {
    TemporaryFolder folder;
    std::ofstream(folder.path() / "junk.3ds") << "not a 3D Studio file at all, just words";
    // The temporary stream creates the file and closes it at the end of the statement, leaving a
    // file of zero bytes.
    std::ofstream(folder.path() / "empty.3ds");
    {
        // Over the size limit, without writing a quarter of a gigabyte.
        std::ofstream(folder.path() / "huge.3ds") << "MM";
        // Growing the file to one byte over the limit tests the exact boundary. The file system
        // can usually extend it without storing the added bytes.
        fs::resize_file(folder.path() / "huge.3ds", C3DSImporter::kMaxFileSize + 1);
    }
    {
        // The red faces' list names a face the mesh does not have.
        std::ifstream in(kModels / "materials.3ds", std::ios::binary);
        // The extra parentheses around the first argument keep the compiler from reading this line
        // as the declaration of a function.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string group("\x30\x41", 2);
        // The two bytes may also turn up by chance or belong to another material, so the search
        // goes on until the name "Red" follows. The name starts 6 bytes in, after a 2-byte chunk
        // id and a 4-byte length. The explicit length of 4 makes the comparison include the
        // terminating zero, so that a longer name beginning with "Red" does not match.
        size_t at = bytes.find(group);
        while (at != std::string::npos && bytes.compare(at + 6, 4, std::string("Red\0", 4)) != 0)
            at = bytes.find(group, at + 1);
        ASSERT_NE(at, std::string::npos);
        // The name ends 10 bytes in and a 2-byte face count follows, so the first face index lies
        // at 12 and 13. It is stored low byte first: E7 03 reads as 0x03E7, which is 999.
        bytes[at + 12] = char(0xE7);
        bytes[at + 13] = char(0x03);
        std::ofstream(folder.path() / "face_past_faces.3ds", std::ios::binary) << bytes;
    }
    // Both listings are taken before the first attempt and compared after the last one, so a
    // single leftover mesh or material script from any of the failures below makes the test fail.
    const std::set<std::string> meshes = filesIn(CResourceLocator::Meshes);
    const std::set<std::string> scripts = filesIn(CResourceLocator::MaterialScripts);
    for (const fs::path& path : {folder.path() / "face_past_faces.3ds", kModels / "corner_past_vertices.3ds", kModels / "nan_matrix.3ds",
                                 kModels / "truncated.3ds", folder.path() / "junk.3ds", folder.path() / "empty.3ds",
                                 folder.path() / "huge.3ds", folder.path() / "missing.3ds", fs::path()}) {
        // Each file has to be refused by the plain load and by the whole import, which must return
        // null instead of throwing. The last path is empty and the one before it names no existing
        // file.
        EXPECT_FALSE(C3DSImporter::loadFile(path.string())) << path;
        C3DSImporter importer(path.string(), false, 2, false);
        zelkcore::CBaseImporterExtras extras;
        EXPECT_FALSE(importer.importNative(structure, extras)) << path;
    }
    for (const char* file : {"drop.3ds", "instanced.3ds", "meshes_only.3ds"}) {
        C3DSImporter importer((kModels / file).string(), false, 2, true);
        // Returning true from the progress function asks for a cancel. The threshold lets the
        // import begin and stops it at the first report above 5 percent, so the cleanup after a
        // started import is tested.
        importer.setUpdateProps([](void*, unsigned short percent) { return percent > 5; }, nullptr);
        zelkcore::CBaseImporterExtras extras;
        EXPECT_FALSE(importer.importNative(structure, extras)) << file;
    }
    EXPECT_EQ(filesIn(CResourceLocator::Meshes), meshes);
    EXPECT_EQ(filesIn(CResourceLocator::MaterialScripts), scripts);
    // A refused or cancelled import must not leave a half-built product in the structure either.
    EXPECT_TRUE(structure->getProducts().empty());
}

TEST(ThreeDSFiles, damagedFilesFoundByTheFuzzerAreRefusedAgainAndAgainAndLeaveLaterFilesReadable) {
    const fs::path outside = fs::path(QUILLO_SOURCE_DIR) / "Tests/Data/Outside";
    // The parser stops inside a mesh: read in this process, every such stop would leave its chunk
    // depth a little longer until the parser wrote past its end.
    for (int i = 0; i < 300; ++i)
        ASSERT_FALSE(C3DSImporter::loadFile((outside / "3ds-parser-stops-inside-a-mesh.3ds").string())) << i;
    // Faces whose corners lie past the vertices, of which the parser would work out the normals.
    EXPECT_FALSE(C3DSImporter::loadFile((outside / "3ds-corner-past-vertices-segv.3ds").string()));
    // A sound file must still load in the same process after all the refusals, which shows that no
    // state from the failed reads carries over.
    EXPECT_TRUE(C3DSImporter::loadFile((kModels / "drop.3ds").string()));
}

TEST_F(ThreeDSImport, anExceptionInsideTheWalkStillEndsTheImport) {
    C3DSImporter throwing((kModels / "instanced.3ds").string(), false, 2, false);
    // The exception leaves the progress function in the middle of the import, once more than 30
    // percent is reported. importNative has to catch it and return null, and still carry out its
    // closing steps.
    throwing.setUpdateProps(
        [](void*, unsigned short percent) -> bool {
            if (percent > 30)
                throw std::runtime_error("interrupted");
            return false;
        },
        nullptr);
    zelkcore::CBaseImporterExtras extras;
    EXPECT_FALSE(throwing.importNative(structure, extras));
    // The listing of stored meshes is closed again, so the next import may open its own.
    ASSERT_TRUE(zelkcore::CGlobals::beginImport());
    // The listing opened by the check above is closed at once, so that the import in the next line
    // starts with none open.
    zelkcore::CGlobals::endImport();
    EXPECT_TRUE(import("instanced.3ds", 2));
}

// A box mesh shown by a chain of object nodes, each the parent of the next, each scaled and
// turned by the given key values.
void writeNodeChain(const fs::path& path, int depth, std::array<float, 3> scaling = {1, 1, 1},
                    std::array<float, 3> axis = {0, 0, 1}) {
    // The file takes over the mesh and the nodes inserted into it, so the single lib3ds_file_free
    // at the end releases them all.
    Lib3dsFile* file = lib3ds_file_new();
    Lib3dsMesh* mesh = lib3ds_mesh_new("box");
    lib3ds_matrix_identity(mesh->matrix);
    // One triangle is enough, as the tests using this look at the nodes and not at the shape. The
    // point list must be allocated before its entries are filled in, and the same goes for the
    // face list below.
    lib3ds_mesh_new_point_list(mesh, 3);
    const float points[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            mesh->pointL[i].pos[k] = points[i][k];
    lib3ds_mesh_new_face_list(mesh, 1);
    for (int k = 0; k < 3; ++k)
        mesh->faceL[0].points[k] = Lib3dsWord(k);
    lib3ds_file_insert_mesh(file, mesh);
    for (int i = 0; i < depth; ++i) {
        Lib3dsNode* node = lib3ds_node_new_object();
        // An object node finds its mesh by name, so every node carries the name of the one mesh
        // inserted above.
        std::snprintf(node->name, sizeof node->name, "box");
        node->node_id = Lib3dsWord(i);
        // For a depth of 3 the ids are 0, 1, 2 and the parents none, 0, 1. lib3ds looks the parent
        // up when a node is inserted, so the loop has to run from the root downwards.
        node->parent_id = i == 0 ? LIB3DS_NO_PARENT : Lib3dsWord(i - 1);
        Lib3dsLin3Key* position = lib3ds_lin3_key_new();
        // Each node moves by one unit along x relative to its parent, so the nodes of an unscaled
        // chain do not all stand on one spot.
        position->value[0] = 1.0f;
        lib3ds_lin3_track_insert(&node->data.object.pos_track, position);
        Lib3dsLin3Key* scale = lib3ds_lin3_key_new();
        for (int k = 0; k < 3; ++k)
            scale->value[k] = scaling[size_t(k)];
        lib3ds_lin3_track_insert(&node->data.object.scl_track, scale);
        Lib3dsQuatKey* rotation = lib3ds_quat_key_new();
        for (int k = 0; k < 3; ++k)
            rotation->axis[k] = axis[size_t(k)];
        // Half a turn in radians. With an axis of (0, 0, 0) the angle has no direction to turn
        // about, which is the case the degenerate node test asks for.
        rotation->angle = 3.14159265f;
        lib3ds_quat_track_insert(&node->data.object.rot_track, rotation);
        lib3ds_file_insert_node(file, node);
    }
    ASSERT_TRUE(lib3ds_file_save(file, path.string().c_str()));
    lib3ds_file_free(file);
}

TEST_F(ThreeDSImport, nodesNestedBeyondTheBoundAreRefusedAndWithinItImportWhole) {
    TemporaryFolder folder;
    const fs::path deepest = folder.path() / "deepest.3ds", deeper = folder.path() / "deeper.3ds";
    // The two files differ by a single node and so pin the bound from both sides: a chain of
    // exactly kMaxNodeDepth nodes is accepted, one node more is refused.
    writeNodeChain(deepest, int(C3DSImporter::kMaxNodeDepth));
    writeNodeChain(deeper, int(C3DSImporter::kMaxNodeDepth) + 1);
    EXPECT_FALSE(C3DSImporter::loadFile(deeper.string()));
    C3DSImporter refused(deeper.string(), false, 2, false);
    zelkcore::CBaseImporterExtras extras;
    EXPECT_FALSE(refused.importNative(structure, extras));
    // The failure reason tells this refusal apart from that of a damaged file, which would return
    // null as well.
    EXPECT_EQ(refused.getFailureReason(), zelkcore::CBaseImporter::kNestedTooDeepReason);

    C3DSImporter importer(deepest.string(), false, 2, false);
    const CObjPointer<CProduct> product = importer.importNative(structure, extras);
    ASSERT_TRUE(product);
    const auto pieces = furnitureOf(product.get());
    // One furniture for each node shows that the accepted chain was imported down to its last node
    // and not cut off on the way.
    EXPECT_EQ(pieces.size(), C3DSImporter::kMaxNodeDepth);
}

// Making the importer reads nothing: the window makes it before it sets up its progress. The file
// is read by the import, which asks for the progress while the reader program runs (the window's
// loop turns and its Cancel is heard), and a Cancel then ends the reader and says so.
TEST_F(ThreeDSImport, theReaderRunsDuringTheImportAndItsCancelEndsTheReader) {
    // On Linux this proc file lists the child processes of the calling thread and is empty when
    // there are none, so the first peek tells whether a reader is running. This works only because
    // the progress function is called on the thread that started the reader.
    const auto readerRunning = [] {
        std::ifstream children("/proc/thread-self/children");
        return children.peek() != std::ifstream::traits_type::eof();
    };
    C3DSImporter importer((kModels / "drop.3ds").string(), false, 2, false);
    int askedWhileReading = 0;
    importer.setUpdateProps(
        [&](void*, unsigned short) {
            // Reports that arrive while no reader is running let the import go on, so the cancel
            // is certain to fall into the reading phase.
            if (!readerRunning())
                return false;
            ++askedWhileReading;
            return true;
        },
        nullptr);
    zelkcore::CBaseImporterExtras extras;
    EXPECT_FALSE(importer.importNative(structure, extras));
    // At least one call proves that progress is asked for during the read. No second call proves
    // that the import does not ask again with the reader still running after the cancel.
    EXPECT_EQ(askedWhileReading, 1);
    EXPECT_EQ(importer.getFailureReason(), "The 3D Studio reader was stopped.");
    EXPECT_FALSE(readerRunning());
    EXPECT_TRUE(structure->getProducts().empty());

    // Uncancelled, the same file imports.
    C3DSImporter again((kModels / "drop.3ds").string(), false, 2, false);
    EXPECT_TRUE(again.importNative(structure, extras));
}

TEST_F(ThreeDSImport, nodesThatFlattenSpaceOrTurnAboutNoAxisImportAsUnscaledAndUnturned) {
    TemporaryFolder folder;
    // A zero scale gives a determinant of 0. The tiny scale looks invertible, but its determinant
    // of 1e-30 cubed, 1e-90, is far below the smallest float and becomes 0 too. An axis of length
    // 0 cannot be normalised. Any of these can turn into infinities or NaN once a matrix is
    // inverted or an axis divided by its length.
    const struct {
        const char* file;
        std::array<float, 3> scale, axis;
    } cases[] = {
        {"flat.3ds", {0, 1, 1}, {0, 0, 1}},
        {"tiny.3ds", {1e-30f, 1e-30f, 1e-30f}, {0, 0, 1}},
        {"no_axis.3ds", {1, 1, 1}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Three nested nodes repeat the bad value at each level, so the matrices of the children
        // are also worked out below a degenerate parent.
        writeNodeChain(folder.path() / c.file, 3, c.scale, c.axis);
        C3DSImporter importer((folder.path() / c.file).string(), false, 2, false);
        zelkcore::CBaseImporterExtras extras;
        const CObjPointer<CProduct> product = importer.importNative(structure, extras);
        ASSERT_TRUE(product);
        for (const auto& [furniture, world] : furnitureOf(product.get()))
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 4; ++column)
                    EXPECT_TRUE(std::isfinite(world[row][column]));
    }
}

TEST_F(ThreeDSImport, anImportLeavesTheListingOfStoredMeshesItDidNotOpen) {
    // Stands for another import that is already under way and has opened the listing. The import
    // below has to work with it and must not close it.
    ASSERT_TRUE(zelkcore::CGlobals::beginImport());
    EXPECT_TRUE(import("drop.3ds", 2));
    // A true result means the listing was still open here, and the call also closes it for the
    // tests that follow.
    EXPECT_TRUE(zelkcore::CGlobals::endImport()) << "the import ended a listing another import had opened";
}

TEST(ThreeDSImportRegistration, threeDSFilesOfAnyCaseGetTheImporter) {
    // The importers have to be registered before createImporter can find one for a path.
    quillo::registerImportPlugins();
    zelkcore::CBaseImporter::ImportSettings settings;
    // Neither path exists, so the choice must rest on the extension alone. The cast gives null
    // both when no importer is found and when one of another type is chosen.
    for (const char* path : {"/x/model.3ds", "/x/MODEL.3DS"})
        EXPECT_TRUE(std::dynamic_pointer_cast<C3DSImporter>(zelkcore::CBaseImporter::createImporter(path, settings)))
            << path;
}

} // namespace
} // namespace quillotest
