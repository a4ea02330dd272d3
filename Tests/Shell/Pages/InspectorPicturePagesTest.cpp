// The Object tab's pages for plan pictures, 3D pictures and dimensions in a document window: what
// each control sends, what a lock disables, and which dropped pictures the picture well takes.
#include "Core/Library/CRepresentItem.h"
#include "Core/Model/Annotations/CImage.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Model/Annotations/CSprite.h"
#include "Tests/Shell/ObjectPagesFixture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "UI/Qt/Pages/IImageViewWithDrop.h"
#include "UI/Qt/Pages/IP3DImageController.h"
#include "UI/Qt/Pages/IPImageController.h"
#include "UI/Qt/Pages/IPMeasurementController.h"

#include "Core/Model/Project/CViewContext.h"

#include <QDropEvent>
#include <QPushButton>
#include <QMimeData>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <memory>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IImageViewWithDrop;
using quillo::IObjectPageKit;
using quillo::IP3DImageController;
using quillo::IPImageController;
using quillo::IPMeasurementController;

// Each tag is used twice: installRecording puts the recording page in the place it names, and
// selectItemWithTag brings up the page of that place. Both calls in a test must use the same one,
// or the clicks go to a page that records nothing.
constexpr int kImageTag = 9, kImage3DTag = 10, kDimensionTag = 11;

// Every test starts with one plan picture, made from the red file, on the storey. The blue file is
// spare: it serves as the replacement that is dropped or as a second picture.
class InspectorPicturePages : public ObjectPagesTest {
protected:
    void SetUp() override {
        ObjectPagesTest::SetUp();
        m_red = png("red.png", 64, 64, QColor(220, 20, 20));
        m_blue = png("blue.png", 64, 32, QColor(20, 20, 220));
        m_picture = CImage::createImage(m_storey, m_red, CXPoint(3.0f, 2.0f), m_project->getViewContext(PLAN_VIEW));
        ASSERT_TRUE(m_picture);
        m_storey->addProduct(m_picture.get());
        // The interface is brought up to date before the undo stack is emptied, so whatever adding
        // the picture and the refresh record is gone too. In the other order a leftover action
        // could pass for a step of the test.
        m_project->getUIController()->updateUserInterface(true, true);
        settle();
        stack()->closeImplicitGroup();
        stack()->removeAllActions();
    }
    // Writes a picture of a single colour into the test's folder and returns its full path. No
    // format is given to save(), so Qt takes it from the name's suffix, which must be one it can
    // write. A failed save is reported, but the path is returned all the same.
    std::string png(const char* name, int w, int h, QColor colour) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        const std::string path = (m_folder.path() / name).string();
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    }
    // Tells which picture the plan shows by the name of the first item in its first plan
    // representation. The result is empty when there is no representation, no item or a null first
    // item, so two products without a plan compare as equal.
    static std::string planItemName(CProduct* product) {
        const CRepresentation* plan = product->getRepresentations().getFirstRepresentation(PLAN_VIEW);
        return plan && !plan->getItems().empty() && plan->getItems().front() ? plan->getItems().front()->getName()
                                                                            : std::string();
    }
    // A drop on the well as the window system delivers it; `source` is the drag's origin.
    static bool drop(IImageViewWithDrop* well, QMimeData* data, QObject* source = nullptr) {
        const QPointF at(well->width() / 2.0, well->height() / 2.0);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(well, &enter);
        // The result tells whether the entry was accepted, not whether the drop changed anything.
        // As in a real drag, a well that refuses the entry gets no drop event.
        const bool accepted = enter.isAccepted();
        QDropEvent event(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        // A drop event built by hand has no parameter for the drag's origin, so a drop with a
        // source goes straight to takeDrop. This path runs even if the entry was refused.
        if (source)
            well->takeDrop(data, source);
        else if (accepted)
            QApplication::sendEvent(well, &event);
        QApplication::processEvents();
        return accepted;
    }
    // The caller owns the result and must keep it alive until the drop is over, since the events
    // only point to it. It carries a file address and no image data.
    static QMimeData* fileData(const std::string& path) {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        return data;
    }

    // Holds the files that png() writes and the damaged ones; m_red and m_blue are paths into it.
    TemporaryFolder m_folder;
    std::string m_red, m_blue;
    CObjPointer<CImage> m_picture;
};

