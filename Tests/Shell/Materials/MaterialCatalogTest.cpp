// The material grid of the material dialogs: reloads only when told, pending previews that cannot
// be chosen until their notice, the multi-selection rules and the delete and edit questions.
#include "UI/Qt/Materials/IMaterialCatalog.h"

#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Tests/Shell/ShellFixture.h"
#include "UI/Qt/Materials/IMaterialCatalogCell.h"

#include <QImage>
#include <QStandardItemModel>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IMaterialCatalog;
namespace fs = std::filesystem;

// Stands a 400 by 400 catalog on the first category that holds at least three materials. Whether a
// cell is loaded or pending follows from the preview files on disk, so a test calls givePreviews
// first and loads the category afterwards; the other order would show whatever previews happened
// to be there.
class MaterialCatalog : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        organizer = CMaterialOrganizer::getOrganizer();
        ASSERT_TRUE(organizer);
        std::vector<CBaseOrganizer::BasicItemInfo> categories;
        ASSERT_TRUE(organizer->collectCategories("", categories, CBaseOrganizer::CollectingOption(1)));
        for (const CBaseOrganizer::BasicItemInfo& info : categories) {
            std::vector<CBaseOrganizer::BasicItemInfo> items;
            // Three is the least the tests can work with: they click rows 0 to 2 and remove row 2.
            if (organizer->getItemsInfoForCategory(info.m_path, items) && items.size() >= 3) {
                category = info.m_path;
                break;
            }
        }
        ASSERT_FALSE(category.empty()) << "a shipped category with three materials";
        catalog = std::make_unique<IMaterialCatalog>();
        catalog->resize(400, 400);
        catalog->setThumbSize(64);
        catalog->show();
        // The clicks are aimed at cell rectangles, so the window has to be on screen and laid out
        // before a test starts.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(catalog.get()));
    }
    void TearDown() override {
        // The catalog goes before the preview files it shows and before the base fixture is torn
        // down.
        catalog.reset();
        for (const std::string& path : written)
            fs::remove(path);
        ShellTest::TearDown();
    }

    // The previews of the shown materials: the first `missing` have none, the others a plain one.
    void givePreviews(size_t missing) {
        std::vector<CBaseOrganizer::BasicItemInfo> items;
        ASSERT_TRUE(organizer->getItemsInfoForCategory(category, items));
        for (size_t i = 0; i < items.size(); ++i) {
            const std::string path = CMaterialOrganizer::getPreviewPathName(items[i].m_id);
            // Removing first makes the state independent of earlier runs; removing a file that is
            // not there is no error.
            fs::remove(path);
            // The index must agree with the catalog's row: with `missing` 1, item 0 is left bare
            // and the first test then expects row 0 to be the pending one.
            if (i >= missing)
                writePreview(path);
        }
    }
    void writePreview(const std::string& path) {
        fs::create_directories(fs::path(path).parent_path());
        QImage picture(32, 32, QImage::Format_ARGB32);
        picture.fill(Qt::darkGreen);
        // A failed assertion here leaves only this helper, not the calling test, and the path is
        // then not recorded for removal.
        ASSERT_TRUE(picture.save(QString::fromStdString(path)));
        written.push_back(path);
    }
    // The generation the catalog asks for would render in the background; the test renders nothing.
    void forgetQueuedPreviews() {
        // Call this after the category is loaded: it empties what is queued at that moment and
        // does not stop later requests.
        while (organizer->getPreviewQueueSize() > 0)
            organizer->popFromPreviewQueue();
    }
    void click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // visualRect answers in viewport coordinates, which is why the click goes to the viewport
        // and not to the catalog itself.
        const QRect cell = catalog->visualRect(catalog->model()->index(row, 0));
        QTest::mouseClick(catalog->viewport(), Qt::LeftButton, modifiers, cell.center());
    }
    // Ids are read back from the row, so the expectations do not rest on which shipped material
    // stands where.
    std::string idAt(int row) const {
        return catalog->model()->index(row, 0).data(quillo::IMaterialCatalogCell::kMaterialIdRole).toString().toStdString();
    }

    CMaterialOrganizer* organizer = nullptr;
    std::string category;
    std::unique_ptr<IMaterialCatalog> catalog;
    std::vector<std::string> written;
};

