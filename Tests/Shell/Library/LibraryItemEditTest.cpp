// The object dialog of the library panel: names taken as typed or refused when a sibling has them,
// the vendor handed on, and read-only objects shown but not editable.
#include "UI/Qt/Library/ILibraryItemEditController.h"
#include "UI/Qt/Library/ILibraryItemInfoController.h"

#include "Core/Foundation/Data/CXClipboard.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Qt/CXPasteboardQt.h"
#include "UI/Qt/Library/LibraryCollectionView.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Library/CLibraryDataSource.h"
#include "Core/Library/CLibraryOrganizer.h"
#include "Core/Materials/CMaterialObjectGuidHelper.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/CRootSerializerClients.h"
#include "Tests/Shell/PlanWindowFixture.h"
#include "UI/Qt/Library/ILibraryController.h"
#include "UI/Qt/Library/ILibraryItemsModel.h"
#include "UI/Qt/Library/ILibraryView.h"
#include "UI/Qt/Window/IMainWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::ILibraryItemEditController;

// One product is enough for a valid object. Its customName is what the dialog proposes as title
// when this document is dropped on the library.
const std::string kChair =
    "<Document serializeVersion=\"280\" generator=\"test\"><products count=\"1\"><_0 class=\"Furniture\" "
    "customName=\"Chair\"/></products></Document>";

// Opens a plan window with its library panel and a category of its own holding two user objects.
// The tests work on the real library, so what they add goes into that category.
class LibraryItemEdit : public PlanWindowTest {
protected:
    void SetUp() override {
        PlanWindowTest::SetUp();
        settings = CSettings::getSingleton();
        ASSERT_TRUE(settings);
        // Both settings are read before the panel is shown and a tab is chosen, since those calls
        // may change what is stored. TearDown writes them back.
        storedTab = settings->APGetLibraryTab();
        libraryShown = settings->APGetVisibilityLibrary();
        window = openWindow();
        window->setLibraryVisible(true);
        panel = window->getEmbeddedLibraryController();
        ASSERT_TRUE(panel);
        panel->selectTabByTag(0);
        auto source = panel->objectsDataSource();
        // The call fills in category, which later serves both as the parent for new objects and as
        // the path to open in the view.
        ASSERT_TRUE(source->createCategoryOnRootLevel("Item Edit Tests", category));
        for (const char* name : {"Armchair", "Stool"}) {
            std::string id;
            ASSERT_TRUE(source->addLibraryObject(category, name, "soft", "seat", "", CXData::dataWithBytes(kChair.data(), kChair.size()),
                                                 nullptr, -1, id));
            // ids follows the order of the loop, Armchair then Stool. It says nothing about rows,
            // so tests that care about position read the names from the model.
            ids.push_back(id);
        }
    }
    void TearDown() override {
        // panel is null when SetUp stopped before reaching it. The category has to go while the
        // panel still exists, so this comes before the base class closes down.
        if (panel)
            panel->objectsDataSource()->deleteCategory(category);
        settings->APSetLibraryTab(storedTab);
        settings->APSetLibraryVisible(libraryShown);
        PlanWindowTest::TearDown();
    }

    CSettings* settings = nullptr;
    int storedTab = 0;
    bool libraryShown = false;
    quillo::IMainWindow* window = nullptr;
    quillo::ILibraryController* panel = nullptr;
    std::string category;
    std::vector<std::string> ids;
};

TEST_F(LibraryItemEdit, anObjectKeepsItsOwnNameTakesAFreeOneAndIsRefusedASiblings) {
    ILibraryItemEditController dialog(window, ids[0]);
    EXPECT_EQ(dialog.title(), "Armchair");
    EXPECT_TRUE(dialog.titleField()->isEnabled()) << "a user object";
    EXPECT_EQ(dialog.vendor(), "") << "no vendor shows Unknown";
    // The title is compared without its outer spaces, so this is still the object's own name and
    // not a clash with itself.
    dialog.setTitleValue("  Armchair ");
    EXPECT_TRUE(dialog.canAcceptCurrentTitle());
    dialog.setTitleValue("Rocking chair");
    EXPECT_TRUE(dialog.canAcceptCurrentTitle());
    dialog.setTitleValue("Stool");
    EXPECT_FALSE(dialog.canAcceptCurrentTitle());
    // Emptied first, so that the single entry expected below is the message from this refusal.
    m_asked.clear();
    dialog.acceptItemEdit();
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked.front().message, "Object already exists");
    EXPECT_FALSE(dialog.isVisible() && dialog.result() != 0);
    dialog.setTitleValue("   ");
    dialog.acceptItemEdit();
    // The count is still 1 from the refusal above, which shows that a blank title is turned down
    // without a second message.
    EXPECT_EQ(m_asked.size(), 1u) << "an empty name does nothing";
}

