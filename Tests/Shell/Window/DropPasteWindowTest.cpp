// Pasting and dropping into a document window: the real clipboard and synthetic drag events through
// the plan and 3D hosts. Each gesture is one undo step whose undo and redo give back the saved
// documents.
#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Data/CXClipboard.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/System/CXAlertPresenter.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Materials/CMaterialInfo.h"
#include "Core/Model/Annotations/CImage.h"
#include "Core/Model/Annotations/CSprite.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Qt/CXPasteboardQt.h"
#include "Core/Serialization/CRootSerializerClients.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Core/Walls/CWall.h"
#include "Tests/Shell/ShellFixture.h"
#include "Tests/Shell/Window3DHelpers.h"
#include "Tests/Support/SavedDocuments.h"
#include "Tests/View3D/CollisionRoom.h"
#include "UI/Qt/App/CXAlertPresenterQt.h"
#include "UI/Qt/Views/I2DView.h"
#include "UI/Qt/Views/I3DView.h"

#include <OgreCamera.h>
#include <OgreMeshManager.h>
#include <OgreSceneNode.h>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>
#include <QUrl>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IMainWindow;

const char* const kProducts = "com.vantrelsoft.quillo.arrayofzippedxmldocuments";
const char* const kMaterials = "com.vantrelsoft.quillo.materialInfos";
// A catalog material no wall of a new document wears.
const char* const kShippedMaterial = "{a6f3e02a-d7d8-0f41-8aa3-8ef13c2b3b5d}";

QString mimeOf(const std::string& type) { return QString::fromStdString(CXPasteboardQt::mimeTypeOf(type)); }

QByteArray bytesOf(const std::shared_ptr<CXData>& data) {
    return data ? QByteArray(static_cast<const char*>(data->bytes()), qsizetype(data->length())) : QByteArray();
}

