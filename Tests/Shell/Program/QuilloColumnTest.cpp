// The program opens a document with a column standing in a room: its plan pictures show in the
// plan, and its stacked meshes stand before the eye in 3D. The meshes and the plan
// picture are made here and travel inside the document. Each picture is compared with the same
// room without the column.
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CColumn.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Walls/CWall.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Shell/Program/ProgramRuns.h"
#include "Tests/Shell/ShellFixture.h"
#include "Tests/Support/TemporaryFolder.h"

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreSubMesh.h>
#include <OgreMeshSerializer.h>

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>

namespace quillotest {
namespace {

using namespace zelkcore;

Ogre::MeshPtr makeEmptyMesh(const std::string& name) {
    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
    if (meshes.resourceExists(name, Ogre::RGN_DEFAULT))
        meshes.remove(name, Ogre::RGN_DEFAULT);
    return meshes.createManual(name, Ogre::RGN_DEFAULT);
}

// A closed box of twelve triangles in system memory: the program's engine has no drawing
// context in the test process, and only the file matters here.
Ogre::MeshPtr boxMesh(Ogre::HardwareBufferManagerBase& buffers, const std::string& name,
                      const Ogre::AxisAlignedBox& box) {
    Ogre::MeshPtr mesh = makeEmptyMesh(name);
    auto* vertices = new Ogre::VertexData(&buffers);
    vertices->vertexCount = 8;
    vertices->vertexDeclaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    vertices->vertexDeclaration->addElement(0, 12, Ogre::VET_FLOAT3, Ogre::VES_NORMAL);
    std::vector<float> floats;
    for (int i = 0; i < 8; ++i) {
        const Ogre::Vector3 p = box.getAllCorners()[i];
        const Ogre::Vector3 n = (p - box.getCenter()).normalisedCopy();
        floats.insert(floats.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    auto vertexBuffer = buffers.createVertexBuffer(24, 8, Ogre::HardwareBuffer::HBU_STATIC);
    vertexBuffer->writeData(0, floats.size() * sizeof(float), floats.data());
    vertices->vertexBufferBinding->setBinding(0, vertexBuffer);
    mesh->sharedVertexData = vertices;
    // The engine's corner order: 0-3 the far face, 4-7 the near one.
    const std::vector<uint16_t> indices = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 0, 3, 4, 0, 4, 5,
                                           1, 6, 7, 1, 7, 2, 0, 5, 6, 0, 6, 1, 3, 2, 7, 3, 7, 4};
    Ogre::SubMesh* sub = mesh->createSubMesh();
    sub->useSharedVertices = true;
    sub->setMaterialName("BaseWhite");
    sub->indexData->indexBuffer =
        buffers.createIndexBuffer(Ogre::HardwareIndexBuffer::IT_16BIT, indices.size(), Ogre::HardwareBuffer::HBU_STATIC);
    sub->indexData->indexBuffer->writeData(0, indices.size() * sizeof(uint16_t), indices.data());
    sub->indexData->indexCount = indices.size();
    mesh->_setBounds(box, false);
    return mesh;
}

const QRgb kPlanColour = qRgb(220, 30, 30);

bool isPlanPicture(QRgb pixel) { return qRed(pixel) > 170 && qGreen(pixel) < 90 && qBlue(pixel) < 90; }

struct ColumnDocuments : ::testing::Test {
    // A room of low walls round the square of side 4 about the origin; with the column, one of
    // 0.8 square rising to 2.6 in its middle, the capital and base 1 square.
    std::string write(const TemporaryFolder& folder, const char* name, bool withColumn) {
        const std::string data = CXSettings::getApplicationDataPath();
        std::filesystem::create_directories(data + "/Meshes");
        std::filesystem::create_directories(data + "/Images");
        Ogre::DefaultHardwareBufferManagerBase buffers;
        Ogre::MeshSerializer serializer;
        const struct {
            const char* name;
            Ogre::AxisAlignedBox box;
        } parts[] = {{"column-capital.mesh", Ogre::AxisAlignedBox(-0.5f, -0.5f, 0, 0.5f, 0.5f, 0.3f)},
                     {"column-shaft.mesh", Ogre::AxisAlignedBox(-0.4f, -0.4f, 0, 0.4f, 0.4f, 1)},
                     {"column-base.mesh", Ogre::AxisAlignedBox(-0.5f, -0.5f, 0, 0.5f, 0.5f, 0.2f)}};
        for (const auto& part : parts)
            serializer.exportMesh(boxMesh(buffers, part.name, part.box).get(), data + "/Meshes/" + part.name);
        QImage picture(32, 32, QImage::Format_RGB32);
        picture.fill(kPlanColour);
        picture.save(QString::fromStdString(data + "/Images/column-plan.png"));

        const std::string path = (folder.path() / name).string();
        CommandsTestProject test;
        CProject& project = *test.project;
        CInterfaceSettings settings = project.getInterfaceSettings();
        settings.m_viewsMode = 3;
        project.setInterfaceSettings(settings);
        // The eye near the south wall, looking north at the room's middle.
        if (CViewContext* context = project.getViewContext(MODEL_VIEW))
            context->setCameraPositionAndOrientation({0, -1.8f, 1.65f},
                                                     Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z));
        CBuildingStorey* storey = project.getCurrentBuildingStorey();
        const CXPoint corners[4] = {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}};
        for (int i = 0; i < 4; ++i) {
            CObjPointer<CWall> wall =
                CWall::createEmptyWall(storey, Ogre::Vector3(corners[i].x, corners[i].y, 0.0f), 0.6f, 0.2f);
            storey->addProduct(wall.get());
            wall->moveXYControlTo(2, corners[(i + 1) % 4], false);
            wall->createRepresentation(PLAN_VIEW, 0.01f);
        }
        storey->invalidateWallConnections(EWT_StoreyWall);
        if (withColumn) {
            CObjPointer<CColumn> column =
                CColumn::create(storey, "column-shaft.mesh", "column-plan.png", "column-base.mesh", "column-plan.png",
                                "column-capital.mesh", "column-plan.png", 0.01f);
            if (!column) {
                ADD_FAILURE() << "no column";
                return std::string();
            }
            storey->addProduct(column.get());
            EXPECT_TRUE(column->_setHeight(2.6f));
        }
        test.commands->updateAllRoomDatabasesIfRequired();
        test.endPass();
        auto writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
        if (!project.saveDocument(*writer) || !writer->writeDocumentToUrl(path)) {
            ADD_FAILURE() << "the document was not written";
            return std::string();
        }
        for (const auto& part : parts) {
            Ogre::MeshManager::getSingleton().remove(part.name, Ogre::RGN_DEFAULT);
            std::filesystem::remove(data + "/Meshes/" + part.name);
        }
        std::filesystem::remove(data + "/Images/column-plan.png");
        return path;
    }
};

using Shot = ProgramShot;

int countIn(const QImage& image, const QRect& rect, bool (*test)(QRgb)) {
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += test(image.pixel(x, y));
    return count;
}

TEST_F(ColumnDocuments, aColumnInARoomShowsInThePlanAndIn3D) {
    ASSERT_TRUE(shellEngineStarted());
    TemporaryFolder folder;
    const std::string withColumn = write(folder, "column.qlzd", true);
    const std::string without = write(folder, "room.qlzd", false);
    ASSERT_FALSE(withColumn.empty() || without.empty());
    const Shot shot = grabProgram(folder, withColumn, "column.png");
    const Shot room = grabProgram(folder, without, "room.png");
    ASSERT_FALSE(shot.image.isNull() || room.image.isNull());
    ASSERT_EQ(shot.plan, room.plan);
    ASSERT_EQ(shot.view3D, room.view3D);

    // The plan pictures fill the column's footprint in the middle of the room.
    QRect footprint;
    for (int y = shot.plan.top(); y <= shot.plan.bottom(); ++y)
        for (int x = shot.plan.left(); x <= shot.plan.right(); ++x)
            if (isPlanPicture(shot.image.pixel(x, y)))
                footprint |= QRect(x, y, 1, 1);
    ASSERT_GT(footprint.width(), 8) << "no column in the plan";
    EXPECT_NEAR(double(footprint.width()) / footprint.height(), 1.0, 0.2) << "a square footprint";
    EXPECT_EQ(countIn(room.image, room.plan, isPlanPicture), 0);

    // In 3D it stands where the room alone shows its far wall.
    int changed = 0;
    for (int y = shot.view3D.top(); y <= shot.view3D.bottom(); ++y)
        for (int x = shot.view3D.left(); x <= shot.view3D.right(); ++x)
            changed += pixelsDiffer(shot.image.pixel(x, y), room.image.pixel(x, y));
    EXPECT_GT(changed, shot.view3D.width() * shot.view3D.height() / 500) << "no column in 3D";
}

} // namespace
} // namespace quillotest
