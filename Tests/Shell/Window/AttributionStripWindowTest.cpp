// The attribution strip of a document window: it credits the page of a selected object that came
// from the model site, in the help field's place in the status bar, with a link only to an https
// page of the site's hosts; it shows the progress of a placeholder still arriving, and opens the
// page with the desktop's handler when the link is clicked.
#include "UI/Qt/Window/IInternetView.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/App/MyDocument.h"

#include "Core/Commands/Controller/UIController.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/System/CModelBrowserSite.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Import/CPendingElement.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Tests/Shell/ShellFixture.h"

#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IInternetView;
using quillo::IMainWindow;
namespace fs = std::filesystem;

constexpr const char* kPlainCredit = "Powered by Trimble 3D Warehouse. This object may be subject to copyright.";
constexpr const char* kCredit = "Powered by Trimble 3D Warehouse. This [link]object[/link] may be subject to copyright.";

// The model site as the configuration names it, for the length of a test.
class ModelSite {
public:
    ModelSite() {
        CXSettings::setStringValueForKey("https://models.example/", CModelBrowserSite::kHomeKey);
        CXSettings::setStringValueForKey("cdn.models.example", CModelBrowserSite::kAllowedHostsKey);
    }
    ~ModelSite() {
        CXSettings::removeValueForKey(CModelBrowserSite::kHomeKey);
        CXSettings::removeValueForKey(CModelBrowserSite::kAllowedHostsKey);
    }
};