// A room front seen by the 3D view: a 0.2 m wall from (0, 4) to (4, 4) and a 0.3 m wall from
// (4.6, 4) to (9, 4), a one-metre box chair on the floor at (1, 0), the camera at (4.5, -3, 2.6)
// looking at the walls; the plan beside it.
class DropPasteWindow : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (HasFatalFailure())
            return;
        // The core's questions reach the answerer as the program's own do.
        CXAlertPresenter::install(&m_presenter);
        m_document = m_delegate.newDocument();
        m_window = m_document->getMainWindowController();
        m_window->resize(1200, 700);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
        m_window->setMainWindowViewMode(IMainWindow::kView3D | IMainWindow::kViewPlan, false);
        m_project = m_window->getProject();
        m_controller = m_project->getUIController();
        m_storey = m_project->getCurrentBuildingStorey();
        m_view = m_window->get3DView();
        ASSERT_NE(m_view, nullptr);
        thin = addWall({0, 4, 0}, {4, 4}, 0.2f);
        thick = addWall({4.6f, 4, 0}, {9, 4}, 0.3f);
        m_boxMesh = makeBoxMesh("dropPasteBox.mesh", {0, 0, 0}, {1, 1, 1});
        chair = CFurniture::createImpl(m_storey, "dropPasteBox.mesh", m_boxMesh, CPlacement(), "chair.svg", 1.0f, false);
        ASSERT_TRUE(chair);
        chair->setPlacementData(CPlacement({1.0f, 0.0f, 0.0f}, Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE));
        m_storey->insertProduct(chair.get(), nullptr);
        m_window->activateWindow();
        refresh();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_view->isResizeSettling(); }, 15000));
        Ogre::SceneNode* node = m_view->camera()->getParentSceneNode();
        node->setPosition(4.5f, -3.0f, 2.6f);
        node->lookAt(Ogre::Vector3(4.5f, 3.0f, 0.8f), Ogre::Node::TS_WORLD);
        refresh();
        m_document->undoStack()->closeImplicitGroup();
        m_document->undoStack()->removeAllActions();
        m_pictures = (m_folder.path() / "pictures").string();
        CXFileManager::createDirectoryAtPath(m_pictures, true);
    }
    void TearDown() override {
        if (m_document)
            m_document->undoStack()->removeAllActions();
        QApplication::clipboard()->clear();
        CXAlertPresenter::install(nullptr);
        thin = thick = CObjPointer<CWall>();
        chair = CObjPointer<CFurniture>();
        ShellTest::TearDown();
        CXOgreLockGuard lock;
        m_boxMesh.reset();
        Ogre::MeshManager::getSingleton().remove("dropPasteBox.mesh", "General");
    }
    CObjPointer<CWall> addWall(const Ogre::Vector3& from, const CXPoint& to, float thickness) {
        return addWallTo(m_storey, from, to, thickness);
    }
    void refresh() { refreshWindow(m_controller, m_view); }
    // Lets the clipboard readers and their continuations run until `done` and the paste's undo
    // group has closed: a paste of files runs as an activity whose group closes on a later turn of
    // the main queue than its last insertion, so the step is not titled before then.
    bool settle(const std::function<bool()>& done) const {
        const bool reached =
            QTest::qWaitFor([&] { return done() && m_document->undoStack()->groupingLevel() == 0; }, 5000);
        QTest::qWait(50);
        return reached;
    }
    CView2DBaseResourcer* plan() const { return m_window->getPlanController(); }
    CSelection& selection() const { return *m_project->getSelection(); }
    std::vector<CObjPointer<CProduct>> selected() const {
        std::vector<CObjPointer<CProduct>> products;
        selection().getSortedSelectedProducts(products);
        return products;
    }
    template <class T> std::vector<T*> productsOf() const {
        std::vector<T*> found;
        // Annotations and pictures are the storey's auxiliary products.
        for (const auto* list : {&m_storey->getProducts(), &m_storey->getAuxiliaryProducts()})
            for (const auto& product : *list)
                if (auto* typed = dynamic_cast<T*>(product.get()))
                    found.push_back(typed);
        return found;
    }
    // The furniture a drop or paste added: the last one, or the first when the last is the chair.
    CFurniture* otherFurniture() const {
        const std::vector<CFurniture*> all = productsOf<CFurniture>();
        return all.back() == chair.get() ? all.front() : all.back();
    }
    // The plan point as the plan host's widget shows it.
    QPointF planWidgetPoint(const CXPoint& model) const { return m_window->get2DView()->widgetPointOf(model); }
    QPoint pointOf3D(const Ogre::Vector3& world) const { return widgetPointOf3D(*m_view, world); }
    // A drag with the data entering the widget, moving and dropping at the point.
    static void dragAndDrop(QWidget* widget, const QMimeData& data, const QPointF& at) {
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &drop);
    }
    std::string writePng(const std::string& name, int width, int height) const {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(QColor(200, 40, 40));
        const std::string path = m_pictures + "/" + name;
        EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
        return path;
    }
    std::string writeText(const std::string& name, const std::string& text) const {
        const std::string path = m_pictures + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static std::vector<std::string> importFolders() {
        std::vector<std::string> names, found;
        CXFileManager::contentsOfDirectoryAtPath(CXSettings::getTmpDirectory(), names);
        for (const std::string& name : names)
            if (name.rfind("Import_", 0) == 0)
                found.push_back(name);
        return found;
    }
    std::vector<std::string> titlesAsked() const {
        std::vector<std::string> titles;
        for (const auto& question : m_asked)
            titles.push_back(question.message);
        return titles;
    }
    void expectOneStep(const std::function<bool()>& gesture, const char* title, const std::function<void()>& check) {
        expectOneUndoStep(*m_project, *m_document->undoStack(), gesture, title, check, [this] { refresh(); },
                          firstDifference);
    }
    std::shared_ptr<CXData> chairDocument() const {
        return CRootSerializerClients::documentDataForProducts({CObjPointer<CProduct>(chair.get())});
    }

    quillo::MyDocument* m_document = nullptr;
    IMainWindow* m_window = nullptr;
    CProject* m_project = nullptr;
    UIController* m_controller = nullptr;
    CBuildingStorey* m_storey = nullptr;
    quillo::I3DView* m_view = nullptr;
    Ogre::MeshPtr m_boxMesh;
    CObjPointer<CWall> thin, thick;
    CObjPointer<CFurniture> chair;
    std::string m_pictures;
    quillo::CXAlertPresenterQt m_presenter;
};