TEST_F(LibraryItemEdit, aNewObjectTakesAnyNameAndEndsWithOneAndUnknownGivesNoVendor) {
    // Built from data instead of an id, the dialog describes an object that is not in the library
    // yet. That is why Stool, taken by a sibling, is accepted here but refused when an existing
    // object is edited.
    ILibraryItemEditController dialog(window, CXData::dataWithBytes(kChair.data(), kChair.size()), QImage());
    dialog.setTitleValue("Stool");
    EXPECT_TRUE(dialog.canAcceptCurrentTitle());
    dialog.vendorPopup()->setCurrentIndex(0);
    EXPECT_EQ(dialog.vendor(), "");
    // The vendors on offer depend on the installed library, so a real one is tried only if the
    // list goes beyond its first entry.
    if (dialog.vendorPopup()->count() > 1) {
        dialog.vendorPopup()->setCurrentIndex(1);
        EXPECT_EQ(dialog.vendor(), dialog.vendorPopup()->itemText(1).toStdString());
    }
    dialog.acceptItemEdit();
    EXPECT_EQ(dialog.result(), ILibraryItemEditController::EC_NewObject);
    ILibraryItemEditController declined(window, CXData::dataWithBytes(kChair.data(), kChair.size()), QImage());
    declined.reject();
    EXPECT_EQ(declined.result(), ILibraryItemEditController::EC_Declined);
}