TEST_F(MaterialCatalog, aPendingPreviewIgnoresClicksUntilItsNotice) {
    givePreviews(1);
    catalog->initItemsFromCategoryId(category);
    forgetQueuedPreviews();
    ASSERT_GE(catalog->filledCount(), 3);
    EXPECT_FALSE(catalog->isCellLoaded(0));
    EXPECT_TRUE(catalog->isCellLoaded(1));
    std::vector<std::string> chosen;
    catalog->setDelegate([&chosen](const std::string& id) { chosen.push_back(id); });
    click(0);
    EXPECT_TRUE(catalog->getSelectedMaterialId().empty()) << "a pending cell cannot be chosen";

    // The file has to exist before the notice is posted. The cell is checked right after with no
    // event processing between, so the notice must take effect within the post.
    writePreview(CMaterialOrganizer::getPreviewPathName(idAt(0)));
    CXEventCenter::postNotification("Material Preview Generated", nullptr, {{"MaterialId", idAt(0)}});
    EXPECT_TRUE(catalog->isCellLoaded(0));
    click(0);
    EXPECT_EQ(catalog->getSelectedMaterialId(), idAt(0));
    // Exactly one entry also proves that the first click, on the pending cell, never reached the
    // delegate; otherwise there would be two.
    EXPECT_EQ(chosen, std::vector<std::string>{idAt(0)});
}

TEST_F(MaterialCatalog, ctrlClicksAddAndRemoveButNeverTheLastSelectedCell) {
    givePreviews(0);
    catalog->initItemsFromCategoryId(category);
    // The selected rows go {0}, still {0} after the Ctrl click on 0, {0, 2}, then {2}, and with
    // Shift on row 0 the range 0 to 2.
    click(0);
    click(0, Qt::ControlModifier);
    EXPECT_EQ(catalog->selectedMaterialNames().size(), 1u) << "the only selected cell stays selected";
    click(2, Qt::ControlModifier);
    EXPECT_EQ(catalog->selectedMaterialNames().size(), 2u);
    click(0, Qt::ControlModifier);
    EXPECT_EQ(catalog->getSelectedMaterialId(), idAt(2));
    click(0, Qt::ShiftModifier);
    EXPECT_EQ(catalog->selectedMaterialNames().size(), 3u) << "Shift selects the range";

    const std::vector<std::string> names = catalog->selectedMaterialNames();
    ASSERT_EQ(names.size(), 3u);
    // A name may carry a path: "Some/Path/" before the second name still finds that cell. The key
    // "any" is no category of the catalog, and the three cells selected before give way to the two
    // named.
    catalog->selectCellsWithNames({{"any", {"Some/Path/" + names[1], names[2]}}});
    EXPECT_EQ(catalog->selectedMaterialNames(), (std::vector<std::string>{names[1], names[2]}));
}

TEST_F(MaterialCatalog, theShownCategoryReloadsOnlyAfterInvalidationReselectingByName) {
    givePreviews(0);
    // Keeps the last path component: "A/B" gives "B", and a path without a slash is taken whole.
    const std::string last = category.substr(category.rfind('/') == std::string::npos ? 0 : category.rfind('/') + 1);
    catalog->changeByCategory(last);
    const int count = catalog->filledCount();
    ASSERT_GE(count, 3);
    ASSERT_TRUE(catalog->selectCellWithName(catalog->model()->index(1, 0).data().toString().toStdString()));
    const std::string selected = catalog->getSelectedMaterialId();
    // The removed row serves as a marker, since a reload would bring it back. Row 2 is taken so
    // that the selected row 1 stays.
    catalog->materialModel()->removeRow(2);
    catalog->changeByCategory(last);
    EXPECT_EQ(catalog->filledCount(), count - 1) << "an unchanged category is not reloaded";
    // The call is static and names no catalog; the shown one reloads at its next changeByCategory,
    // not here.
    IMaterialCatalog::invalidateMaterialCatalog();
    catalog->changeByCategory(last);
    EXPECT_EQ(catalog->filledCount(), count);
    EXPECT_EQ(catalog->getSelectedMaterialId(), selected);
    EXPECT_EQ(catalog->getCellsCount(), count);
}

TEST_F(MaterialCatalog, shippedMaterialsCanBeNeitherEditedNorDeleted) {
    givePreviews(0);
    catalog->initItemsFromCategoryId(category);
    EXPECT_FALSE(catalog->isAllowDeleteSelectedMaterials()) << "nothing selected";
    click(0);
    // The expectation is asked of the organizer instead of being fixed, so the test holds
    // whichever material comes first in the category.
    const bool editable = CMaterialOrganizer::isMaterialEditable(idAt(0));
    EXPECT_EQ(catalog->isAllowEditSelectedMaterial(), editable);
    EXPECT_EQ(catalog->isAllowDeleteSelectedMaterials(),
              editable || CMaterialOrganizer::isReferenceToReadonlyMaterial(idAt(0), catalog->getSelectedMaterialFullName()));
    // With two cells selected, editing is refused whatever `editable` said for the first one.
    click(1, Qt::ControlModifier);
    EXPECT_FALSE(catalog->isAllowEditSelectedMaterial()) << "two cells";
    EXPECT_FALSE(catalog->allowsDeleteCategory(category)) << "a shipped category";
    EXPECT_FALSE(catalog->allowsDeleteCategory(""));
}

} // namespace
} // namespace quillotest
