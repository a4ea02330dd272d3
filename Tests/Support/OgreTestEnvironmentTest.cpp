#include "Tests/Support/OgreTestEnvironment.h"
#include "Tests/Support/TemporaryFolder.h"

#include <Ogre.h>
#include <OgreDefaultHardwareBufferManager.h>

#include <fstream>
#include <iterator>

namespace quillotest {
namespace {

bool near(const Ogre::ColourValue& a, const Ogre::ColourValue& b) {
    const float tolerance = 0.1f;
    return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance && std::abs(a.b - b.b) < tolerance;
}

using OgreRenderEnvironment = OgreRenderTest;

TEST_F(OgreRenderEnvironment, rendersAFrameIntoATextureAndReadsItBack) {
    ASSERT_NE(window(), nullptr);
    EXPECT_TRUE(window()->isHidden());

    // A green square in the middle of the view over a red background.
    Ogre::ManualObject* square = sceneManager()->createManualObject("square");
    square->begin("BaseWhiteNoLighting", Ogre::RenderOperation::OT_TRIANGLE_LIST);
    const Ogre::ColourValue green(0, 1, 0);
    for (auto [x, y] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}}) {
        square->position(x, y, 0);
        square->colour(green);
    }
    square->quad(0, 1, 2, 3);
    square->end();
    sceneManager()->getRootSceneNode()->attachObject(square);

    Ogre::Camera* camera = sceneManager()->createCamera("camera");
    Ogre::SceneNode* cameraNode = sceneManager()->getRootSceneNode()->createChildSceneNode();
    cameraNode->attachObject(camera);
    cameraNode->setPosition(0, 0, 5);
    camera->setNearClipDistance(0.1f);
    camera->setAspectRatio(1);

    Ogre::Image image;
    renderToImage(camera, 64, 64, Ogre::ColourValue(1, 0, 0), image);

    EXPECT_TRUE(near(image.getColourAt(32, 32, 0), green)) << "centre " << image.getColourAt(32, 32, 0);
    EXPECT_TRUE(near(image.getColourAt(1, 1, 0), Ogre::ColourValue(1, 0, 0))) << "corner " << image.getColourAt(1, 1, 0);
}

TEST_F(OgreRenderEnvironment, writesTheEngineLogToAFileAndNotToStandardOutput) {
    Ogre::LogManager::getSingleton().logMessage("quillo log probe");
    std::ifstream log(ogreTestLogPath());
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("quillo log probe"), std::string::npos);
    EXPECT_NE(text.find("OpenGL"), std::string::npos);
}

using OgreHeadlessEnvironment = OgreHeadlessTest;

TEST_F(OgreHeadlessEnvironment, buildsAndSerialisesAMeshWithoutARenderSystem) {
    EXPECT_EQ(root()->getRenderSystem(), nullptr);

    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual("triangle", Ogre::RGN_DEFAULT);
    Ogre::SubMesh* sub = mesh->createSubMesh();
    sub->useSharedVertices = false;
    sub->vertexData = new Ogre::VertexData();
    sub->vertexData->vertexCount = 3;
    sub->vertexData->vertexDeclaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    Ogre::HardwareVertexBufferSharedPtr vertices = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
        sizeof(float) * 3, 3, Ogre::HardwareBuffer::HBU_STATIC);
    const float positions[9] = {0, 0, 0, 2, 0, 0, 0, 3, 1};
    vertices->writeData(0, sizeof positions, positions);
    sub->vertexData->vertexBufferBinding->setBinding(0, vertices);
    mesh->_setBounds(Ogre::AxisAlignedBox(0, 0, 0, 2, 3, 1), false);
    mesh->load();

    Ogre::MeshSerializer serializer;
    TemporaryFolder folder;
    const std::string path = (folder.path() / "triangle.mesh").string();
    serializer.exportMesh(mesh.get(), path);
    Ogre::MeshManager::getSingleton().remove(mesh);
    mesh.reset();

    std::ifstream file(path, std::ios::binary);
    Ogre::DataStreamPtr stream(new Ogre::FileStreamDataStream(&file, false));
    Ogre::MeshPtr loaded = Ogre::MeshManager::getSingleton().createManual("triangle-read", Ogre::RGN_DEFAULT);
    serializer.importMesh(stream, loaded.get());
    ASSERT_EQ(loaded->getNumSubMeshes(), 1u);
    EXPECT_EQ(loaded->getSubMesh(0)->vertexData->vertexCount, 3u);
    EXPECT_EQ(loaded->getBounds().getMaximum(), Ogre::Vector3(2, 3, 1));
    Ogre::MeshManager::getSingleton().remove(loaded);
}

} // namespace
} // namespace quillotest