TEST_F(LibraryItemEdit, aReadOnlyObjectIsShownButCannotBeEdited) {
    // A shipped object under its own, read-only name.
    CLibraryOrganizer* library = CLibraryOrganizer::getOrganizer();
    ASSERT_NE(library, nullptr);
    std::string shipped;
    for (const std::string& guid : library->getObjectIds()) {
        const CLibraryOrganizer::ObjectPtr record = library->getObjectById(guid);
        // Starts as true so that only a lookup that succeeds and clears it can pass the object off
        // as shipped.
        bool isUser = true;
        if (record && !record->m_fullNames.empty() &&
            library->isUserObject(guid, record->m_fullNames.front(), isUser) && !isUser) {
            // The dialog takes an id that combines name and guid, so the bare guid from the list
            // is not enough.
            shipped = CMaterialObjectGuidHelper::createObjectFullNameGuid(record->m_fullNames.front(), guid);
            break;
        }
    }
    ASSERT_FALSE(shipped.empty());
    ILibraryItemEditController dialog(window, shipped);
    EXPECT_EQ(dialog.title(), CMaterialObjectGuidHelper(shipped).m_name);
    EXPECT_FALSE(dialog.titleField()->isEnabled());
    EXPECT_FALSE(dialog.vendorPopup()->isEnabled());
    EXPECT_FALSE(dialog.togglePreviewBtn()->isEnabled());
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

// A shipped object's guid, and its products read into the storey and selected.
std::string placeShippedObject(CProject* project) {
    // Tries the shipped objects in turn and places the first that can be read, previewed in 3D and
    // yields at least one product. An object that fails a step is skipped before the project's
    // selection is touched.
    CLibraryOrganizer* library = CLibraryOrganizer::getOrganizer();
    for (const std::string& guid : library->getObjectIds()) {
        const CLibraryOrganizer::ObjectPtr record = library->getObjectById(guid);
        bool isUser = true;
        if (!record || record->m_fullNames.empty() ||
            !library->isUserObject(guid, record->m_fullNames.front(), isUser) || isUser)
            continue;
        const std::shared_ptr<CXData> data = library->getProductDataForObjectId(guid);
        // Missing data gives a null reader, and the check of reader below then stops before the
        // data is passed on to canMake3DPreview.
        CObjPointer<CRootSerializer> reader =
            data ? CRootSerializer::createDocumentReader(data, CRootSerializer::SM_Reader) : nullptr;
        if (!reader || !CRootSerializerClients::canMake3DPreview(data))
            continue;
        CSpatialStructure* storey = project->getCurrentSpatialStructurePtr(PLAN_VIEW);
        std::vector<CObjPointer<CProduct>> products;
        CSpatialStructure::serialize(CObjPointer<CSpatialStructure>(storey), *reader, products, false);
        if (products.empty())
            continue;
        // Cleared only once there are products to place, so the selection ends up holding exactly
        // those.
        project->getSelection()->deselectAll();
        for (const CObjPointer<CProduct>& product : products) {
            product->afterLoadEvent(IFC_NO_VIEW);
            storey->insertProduct(product.get(), nullptr);
            project->getSelection()->selectProduct(product.get());
        }
        // Done once after the loop, when all the products are in the storey, so that their 3D form
        // exists before a preview is rendered from it.
        project->updateInvalid3DRepresentations();
        return guid;
    }
    // An empty result means that no shipped object was usable, so callers have to check it.
    return {};
}

TEST_F(LibraryItemEdit, theSelectionNamedMySofaIsAddedToTheShownCategoryWithA256PointPreview) {
    quillo::ILibraryView* objects = panel->objectsView();
    // SetUp adds the category through the data source, so the view has to reload its categories
    // before the path can be opened.
    objects->reinitCategories();
    ASSERT_TRUE(objects->openCategoryWithPath(category));
    ASSERT_EQ(objects->numberOfItems(), 2);
    ASSERT_FALSE(placeShippedObject(window->getProject()).empty());
    ASSERT_TRUE(panel->canAddObjectsToLibrary());
    panel->addObjectsToLibrary();
    // addObjectsToLibrary returns while the dialog is still open, which lets the test fill it in
    // and accept it directly.
    ILibraryItemEditController* dialog = objects->itemEditController();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->title().empty());
    EXPECT_FALSE(dialog->shownPreview().isNull()) << "a render of the products";
    dialog->setTitleValue("My Sofa");
    dialog->acceptItemEdit();
    // The view lets go of the dialog while events are handled, so its pointer is checked only
    // after this.
    QApplication::processEvents();
    EXPECT_EQ(objects->itemEditController(), nullptr);
    ASSERT_EQ(objects->numberOfItems(), 3);
    std::string added;
    // Searched by name because the row of the new object is not assumed. The guid is kept, as the
    // preview file is looked up by it.
    for (int row = 0; row < objects->numberOfItems(); ++row)
        if (CMaterialObjectGuidHelper(objects->itemsModel()->fullIdAt(row)).m_name == "My Sofa")
            added = CMaterialObjectGuidHelper(objects->itemsModel()->fullIdAt(row)).m_guid;
    ASSERT_FALSE(added.empty());
    std::string previewPath;
    ASSERT_TRUE(CLibraryOrganizer::getOrganizer()->getPreviewPathName(added, previewPath));
    const QImage preview(QString::fromStdString(previewPath));
    ASSERT_FALSE(preview.isNull()) << previewPath;
    // Only the longer side is fixed at 256; the shorter one follows the shape of the render.
    EXPECT_EQ(std::max(preview.width(), preview.height()), 256);
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

// What a project view's drag of products carries: product documents and their picture.
QMimeData* projectDrag(const std::vector<std::shared_ptr<CXData>>& documents) {
    // The caller owns the returned object, and the tests put it into a unique_ptr at once.
    auto* mime = new QMimeData;
    const std::shared_ptr<CXData> payload = CXClipboard::encodeContentVector(documents);
    mime->setData(QString::fromStdString(CXPasteboardQt::mimeTypeOf(CLibraryDataSource::kProductDocumentsType)),
                  QByteArray(static_cast<const char*>(payload->bytes()), qsizetype(payload->length())));
    // Only the presence of this type counts here: with a picture validateDrop answers with a copy,
    // without one with a move inside the grid.
    mime->setData(QString::fromStdString(CXPasteboardQt::mimeTypeOf(CXClipboard::PDFFormatType())), "%PDF-1.4");
    return mime;
}

TEST_F(LibraryItemEdit, aCellDroppedBehindAnotherMovesThereButNotOntoItsOwnPlace) {
    quillo::ILibraryView* objects = panel->objectsView();
    objects->reinitCategories();
    ASSERT_TRUE(objects->openCategoryWithPath(category));
    ASSERT_EQ(objects->numberOfItems(), 2);
    const auto nameAt = [&](int row) { return CMaterialObjectGuidHelper(objects->itemsModel()->fullIdAt(row)).m_name; };
    const std::string first = nameAt(0);
    objects->itemsCollectionView()->selectionModel()->select(objects->itemsModel()->index(0),
                                                             QItemSelectionModel::ClearAndSelect);
    QApplication::processEvents();
    // The same drag data serves all the drops below, since the refused ones must leave the grid as
    // it was.
    std::unique_ptr<QMimeData> drag(objects->dragDataForRows({0}));
    ASSERT_NE(drag, nullptr);
    int row = 0;
    EXPECT_EQ(objects->validateDrop(drag.get(), row), Qt::MoveAction) << "no picture: a move inside the grid";
    EXPECT_FALSE(objects->acceptDrop(drag.get(), 0)) << "onto itself";
    EXPECT_FALSE(objects->acceptDrop(drag.get(), 1)) << "just behind itself";
    EXPECT_EQ(nameAt(0), first);
    // -1 stands for the end. With two items that is index 2, and taking the cell out of row 0
    // first makes it row 1.
    ASSERT_TRUE(objects->acceptDrop(drag.get(), -1));
    EXPECT_EQ(nameAt(1), first);

    panel->selectTabByTag(1);
    // validateDrop takes row by reference and may have changed it, so it is set again before the
    // next call.
    row = 0;
    EXPECT_EQ(panel->materialsView()->validateDrop(drag.get(), row), Qt::IgnoreAction) << "materials take no drops";
}

TEST_F(LibraryItemEdit, productsDroppedFromAProjectViewOpenTheDialogOnlyAsOneDocument) {
    quillo::ILibraryView* objects = panel->objectsView();
    objects->reinitCategories();
    ASSERT_TRUE(objects->openCategoryWithPath(category));
    const std::shared_ptr<CXData> chair = CXData::dataWithBytes(kChair.data(), kChair.size());
    // Validation accepts the drag by its types alone; that it holds two documents is noticed only
    // when it is dropped, and then no dialog opens.
    std::unique_ptr<QMimeData> two(projectDrag({chair, chair}));
    int row = 0;
    EXPECT_EQ(objects->validateDrop(two.get(), row), Qt::CopyAction);
    EXPECT_FALSE(objects->acceptDrop(two.get(), 0));
    EXPECT_EQ(objects->itemEditController(), nullptr);

    std::unique_ptr<QMimeData> one(projectDrag({chair}));
    ASSERT_TRUE(objects->acceptDrop(one.get(), -1));
    ASSERT_NE(objects->itemEditController(), nullptr);
    // The proposed title is the customName inside the dropped document.
    EXPECT_EQ(objects->itemEditController()->title(), "Chair");
    objects->itemEditController()->declineItemEdit();
    QApplication::processEvents();
    EXPECT_EQ(objects->numberOfItems(), 2) << "declined: nothing added";
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

TEST_F(LibraryItemEdit, aCopiedObjectIsPastedInFrontOfTheLastSelectedOne) {
    quillo::ILibraryView* objects = panel->objectsView();
    objects->reinitCategories();
    ASSERT_TRUE(objects->openCategoryWithPath(category));
    const auto nameAt = [&](int row) { return CMaterialObjectGuidHelper(objects->itemsModel()->fullIdAt(row)).m_name; };
    QItemSelectionModel* selection = objects->itemsCollectionView()->selectionModel();
    // Row 1 is copied and row 0 selected before pasting, so a paste in front of the selection can
    // be told from one beside the original.
    selection->select(objects->itemsModel()->index(1), QItemSelectionModel::ClearAndSelect);
    QApplication::processEvents();
    // Read now, because the paste moves the rows and row 1 will then hold another object.
    const std::string copied = nameAt(1);
    ASSERT_TRUE(objects->perform("copyCell"));
    selection->select(objects->itemsModel()->index(0), QItemSelectionModel::ClearAndSelect);
    QApplication::processEvents();
    ASSERT_TRUE(objects->validateAction("pasteCell").enabled);
    ASSERT_TRUE(objects->perform("pasteCell"));
    // The paste may not be finished when perform returns, so the count is polled for up to five
    // seconds, with the view refreshed on each try.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        objects->updateSelection();
        return objects->numberOfItems() == 3;
    }, 5000));
    // Beside its original the pasted object takes a name of its own made from it.
    EXPECT_EQ(nameAt(0).rfind(copied, 0), 0u) << nameAt(0);
    // Goes with the check before it: the new name begins with the copied one but must not equal
    // it.
    EXPECT_NE(nameAt(0), copied);
    EXPECT_EQ(objects->itemEditController(), nullptr) << "library objects paste without the dialog";
    // A program started later reads the clipboard at start-up: this process gives it up.
    QGuiApplication::clipboard()->clear();
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