// Three copied documents pasted at a plan point: the first centred on it, the next ones one metre
// further right and down each, selected together, one step "Paste".
TEST_F(DropPasteWindow, pastedProductsAreCentredOnThePointAndCascade) {
    const std::shared_ptr<CXData> document = chairDocument();
    ASSERT_TRUE(document);
    CXClipboard(true).addContentVector(kProducts, {document, document, document});
    const CXPoint at(10.0f, -6.0f);
    const size_t before = productsOf<CFurniture>().size();
    expectOneStep(
        [&] {
            plan()->paste(CXClipboard(false), at);
            const bool pasted = settle([&] { return productsOf<CFurniture>().size() == before + 3; });
            EXPECT_EQ(selection().selectionCount(), 3);
            return pasted;
        },
        "Paste", [&] {
            std::vector<CFurniture*> pasted;
            for (CFurniture* f : productsOf<CFurniture>())
                if (f != chair.get())
                    pasted.push_back(f);
            ASSERT_EQ(pasted.size(), 3u);
            std::sort(pasted.begin(), pasted.end(), [](CFurniture* a, CFurniture* b) {
                return a->getWorldAABB(0).getCenter().x < b->getWorldAABB(0).getCenter().x;
            });
            for (size_t i = 0; i < 3; ++i) {
                const Ogre::Vector3 centre = pasted[i]->getWorldAABB(0).getCenter();
                EXPECT_NEAR(centre.x, at.x + float(i), 1e-3f) << i;
                EXPECT_NEAR(centre.y, at.y - float(i), 1e-3f) << i;
            }
        });
}