// Runs the event loop as the program does, waiting between events, so that the core's idle work
// (a placeholder's news of its progress) runs too, until the condition holds or the time is up.
bool runLoopUntil(const std::function<bool()>& condition, int timeoutMs) {
    for (int waited = 0; !condition(); waited += 20) {
        if (waited >= timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

class UnitBoxItem : public CRepresentItem3D {
public:
    Ogre::AxisAlignedBox get3DBounds() const override { return Ogre::AxisAlignedBox(0, 0, 0, 1, 1, 1); }
};

// Only an https page on the site's hosts becomes a link; every other address leaves the credit as
// plain text, and markup in an address never reaches the label.
TEST(AttributionCredit, linksOnlyHttpsPagesOfTheSitesHosts) {
    ModelSite site;
    struct Case {
        const char* address;
        bool linked;
    };
    const Case cases[] = {
        {"https://models.example/model.html?id=7", true},
        {"HTTPS://Models.Example/model.html?id=7", true},
        {"https://cdn.models.example/a", true},
        {"https://models.example:8443/a?x=1&y=2", true},
        {"http://models.example/model.html?id=7", false},
        {"https://elsewhere.example/model.html", false},
        {"https://models.example.elsewhere.example/", false},
        {"https://models.example@elsewhere.example/", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https://models.example/\"><img src=x onerror=alert(1)>", false},
        {"https://models.example/<b>bold</b>", false},
        {"https://models.example/a b", false},
        {"https://models.example/a\nb", false},
        {"models.example/a", false},
        {"", false},
    };
    for (const Case& c : cases) {
        bool linked = !c.linked;
        const QString text = IInternetView::creditText(QString::fromLatin1(kCredit), c.address, linked);
        EXPECT_EQ(linked, c.linked) << c.address;
        EXPECT_EQ(IInternetView::isLinkableAddress(c.address), c.linked) << c.address;
        if (c.linked) {
            EXPECT_TRUE(text.startsWith("Powered by Trimble 3D Warehouse. This <a href=\"https://")) << c.address;
            EXPECT_TRUE(text.endsWith("\">object</a> may be subject to copyright.")) << text.toStdString();
        } else {
            EXPECT_EQ(text.toStdString(), kPlainCredit) << c.address;
        }
    }
    // The query's separator is written as an entity inside the attribute.
    bool linked = false;
    EXPECT_TRUE(IInternetView::creditText(QString::fromLatin1(kCredit), "https://models.example/a?x=1&y=2", linked)
                    .contains("href=\"https://models.example/a?x=1&amp;y=2\""));
    // Without a site nothing is a link.
    CXSettings::removeValueForKey(CModelBrowserSite::kHomeKey);
    EXPECT_FALSE(IInternetView::isLinkableAddress("https://models.example/model.html?id=7"));
}

// A translation whose markers are missing or out of order gives no text: the field keeps what it
// showed.
TEST(AttributionCredit, aCreditWithoutBothMarkersInOrderGivesNoText) {
    ModelSite site;
    for (const char* credit : {"Powered by the site.", "This [link]object may be", "This object[/link] may be",
                               "This [/link]object[link] may be"}) {
        bool linked = true;
        EXPECT_TRUE(IInternetView::creditText(QString::fromLatin1(credit), "https://models.example/a", linked).isEmpty())
            << credit;
        EXPECT_FALSE(linked) << credit;
    }
}

// The stage captions at their thresholds: in development mode four stages (50 is importing),
// otherwise three (50 is still downloading); values outside 0-100 are held to it.
TEST(AttributionCredit, theCaptionNamesTheStageOfTheCompletedState) {
    ASSERT_TRUE(shellEngineStarted());
    CSettings* settings = CSettings::getSingleton();
    ASSERT_NE(settings, nullptr);
    const bool developmentMode = settings->APGetDevelopmentMode();
    IInternetView strip(nullptr);
    struct Case {
        int percent;
        bool development;
        const char* caption;
        int value;
    };
    const Case cases[] = {
        {0, false, "Waiting...", 0},        {1, false, "Downloading...", 1},   {50, false, "Downloading...", 50},
        {51, false, "Importing...", 51},    {100, false, "Importing...", 100}, {0, true, "Waiting...", 0},
        {33, true, "Downloading...", 33},   {34, true, "Importing...", 34},    {50, true, "Importing...", 50},
        {66, true, "Importing...", 66},     {67, true, "Optimizing...", 67},   {-5, false, "Waiting...", 0},
        {250, true, "Optimizing...", 100},
    };
    for (const Case& c : cases) {
        settings->APSetDevelopmentMode(c.development);
        strip.updateCompletedState(c.percent);
        EXPECT_EQ(strip.caption()->text().toStdString(), c.caption) << c.percent << " " << c.development;
        EXPECT_EQ(strip.completedStateBar()->value(), c.value) << c.percent;
    }
    settings->APSetDevelopmentMode(developmentMode);
}

class AttributionStripWindow : public ShellTest {
protected:
    void open() {
        m_document = m_delegate.newDocument();
        m_window = m_document->getMainWindowController();
        m_window->resize(1000, 700);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
        QApplication::processEvents();
        m_project = m_window->getProject();
        m_strip = m_window->licenseView();
        ASSERT_NE(m_strip, nullptr);
        m_window->setToolUsageHintsVisible(true);
        m_window->updateStatusBarControls();
    }
    CProduct* addFurniture(const std::string& detailsURL) {
        CBuildingStorey* storey = m_project->getCurrentBuildingStorey();
        CObjPointer<CFurniture> f(new CFurniture(storey, true));
        f->createRepresentation(MODEL_VIEW, 1.0f)->insertItemAt(CObjPointer<CRepresentItem>(new UnitBoxItem), 0);
        f->addEmptyRepresentation(PLAN_VIEW)->addDrawingInfo();
        f->invalidateModel();
        f->setDetailsURL(detailsURL);
        storey->addProduct(f.get());
        return f.get();
    }
    // Selects the products as the interface does and lets the window take the change in.
    void selectOnly(const std::vector<CProduct*>& products) {
        CSelection* selection = m_project->getSelection();
        selection->deselectAll();
        for (CProduct* product : products)
            selection->selectProduct(CObjPointer<CProduct>(product));
        m_project->getUIController()->updateUserInterface(true, false);
        QApplication::processEvents();
    }
    bool stripShown() const { return m_window->isLicenseViewVisible() && m_strip->isVisible(); }
    bool progressShown() const { return !m_strip->completedStateBar()->isHidden() && !m_strip->caption()->isHidden(); }

    ModelSite m_site;
    quillo::MyDocument* m_document = nullptr;
    IMainWindow* m_window = nullptr;
    CProject* m_project = nullptr;
    IInternetView* m_strip = nullptr;
};

// Selecting an object with a page shows the strip in the help field's place, with the help
// field's width and font; an object without one hides it and brings the help field back; the
// first credited element of the selection wins, and a page that is not a link is shown as text.
TEST_F(AttributionStripWindow, theStripFollowsTheSelectionInTheHelpFieldsPlace) {
    open();
    QLabel* help = m_window->helpField();
    ASSERT_FALSE(help->isHidden());
    const QRect helpPlace = help->geometry();
    CProduct* credited = addFurniture("https://models.example/model.html?id=7");
    CProduct* other = addFurniture("http://elsewhere.example/x");
    CProduct* plain = addFurniture("");

    selectOnly({plain, credited, other});
    ASSERT_TRUE(stripShown());
    EXPECT_TRUE(help->isHidden()) << "the strip and the help field never show together";
    EXPECT_FALSE(m_window->helpBarVisibleStatus());
    EXPECT_TRUE(m_window->licenceBarVisibleStatus());
    EXPECT_EQ(m_strip->geometry().x(), helpPlace.x());
    EXPECT_EQ(m_strip->width(), helpPlace.width());
    EXPECT_EQ(m_strip->geometry().center().y(), m_window->statusBarView()->rect().center().y());
    EXPECT_EQ(m_strip->urlField()->font(), help->font());
    EXPECT_EQ(m_strip->creditedAddress(), "https://models.example/model.html?id=7");
    EXPECT_EQ(m_strip->urlField()->textFormat(), Qt::RichText);
    EXPECT_TRUE(m_strip->urlField()->text().contains("<a href=\"https://models.example/model.html?id=7\">object</a>"));
    EXPECT_FALSE(progressShown()) << "a plain object has no progress";

    // The frame rate beside the strip, with the 3D pane shown, takes its width from the strip, as
    // from the help field.
    m_window->setMainWindowViewMode(3, false);
    QApplication::processEvents();
    m_window->performAction("view3DShowFPS", m_window->menuAction("view3DShowFPS"));
    QApplication::processEvents();
    EXPECT_EQ(helpPlace.width() - m_strip->width(), m_window->fpsField()->width() + 4);
    EXPECT_TRUE(help->isHidden());
    m_window->performAction("view3DShowFPS", m_window->menuAction("view3DShowFPS"));
    QApplication::processEvents();

    selectOnly({other, credited});
    ASSERT_TRUE(stripShown());
    EXPECT_EQ(m_strip->creditedAddress(), "http://elsewhere.example/x");
    EXPECT_EQ(m_strip->urlField()->textFormat(), Qt::PlainText);
    EXPECT_EQ(m_strip->urlField()->text().toStdString(), kPlainCredit);
    EXPECT_TRUE(m_strip->linkRect().isEmpty());

    selectOnly({plain});
    EXPECT_FALSE(stripShown());
    EXPECT_FALSE(help->isHidden());
    EXPECT_EQ(help->geometry(), helpPlace);
    EXPECT_EQ(m_strip->creditedAddress(), "");

    selectOnly({});
    EXPECT_FALSE(stripShown());
    selectOnly({credited});
    EXPECT_TRUE(stripShown());
    // With the hints off the help field stays away when the strip goes.
    m_window->setToolUsageHintsVisible(false);
    selectOnly({});
    EXPECT_FALSE(stripShown());
    EXPECT_TRUE(help->isHidden());
}

// A model taken from the site: the new placeholder is selected and credited with its progress;
// as its import moves on, the window's refresh feeds the strip's bar and caption. A click on the
// link hands the page to the desktop's opener.
TEST_F(AttributionStripWindow, aDownloadedModelsPlaceholderShowsItsProgressAndTheLinkOpensThePage) {
    // The desktop's opener, first on PATH, records the addresses it is given.
    const fs::path bin = m_folder.path() / "bin";
    fs::create_directories(bin);
    fs::create_symlink(fs::path(QUILLO_SOURCE_DIR) / "Tests/Support/fake-xdg-open",
                       bin / "xdg-open");
    const std::string log = file("opened.log");
    qputenv("QUILLO_OPENED_LOG", QByteArray::fromStdString(log));
    qputenv("PATH", QByteArray::fromStdString(bin.string()) + ":" + qgetenv("PATH"));
    open();
    CSettings::getSingleton()->APSetDevelopmentMode(false);

    // Nothing listens at that address: the download fails, and the placeholder stays credited.
    ASSERT_TRUE(m_document->downloadObjectWithURL("https://127.0.0.1:1/chair.zip", "chair.zip",
                                                  "https://models.example/model.html?id=7"));
    EXPECT_TRUE(m_window->isLicenseViewVisible()) << "shown at once";
    QApplication::processEvents();
    ASSERT_TRUE(stripShown());
    EXPECT_TRUE(m_window->helpField()->isHidden());
    EXPECT_TRUE(progressShown());
    EXPECT_EQ(m_strip->caption()->text().toStdString(), "Waiting...");
    CObjPointer<CProduct> selected = m_project->getSelection()->getSingleSelectedWithClassId(ECI_PendingElement);
    ASSERT_TRUE(selected);
    auto* pending = static_cast<CPendingElement*>(selected.get());

    // The import at 60 percent is 30 of the whole: the refresh that tells of it feeds the strip.
    pending->updateProgressIndicator(nullptr, 60);
    EXPECT_TRUE(runLoopUntil([&] { return m_strip->completedStateBar()->value() == 30; }, 5000));
    EXPECT_EQ(m_strip->caption()->text().toStdString(), "Downloading...");
    pending->updateProgressIndicator(nullptr, 100);
    EXPECT_TRUE(runLoopUntil([&] { return m_strip->completedStateBar()->value() == 50; }, 5000));

    // A click on the word that carries the link.
    QLabel* link = m_strip->urlField();
    const QRect word = m_strip->linkRect();
    ASSERT_FALSE(word.isEmpty());
    EXPECT_EQ(word.width(), QFontMetrics(link->font()).horizontalAdvance("object"));
    QTest::mouseClick(link, Qt::LeftButton, {}, word.center());
    const auto opened = [&] { return readAll(log).find("open https://models.example/model.html?id=7\n") != std::string::npos; };
    EXPECT_TRUE(QTest::qWaitFor(opened, 10000)) << readAll(log);
    EXPECT_EQ(readAll(log), "open https://models.example/model.html?id=7\n");
}

} // namespace
} // namespace quillotest