using quillo::ILibraryItemInfoController;

// Two chairs sharing a mesh and a picture: the file lists show each name once.
const std::string kTwoChairs =
    "<Document serializeVersion=\"280\" generator=\"test\"><products count=\"2\">"
    "<_0 class=\"Furniture\" customName=\"Chair\"><representations count=\"1\"><_0><items count=\"3\">"
    "<_0 itemType=\"2\" mesh3Dname=\"seat.mesh\"/><_1 itemType=\"3\" image2Dname=\"top.svg\"/>"
    "<_2 itemType=\"2\" mesh3Dname=\"legs.mesh\"/></items></_0></representations></_0>"
    "<_1 class=\"Furniture\"><representations count=\"1\"><_0><items count=\"2\">"
    "<_0 itemType=\"2\" mesh3Dname=\"seat.mesh\"/><_1 itemType=\"5\" flags=\"1\" image2Dname=\"auto.png\"/>"
    "</items></_0></representations></_1></products></Document>";

// A shipped object's prefixed id, under its read-only name.
std::string shippedObjectId() {
    CLibraryOrganizer* library = CLibraryOrganizer::getOrganizer();
    for (const std::string& guid : library->getObjectIds()) {
        const CLibraryOrganizer::ObjectPtr record = library->getObjectById(guid);
        bool isUser = true;
        if (record && !record->m_fullNames.empty() &&
            library->isUserObject(guid, record->m_fullNames.front(), isUser) && !isUser)
            return CMaterialObjectGuidHelper::createObjectFullNameGuid(record->m_fullNames.front(), guid);
    }
    // Empty when the library has no shipped object, which the calling test treats as a failure.
    return {};
}