// Plain and rich text each paste as one selected text annotation 150 x 100 line widths at the
// point, "Insert Text Annotation".
TEST_F(DropPasteWindow, pastedTextBecomesOneSelectedTextAnnotation) {
    struct Case {
        const char* name;
        std::function<void()> fill;
        const char* expected;
    } cases[] = {
        {"plain", [] { QApplication::clipboard()->setText("Kitchen"); }, "Kitchen"},
        {"rtf",
         [] {
             auto* mime = new QMimeData;
             mime->setData("text/rtf", QByteArray("{\\rtf1\\ansi {\\b Hall}}"));
             QApplication::clipboard()->setMimeData(mime);
         },
         "Hall"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.fill();
        const std::vector<CText*> before = productsOf<CText>();
        const CXPoint at(3.0f, 2.0f);
        expectOneStep(
            [&] {
                plan()->paste(CXClipboard(false), at);
                const bool pasted = settle([&] { return productsOf<CText>().size() == before.size() + 1; });
                EXPECT_EQ(selection().selectionCount(), 1);
                EXPECT_NE(dynamic_cast<CText*>(selected().empty() ? nullptr : selected().front().get()), nullptr);
                return pasted;
            },
            "Insert Text Annotation", [&] {
                CText* text = nullptr;
                for (CText* found : productsOf<CText>())
                    if (std::find(before.begin(), before.end(), found) == before.end())
                        text = found;
                ASSERT_NE(text, nullptr);
                EXPECT_NEAR(text->getLocation().x, at.x, 1e-4f);
                EXPECT_NEAR(text->getLocation().y, at.y, 1e-4f);
                const float line = plan()->getLineWidth();
                EXPECT_NEAR(text->getRealSize().width, 150.0f * line, 1e-4f);
                EXPECT_NEAR(text->getRealSize().height, 100.0f * line, 1e-4f);
                EXPECT_NE(text->getSharedText()->getAttributedString().getUTF8string().find(c.expected),
                          std::string::npos);
            });
        m_document->undoStack()->removeAllActions();
    }
}

// Pasted files: each picture is asked about in turn (Cancel on the first still asks the next), a
// picture that cannot be read names itself in the import-failed alert, the model file goes to the
// window's import uncopied, and every copy folder is gone afterwards.
TEST_F(DropPasteWindow, pastedPictureFilesAreAskedInTurnAndTheirCopiesRemoved) {
    const std::string first = writePng("first.png", 40, 30);
    const std::string broken = writeText("broken.png", "no picture at all");
    const std::string second = writePng("second.png", 20, 10);
    const std::string model = writeText("chair.obj", "v 0 0 0\n");
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(QString::fromStdString(first)), QUrl::fromLocalFile(QString::fromStdString(model)),
                   QUrl::fromLocalFile(QString::fromStdString(broken)),
                   QUrl::fromLocalFile(QString::fromStdString(second))});
    QApplication::clipboard()->setMimeData(mime);
    // The model file's import answers first (OK), then the pictures: Cancel, As 2D image (fails:
    // OK), As 2D image.
    m_answers = {0, 1, 0, 0, 0};
    m_asked.clear();
    plan()->paste(CXClipboard(false), CXPoint(2.0f, 1.0f));
    ASSERT_TRUE(settle([&] { return productsOf<CImage>().size() == 1; }));
    const std::vector<std::string> titles = titlesAsked();
    const std::string kind = "How do you want to import picture?";
    const std::vector<std::string> pictureTitles(std::find(titles.begin(), titles.end(), kind), titles.end());
    ASSERT_EQ(pictureTitles.size(), 4u) << ::testing::PrintToString(titles);
    EXPECT_EQ(pictureTitles[0], kind);
    EXPECT_EQ(pictureTitles[1], kind);
    EXPECT_EQ(pictureTitles[2], "broken.png file can not be imported.");
    EXPECT_EQ(pictureTitles[3], kind);
    EXPECT_EQ(m_asked[size_t(std::find(titles.begin(), titles.end(), kind) - titles.begin())].buttons,
              (std::vector<std::string>{"As 2D image", "Cancel", "As 3D image"}));
    // The model file reached the window's import, which tells it cannot load it yet.
    EXPECT_NE(std::find_if(titles.begin(), titles.end(),
                           [](const std::string& t) { return t.find("could not be loaded") != std::string::npos; }),
              titles.end());
    EXPECT_TRUE(importFolders().empty()) << ::testing::PrintToString(importFolders());
    EXPECT_STREQ(m_document->undoStack()->undoActionName(), "Insert Image");
    ASSERT_EQ(selection().selectionCount(), 1);
    EXPECT_EQ(selected().front().get(), productsOf<CImage>().front());
}

// A bitmap on the clipboard pastes as a plan picture at the point without a question; the plan
// drop of products pastes them centred at the drop point.
TEST_F(DropPasteWindow, aBitmapPastesAsAPlanPictureAndDroppedProductsLandAtTheDropPoint) {
    QImage image(32, 16, QImage::Format_ARGB32);
    image.fill(QColor(20, 120, 220));
    QApplication::clipboard()->setImage(image);
    const CXPoint at(-3.0f, 1.5f);
    m_asked.clear();
    expectOneStep(
        [&] {
            plan()->paste(CXClipboard(false), at);
            return settle([&] { return productsOf<CImage>().size() == 1; });
        },
        "Insert Image", [&] {
            ASSERT_EQ(productsOf<CImage>().size(), 1u);
            const Ogre::Vector3 where = productsOf<CImage>().front()->getLocation();
            EXPECT_NEAR(where.x, at.x, 1e-4f);
            EXPECT_NEAR(where.y, at.y, 1e-4f);
        });
    EXPECT_TRUE(m_asked.empty());
    m_document->undoStack()->removeAllActions();

    QMimeData drag;
    drag.setData(mimeOf(kProducts), bytesOf(CXClipboard::encodeContentVector({chairDocument()})));
    const CXPoint dropAt = plan()->getVisibleRect().origin + CXPoint(3.0f, 3.0f);
    const size_t before = productsOf<CFurniture>().size();
    expectOneStep(
        [&] {
            dragAndDrop(m_window->get2DView(), drag, planWidgetPoint(dropAt));
            const bool dropped = settle([&] { return productsOf<CFurniture>().size() == before + 1; });
            EXPECT_EQ(selection().selectionCount(), 1);
            return dropped;
        },
        "Paste", [&] {
            CFurniture* pasted = otherFurniture();
            ASSERT_NE(pasted, chair.get());
            const Ogre::Vector3 centre = pasted->getWorldAABB(0).getCenter();
            EXPECT_NEAR(centre.x, dropAt.x, 0.05f);
            EXPECT_NEAR(centre.y, dropAt.y, 0.05f);
        });
}