// A picture file dropped on the well replaces the picture in one step; a picture that comes
// without a file, a damaged file and one beyond the size limits change nothing.
TEST_F(InspectorPicturePages, theWellTakesDroppedPictureFilesOnly) {
    select({m_picture.get()});
    auto* page = dynamic_cast<IPImageController*>(m_inspector->productController()->selectedSubview());
    ASSERT_NE(page, nullptr) << "a plan picture shows its page";
    page->refreshControls();
    IImageViewWithDrop* well = page->imageView();
    ASSERT_TRUE(well->isEnabled());
    EXPECT_FALSE(well->shownImage().isNull()) << "the well shows the picture";
    const std::string before = planItemName(m_picture.get());
    // The whole saved document is the measure for "nothing changed", while the item's name above
    // shows at the end that the picture was replaced.
    const std::string saved0 = saved(*m_window);

    auto* imageOnly = new QMimeData;
    QImage green(16, 16, QImage::Format_RGB32);
    green.fill(Qt::green);
    imageOnly->setImageData(green);
    EXPECT_TRUE(drop(well, imageOnly)) << "a picture without a file may be dragged in";
    EXPECT_EQ(saved(*m_window), saved0) << "but it has no file to import";
    EXPECT_FALSE(well->hasDroppedImage()) << "nothing is kept for a later click";
    delete imageOnly;

    {
        const std::string damaged = (m_folder.path() / "damaged.png").string();
        // Opened in binary mode so that the line ends inside the header are written as they stand.
        // The file begins like a PNG but has no image behind it, so a look at the suffix or the
        // first bytes would not be enough to refuse it.
        FILE* file = std::fopen(damaged.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("\x89PNG\r\n\x1a\nnot really", file);
        std::fclose(file);
        std::unique_ptr<QMimeData> data(fileData(damaged));
        EXPECT_FALSE(drop(well, data.get())) << "a damaged picture is refused at entry";
        // 16,385 is one pixel more than the limit, and a height of 1 keeps the file small, so it
        // is the length of the side that is tested.
        std::unique_ptr<QMimeData> huge(fileData(png("huge.png", 16385, 1, Qt::black)));
        EXPECT_FALSE(drop(well, huge.get())) << "a side beyond 16,384 pixels is refused";
        EXPECT_EQ(saved(*m_window), saved0);
    }

    std::unique_ptr<QMimeData> own(fileData(m_blue));
    // The file is the blue one while the document holds the red, so an import by mistake would
    // show in the saved document.
    drop(well, own.get(), well);
    EXPECT_EQ(saved(*m_window), saved0) << "the well's own picture dragged onto it changes nothing";

    // The same file as before, now without a source: the drag's origin alone decides between
    // ignoring and importing it.
    std::unique_ptr<QMimeData> blue(fileData(m_blue));
    expectOneStep([&] { EXPECT_TRUE(drop(well, blue.get())); },
                  [&] { EXPECT_NE(planItemName(m_picture.get()), before) << "the new picture"; });
}

// With two pictures selected the well is empty and disabled; clicking it does nothing.
TEST_F(InspectorPicturePages, twoPicturesLeaveTheWellEmptyAndDisabled) {
    CObjPointer<CImage> second =
        CImage::createImage(m_storey, m_blue, CXPoint(6.0f, 2.0f), m_project->getViewContext(PLAN_VIEW));
    m_storey->addProduct(second.get());
    select({m_picture.get(), second.get()});
    auto* page = dynamic_cast<IPImageController*>(m_inspector->productController()->selectedSubview());
    ASSERT_NE(page, nullptr);
    page->refreshControls();
    EXPECT_FALSE(page->imageView()->isEnabled());
    EXPECT_TRUE(page->imageView()->shownImage().isNull());
    int asked = 0;
    quillo::IInspectorSubview::setImageChooser([&](const QString&, const QString&) {
        ++asked;
        return QString();
    });
    QTest::mouseClick(page->imageView(), Qt::LeftButton);
    quillo::IInspectorSubview::setImageChooser({});
    EXPECT_EQ(asked, 0);
}

// What the plan picture's controls send, and the opacity typed in percent.
TEST_F(InspectorPicturePages, thePlanPicturePageSendsItsKeys) {
    // Installed before the picture is selected, so that the selection fills the recording page.
    auto* page = installRecording<IPImageController>(kImageTag);
    select({m_picture.get()});
    page->refreshControls();
    typeInto(child<QLineEdit>(page, "ImageOpacity"), "40");
    click(child<QPushButton>(page, "ImageFlipX"));
    click(child<QCheckBox>(page, "ImageSizeLock"));
    ASSERT_GE(page->sent.size(), 3u);
    // The page sends the percentage as typed, 40, and the picture ends up with 0.4; the division
    // by 100 happens after the sending.
    EXPECT_EQ(page->sent[0], (SentValue{25, 96, 40.0, {}}));
    EXPECT_EQ(page->sent[1], (SentValue{25, 145, 1.0, {}}));
    EXPECT_EQ(page->sent[2], (SentValue{25, 78, 7.0, {}})) << "the height stays locked with the size";
    EXPECT_NEAR(m_picture->getImage2DOpacity(), 0.4f, 1e-4f);
    // A set lock sends 7, which is 4 + 2 + 1. Clearing it on the plan page sends 4, so one part
    // stays locked; the 3D page clears to 0.
    EXPECT_EQ(IObjectPageKit::action(IPImageController::actions(), "setImageLock").clearedValue, 4);
    EXPECT_EQ(IObjectPageKit::action(IP3DImageController::actions(), "setImageLock").clearedValue, 0);
    // The same action name stands for different keys on the two pages, 86 and 87, so their tables
    // are not interchangeable.
    EXPECT_EQ(IObjectPageKit::action(IP3DImageController::actions(), "setImageHeight").key, 86u);
    EXPECT_EQ(IObjectPageKit::action(IPImageController::actions(), "setImageHeight").key, 87u);
}

// A 3D picture with gluing on enables its six side boxes; with gluing off they are disabled.
TEST_F(InspectorPicturePages, aGluedThreeDPictureEnablesItsSixSides) {
    CObjPointer<CSprite> sprite = CSprite::create(m_storey, m_red, "Picture", 1.0f);
    ASSERT_TRUE(sprite);
    m_storey->addProduct(sprite.get());
    auto* page = installRecording<IP3DImageController>(kImage3DTag);
    select({sprite.get()});
    m_inspector->productController()->selectItemWithTag(kImage3DTag);
    page->refreshControls();
    auto* glue = child<QCheckBox>(page, "Image3DGlueEnabled");
    auto* top = child<QCheckBox>(page, "Image3DGlueTop");
    ASSERT_TRUE(glue->isEnabled());
    const bool wasOn = glue->isChecked();
    // Brings gluing to off whatever the sprite started with, so the next click on the box always
    // turns it on.
    if (wasOn) {
        click(glue);
        page->refreshControls();
    }
    EXPECT_FALSE(top->isEnabled()) << "gluing off";
    click(glue);
    page->refreshControls();
    EXPECT_TRUE(glue->isChecked());
    for (const char* side : {"Top", "Bottom", "Left", "Right", "Front", "Back"})
        EXPECT_TRUE(child<QCheckBox>(page, (std::string("Image3DGlue") + side).c_str())->isEnabled()) << side;
    click(top);
    ASSERT_FALSE(page->sent.empty());
    // The last value is checked, not one at a fixed index: the glue box has sent one or two values
    // before, depending on how it started.
    EXPECT_EQ(page->sent.back().group, 39);
    EXPECT_EQ(page->sent.back().key, IObjectPageKit::glueKey(0));
}

// On the 3D picture page a dropped picture file becomes the picture's texture in one step; the
// well's own picture dragged back, a picture without a file and a damaged file change nothing.
TEST_F(InspectorPicturePages, theThreeDPicturesWellTakesDroppedPictureFilesOnly) {
    // The picture among the user's textures, where a 3D picture finds its file.
    const std::string texture0 = CResourceLocator::constructUserPath(CResourceLocator::Textures, "pagesRed.png");
    // The user's texture folder may not exist yet, and a copy left by an earlier run is
    // overwritten.
    std::filesystem::create_directories(std::filesystem::path(texture0).parent_path());
    std::filesystem::copy_file(m_red, texture0, std::filesystem::copy_options::overwrite_existing);
    CObjPointer<CSprite> sprite = CSprite::create(m_storey, "pagesRed.png", "Picture", 1.0f);
    ASSERT_TRUE(sprite);
    m_storey->addProduct(sprite.get());
    select({sprite.get()});
    m_inspector->productController()->selectItemWithTag(kImage3DTag);
    auto* page = dynamic_cast<IP3DImageController*>(m_inspector->productController()->selectedSubview());
    ASSERT_NE(page, nullptr) << "a 3D picture shows its page";
    page->refreshControls();
    IImageViewWithDrop* well = page->imageView();
    ASSERT_TRUE(well->isEnabled());
    // The fixture emptied the stack before this sprite was added, so it is emptied again; the
    // canUndo check below depends on it.
    stack()->closeImplicitGroup();
    stack()->removeAllActions();
    const std::string texture = sprite->getMaterialTextureName();
    const std::string saved0 = saved(*m_window);

    std::unique_ptr<QMimeData> own(fileData(m_blue));
    drop(well, own.get(), well);
    auto imageOnly = std::make_unique<QMimeData>();
    QImage green(16, 16, QImage::Format_RGB32);
    green.fill(Qt::green);
    imageOnly->setImageData(green);
    drop(well, imageOnly.get());
    const std::string damaged = (m_folder.path() / "damaged.png").string();
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the drop reads it.
    std::ofstream(damaged, std::ios::binary) << "\x89PNG\r\n\x1a\nnot really";
    std::unique_ptr<QMimeData> broken(fileData(damaged));
    EXPECT_FALSE(drop(well, broken.get()));
    EXPECT_EQ(saved(*m_window), saved0) << "nothing changed";
    // An edit that was made and taken back would leave the saved document equal, but not the undo
    // stack empty.
    EXPECT_FALSE(stack()->canUndo());

    std::unique_ptr<QMimeData> blue(fileData(m_blue));
    expectOneStep([&] { EXPECT_TRUE(drop(well, blue.get())); },
                  [&] { EXPECT_NE(sprite->getMaterialTextureName(), texture) << "the new picture"; });
    // This copy lies outside the test's own folder and has to be removed by hand.
    std::filesystem::remove(texture0);
}

// A dimension's font size of 9.5 is saved as 10; locked, every control is disabled and the size
// shows empty.
TEST_F(InspectorPicturePages, aDimensionsFontSizeIsRoundedAndALockDisablesAll) {
    CObjPointer<CMeasurement> dimension = CMeasurement::createEmptyMeasurement(
        m_storey, CXPoint(1.0f, 5.0f), m_project->getViewContext(PLAN_VIEW)->getTargetScale(), PLAN_VIEW);
    ASSERT_TRUE(dimension);
    // Puts control 1 three units to the right of the point where the dimension was created, which
    // gives it a length to measure.
    dimension->moveXYControlTo(1, CXPoint(4.0f, 5.0f), nullptr);
    m_storey->addProduct(dimension.get());
    auto* page = installRecording<IPMeasurementController>(kDimensionTag);
    select({dimension.get()});
    m_inspector->productController()->selectItemWithTag(kDimensionTag);
    page->refreshControls();
    ASSERT_TRUE(page->fontSizeField()->isEnabled());
    expectOneStep([&] { typeInto(page->fontSizeField(), "9.5"); },
                  [&] { EXPECT_EQ(page->fontSizeField()->text(), "10"); });
    ASSERT_FALSE(page->sent.empty());
    // The value sent is already 10, so the page rounds before it sends; cutting off the fraction
    // would give 9.
    EXPECT_EQ(page->sent.front(), (SentValue{19, 191, 10.0, {}}));

    dimension->setLocked(true);
    // The lock is set on the model directly, so the page is told to read it again before its
    // controls are checked.
    page->refreshControls();
    for (QWidget* control : page->findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(control) || qobject_cast<QCheckBox*>(control) ||
            qobject_cast<QComboBox*>(control)) {
            EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
        }
    EXPECT_TRUE(page->fontSizeField()->text().isEmpty());
}

} // namespace
} // namespace quillotest