class LibraryItemInfo : public LibraryItemEdit {
protected:
    void SetUp() override {
        LibraryItemEdit::SetUp();
        // The revealer is static and holds this fixture's address. It records paths in place of
        // showing them, and TearDown must clear it before the fixture is gone.
        ILibraryItemInfoController::setFileRevealer([this](const std::string& path) { revealed.push_back(path); });
    }
    void TearDown() override {
        ILibraryItemInfoController::setFileRevealer({});
        LibraryItemEdit::TearDown();
    }
    std::vector<std::string> revealed;
};

TEST_F(LibraryItemInfo, listsTheFilesOfAUserObjectOnceEachSortedAndRevealsThem) {
    std::string id;
    ASSERT_TRUE(panel->objectsDataSource()->addLibraryObject(
        category, "Pair", "", "", "", CXData::dataWithBytes(kTwoChairs.data(), kTwoChairs.size()), nullptr, -1, id));
    quillo::ILibraryView* objects = panel->objectsView();
    objects->reinitCategories();
    ASSERT_TRUE(objects->openCategoryWithPath(category));
    // The command works on the selection, so anything selected before is removed to leave the new
    // object as its only target.
    panel->objectsDataSource()->deselectAll();
    panel->objectsDataSource()->selectItem(id);
    ASSERT_TRUE(objects->perform("showMeshesListForCell"));
    ILibraryItemInfoController* info = objects->itemInfoController();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isVisible());
    const std::string guid = CMaterialObjectGuidHelper(id).m_guid;
    EXPECT_TRUE(info->isUserObject());
    EXPECT_EQ(info->objectFileNameField()->text().toStdString(), guid + ".xml");
    EXPECT_EQ(info->previewPathField()->text().toStdString(), guid + ".png");
    // In the document top.svg comes before auto.png and seat.mesh occurs in both chairs. The lists
    // are sorted, drop the repeat and end each name with a line break, the last one included.
    EXPECT_EQ(info->repr2dField()->toPlainText().toStdString(), "auto.png\ntop.svg\n");
    EXPECT_EQ(info->repr3dField()->toPlainText().toStdString(), "legs.mesh\nseat.mesh\n");

    info->revealObjectButton()->click();
    EXPECT_TRUE(info->revealInFinderObjectThumbnailFile());
    std::string previewPath;
    ASSERT_TRUE(CLibraryOrganizer::getOrganizer()->getPreviewPathName(guid, previewPath));
    // The button and the direct call each add one path, so the order here is the order of the two
    // calls: the object's file, then its picture.
    EXPECT_EQ(revealed, (std::vector<std::string>{CLibraryOrganizer::getOrganizer()->constructUserObjectFilePath(guid),
                                                  previewPath}));
    info->ok();
    EXPECT_EQ(info->result(), ILibraryItemInfoController::EC_Ok);
    QApplication::processEvents();
    // processEvents alone does not carry out a deleteLater, so the pending deletions are sent
    // explicitly before the pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(objects->itemInfoController(), nullptr) << "released when it ends";
}