// A clipboard with both PDF and bitmap data pastes the PDF: a plan picture of its first page, one
// pixel a point.
TEST_F(DropPasteWindow, aPdfWinsOverABitmapAndPastesItsFirstPage) {
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QSizeF(120, 60), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        painter.fillRect(QRectF(0, 0, 40, 40), Qt::black);
    }
    QImage bitmap(32, 16, QImage::Format_ARGB32);
    bitmap.fill(QColor(20, 120, 220));
    auto* mime = new QMimeData;
    mime->setData("application/pdf", pdf);
    mime->setImageData(bitmap);
    QApplication::clipboard()->setMimeData(mime);
    const CXPoint at(1.0f, 2.0f);
    expectOneStep(
        [&] {
            plan()->paste(CXClipboard(false), at);
            return settle([&] { return productsOf<CImage>().size() == 1; });
        },
        "Insert Image", [&] {
            ASSERT_EQ(productsOf<CImage>().size(), 1u);
            const std::shared_ptr<CXImage> picture = productsOf<CImage>().front()->image();
            ASSERT_TRUE(picture);
            EXPECT_EQ(picture->getSize().width, 120.0f);
            EXPECT_EQ(picture->getSize().height, 60.0f);
        });
}

// In 3D a product dropped on the thick wall stands in front of it on the wall's storey, turned to
// face the viewer; a material dropped on the wall's side paints that side; a picture file dropped
// on the wall asks how to take it, on empty space it stands as a 3D image without a question.
TEST_F(DropPasteWindow, dropsOnThe3DViewPlaceProductsPaintSidesAndAskAboutPictures) {
    const Ogre::Vector3 onWall(6.0f, 3.85f, 1.2f);
    const QPointF wallPoint = pointOf3D(onWall);
    QMimeData products;
    products.setData(mimeOf(kProducts), bytesOf(CXClipboard::encodeContentVector({chairDocument()})));
    const size_t before = productsOf<CFurniture>().size();
    expectOneStep(
        [&] {
            dragAndDrop(m_view, products, wallPoint);
            const bool dropped = settle([&] { return productsOf<CFurniture>().size() == before + 1; });
            EXPECT_EQ(selection().selectionCount(), 1);
            return dropped;
        },
        "Paste", [&] {
            CFurniture* dropped = otherFurniture();
            ASSERT_NE(dropped, chair.get());
            EXPECT_EQ(dropped->getParent(), m_storey);
            // Half its one-metre depth in front of the wall along the pointer's ray, its bottom
            // at the height of that point.
            const Ogre::Vector3 ray = (onWall - m_view->camera()->getDerivedPosition()).normalisedCopy();
            const Ogre::Vector3 target = onWall - 0.5f * ray;
            const Ogre::AxisAlignedBox box = dropped->getWorldAABB(0);
            EXPECT_NEAR(box.getCenter().x, target.x, 0.03f);
            EXPECT_NEAR(box.getCenter().y, target.y, 0.03f) << "in front of the wall, not inside it";
            EXPECT_NEAR(box.getMinimum().z, target.z, 0.03f);
            const float yaw = std::atan2(-ray.x, ray.y);
            EXPECT_NEAR(std::remainder(dropped->getPlacement().getPlanAngle().valueRadians() - yaw, 2.0f * float(M_PI)),
                        0.0f, 0.02f)
                << "faces the viewer";
        });
    m_document->undoStack()->removeAllActions();

    // Side 1 of the thick wall faces the camera.
    const QPointF sidePoint = pointOf3D({7.5f, 3.85f, 2.0f});
    ASSERT_NE(thick->getMaterialNameAt(thick->getRealMaterialIndexFromVirtual(1)), kShippedMaterial);
    QMimeData material;
    const CMaterialInfo info(kShippedMaterial, "Shipped", nullptr);
    material.setData(mimeOf(kMaterials), bytesOf(CXClipboard::encodeContentVector({info.asData()})));
    const std::string otherSide = thick->getMaterialNameAt(thick->getRealMaterialIndexFromVirtual(0));
    expectOneStep(
        [&] {
            dragAndDrop(m_view, material, sidePoint);
            return settle([&] {
                return thick->getMaterialNameAt(thick->getRealMaterialIndexFromVirtual(1)) == kShippedMaterial;
            });
        },
        "Set Material", [&] {
            EXPECT_EQ(thick->getMaterialNameAt(thick->getRealMaterialIndexFromVirtual(1)), kShippedMaterial);
            EXPECT_EQ(thick->getMaterialNameAt(thick->getRealMaterialIndexFromVirtual(0)), otherSide);
        });
    m_document->undoStack()->removeAllActions();

    const std::string picture = writePng("poster.png", 64, 32);
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(QString::fromStdString(picture))});
    m_asked.clear();
    m_answers = {1};
    dragAndDrop(m_view, file, wallPoint);
    ASSERT_TRUE(settle([&] { return !m_asked.empty() && importFolders().empty(); }));
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked[0].message, "How do you want to import picture?");
    EXPECT_EQ(m_asked[0].buttons, (std::vector<std::string>{"As 3D image", "Cancel", "As material"}));
    EXPECT_TRUE(productsOf<CSprite>().empty()) << "Cancel inserts nothing";

    m_asked.clear();
    const QPointF sky(m_view->width() / 2.0, 5.0);
    expectOneStep(
        [&] {
            dragAndDrop(m_view, file, sky);
            return settle([&] { return productsOf<CSprite>().size() == 1 && importFolders().empty(); });
        },
        "Insert Image", [&] { EXPECT_EQ(productsOf<CSprite>().size(), 1u); });
    EXPECT_TRUE(m_asked.empty()) << "no question over empty space";
}