TEST_F(LibraryItemInfo, aShippedObjectRevealsOnlyItsPictureAndNoObjectLeavesTheFieldsEmpty) {
    const std::string shipped = shippedObjectId();
    ASSERT_FALSE(shipped.empty());
    ILibraryItemInfoController info(window, shipped);
    EXPECT_FALSE(info.isUserObject());
    EXPECT_FALSE(info.revealObjectButton()->isEnabled());
    // Called directly, past the disabled button, to show that the method itself refuses and hands
    // no path to the revealer.
    EXPECT_FALSE(info.revealInFinderObjectFile());
    EXPECT_TRUE(revealed.empty());
    EXPECT_TRUE(info.revealInFinderObjectThumbnailFile());
    EXPECT_EQ(revealed.size(), 1u);
    EXPECT_FALSE(info.repr3dField()->toPlainText().isEmpty()) << "a shipped object has its meshes";

    ILibraryItemInfoController none(window, "");
    EXPECT_TRUE(none.objectFileNameField()->text().isEmpty());
    EXPECT_FALSE(none.revealInFinderObjectThumbnailFile());
    // Still the one path from the shipped object: a refused reveal never reaches the revealer.
    EXPECT_EQ(revealed.size(), 1u);
}

TEST_F(LibraryItemInfo, objectInfoEditsTheSelectedObjectAndCancelKeepsIt) {
    quillo::ILibraryView* objects = panel->objectsView();
    objects->reinitCategories();
    ASSERT_TRUE(objects->openCategoryWithPath(category));
    auto source = panel->objectsDataSource();
    source->deselectAll();
    source->selectItem(ids[0]);
    ASSERT_TRUE(objects->perform("showItemInfo"));
    ASSERT_NE(objects->itemEditController(), nullptr);
    objects->itemEditController()->declineItemEdit();
    QApplication::processEvents();
    // Compares whole ids, so a changed name would show up as well as a changed selection.
    EXPECT_EQ(source->selectedIds(), std::vector<std::string>{ids[0]}) << "declined: nothing changes";

    ASSERT_TRUE(objects->perform("showItemInfo"));
    ILibraryItemEditController* dialog = objects->itemEditController();
    ASSERT_NE(dialog, nullptr);
    dialog->setTitleValue("Rocking chair");
    dialog->acceptItemEdit();
    QApplication::processEvents();
    ASSERT_EQ(source->selectedIds().size(), 1u);
    // The id contains the name, so after renaming ids[0] no longer matches. The new id is taken
    // from the selection, and the unchanged guid proves that the object was edited and not
    // replaced.
    const CMaterialObjectGuidHelper edited(source->selectedIds().front());
    EXPECT_EQ(edited.m_name, "Rocking chair");
    EXPECT_EQ(edited.m_guid, CMaterialObjectGuidHelper(ids[0]).m_guid);
}

} // namespace
} // namespace quillotest