// Three copied documents pasted in 3D stand a metre apart along the camera's right, one step.
TEST_F(DropPasteWindow, threeDocumentsPastedIn3DStandAMetreApartAlongTheCamerasRight) {
    const std::shared_ptr<CXData> document = chairDocument();
    ASSERT_TRUE(document);
    CXClipboard(true).addContentVector(kProducts, {document, document, document});
    const QPoint at = pointOf3D({6.0f, 3.85f, 1.2f});
    const CXPoint normalised(float(at.x()) / float(m_view->width()), 1.0f - float(at.y()) / float(m_view->height()));
    const Ogre::Vector3 right = m_view->camera()->getDerivedRight();
    const size_t before = productsOf<CFurniture>().size();
    expectOneStep(
        [&] {
            m_view->getViewResourcer()->paste(CXClipboard(false), normalised);
            return settle([&] { return productsOf<CFurniture>().size() == before + 3; });
        },
        "Paste", [&] {
            std::vector<Ogre::Vector3> centres;
            for (CFurniture* f : productsOf<CFurniture>())
                if (f != chair.get())
                    centres.push_back(f->getWorldAABB(0).getCenter());
            ASSERT_EQ(centres.size(), 3u);
            std::sort(centres.begin(), centres.end(), [&](const Ogre::Vector3& a, const Ogre::Vector3& b) {
                return a.dotProduct(right) < b.dotProduct(right);
            });
            for (size_t i = 1; i < 3; ++i) {
                EXPECT_NEAR(centres[i].x - centres[0].x, right.x * float(i), 0.02f) << i;
                EXPECT_NEAR(centres[i].y - centres[0].y, right.y * float(i), 0.02f) << i;
                EXPECT_NEAR(centres[i].z, centres[0].z, 0.02f) << i;
            }
        });
}

} // namespace
} // namespace quillotest
