// The plan's side of drags and pastes without a window: which dragged kind it takes and the
// cursor it shows, where pasted products go, and what it refuses.
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Foundation/Data/CXClipboard.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/Text/CXAttributedString.h"
#include "Core/Foundation/Text/CXTextAttributes.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Serialization/CRootSerializerClients.h"
#include "Core/View2D/CView2DPlanResourcer.h"
#include "Core/View2D/ECursorType.h"
#include "Tests/Support/MemoryPasteboard.h"
#include "Tests/View2D/PlanViewFixture.h"
#include "Tests/Support/View2DDoubles.h"
#include "Tests/Walls/WallFixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <memory>
#include <string>
#include <vector>

namespace quillotest {
namespace {

const std::string kProducts = "com.vantrelsoft.quillo.arrayofzippedxmldocuments";
const std::string kMaterials = "com.vantrelsoft.quillo.materialInfos";

// A plan controller without a host view: its points are model points of the storey. The undo
// stack is the document's own, which reverts a group closed without success.
struct PlanPaste {
    GlobalsWithRoots globals;
    CUndoStack undo;
    CProject project{new UndoController(&undo)};
    CBuildingStorey* storey = project.getCurrentBuildingStorey();

    PlanPaste() {
        context->setInspectedProduct(storey);
        view = std::make_shared<CView2DPlanResourcer>(nullptr, &project, context.get());
    }
    CObjPointer<CFurniture> chairIn(CSpatialStructure* parent) {
        CObjPointer<CFurniture> chair(new CFurniture(parent, true));
        parent->addProduct(chair.get());
        return chair;
    }
    CObjPointer<CGroup> group() {
        CObjPointer<CGroup> made = CGroup::create(storey);
        storey->addProduct(made.get());
        return made;
    }

    CObjPointer<CViewContext> context = planContext();
    std::shared_ptr<CView2DPlanResourcer> view;
};

CXClipboard clipboardWith(const std::vector<std::string>& types) {
    auto pasteboard = std::make_shared<MemoryPasteboard>();
    for (const std::string& type : types)
        pasteboard->setData(type, CXData::dataWithBytes("x", 1));
    return CXClipboard(std::shared_ptr<CXPasteboard>(pasteboard));
}

// The seven kinds in their order, each taken over every kind after it, with the drag-copy cursor;
// a material over empty floor shows the forbidden paint cursor, no kind the not-allowed one.
TEST(PlanDropPaste, takesTheFirstOfTheSevenDraggedKindsAndShowsItsCursor) {
    PlanPaste f;
    const std::vector<std::string> offered = {kProducts,
                                              kMaterials,
                                              CXClipboard::PDFFormatType(),
                                              "public.png",
                                              CXClipboard::RtfFormatType(),
                                              CXClipboard::PlainTextFormatType(),
                                              CXClipboard::StorageItemFormatType()};
    const std::vector<std::string> taken = {kProducts,
                                            kMaterials,
                                            CXClipboard::PDFFormatType(),
                                            CXClipboard::ImageFormatType(),
                                            CXClipboard::RtfFormatType(),
                                            CXClipboard::PlainTextFormatType(),
                                            CXClipboard::StorageItemFormatType()};
    for (size_t i = 0; i < offered.size(); ++i) {
        SCOPED_TRACE(taken[i]);
        // The kinds after this one, offered first, must not win.
        std::vector<std::string> types(offered.rbegin(), offered.rend() - long(i));
        const CXClipboard clipboard = clipboardWith(types);
        ASSERT_TRUE(f.view->onDragEnter(clipboard, CXPoint(50, 50)));
        EXPECT_EQ(f.view->getDragType(), taken[i]);
        EXPECT_TRUE(f.view->onDragOver(clipboard, CXPoint(50, 50)));
        EXPECT_EQ(f.view->getCursorForDragging(clipboard, CXPoint(50, 50)),
                  i == 1 ? ECursorType(37) : ECT_DragCopy);
        EXPECT_TRUE(f.view->onDragLeave(clipboard));
        EXPECT_TRUE(f.view->getDragType().empty());
    }
    const CXClipboard other = clipboardWith({"com.example.unknown"});
    EXPECT_FALSE(f.view->onDragEnter(other, CXPoint(0, 0)));
    EXPECT_FALSE(f.view->onDragOver(other, CXPoint(0, 0)));
    EXPECT_EQ(f.view->getCursorForDragging(other, CXPoint(0, 0)), ECT_OperationNotAllowed);
}

// Pasted products go into the group that holds every selected product, else into the storey.
TEST(PlanDropPaste, pastedProductsGoIntoTheGroupOfTheWholeSelection) {
    PlanPaste f;
    CObjPointer<CGroup> first = f.group(), second = f.group();
    const CObjPointer<CFurniture> a = f.chairIn(first.get()), b = f.chairIn(first.get());
    const CObjPointer<CFurniture> c = f.chairIn(second.get()), loose = f.chairIn(f.storey);
    struct Case {
        const char* name;
        std::vector<CObjPointer<CProduct>> selected;
        CSpatialStructure* parent;
    } cases[] = {
        {"nothing selected", {}, f.storey},
        {"two in one group", {CObjPointer<CProduct>(a.get()), CObjPointer<CProduct>(b.get())}, first.get()},
        {"two groups", {CObjPointer<CProduct>(a.get()), CObjPointer<CProduct>(c.get())}, f.storey},
        {"a group and the storey", {CObjPointer<CProduct>(a.get()), CObjPointer<CProduct>(loose.get())}, f.storey},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        f.project.getSelection()->setSelectedProducts(k.selected);
        EXPECT_EQ(f.view->findParentForPasteOperation().get(), k.parent);
    }
}

// Without a project nothing is pasted and no undo step opens; with one, a point that is no number
// and a damaged product document leave the model and the undo records as they were.
TEST(PlanDropPaste, refusesPastesWithoutAProjectAtNoPointAndOfDamagedDocuments) {
    PlanPaste f;
    const auto none = std::make_shared<CView2DPlanResourcer>(nullptr, nullptr, nullptr);
    const std::shared_ptr<CXData> good = CRootSerializerClients::documentDataForProducts(
        {CObjPointer<CProduct>(f.chairIn(f.storey).get())});
    ASSERT_TRUE(good);
    EXPECT_FALSE(none->pasteObjects({good}, nullptr, CXPoint(1, 1), false, false));
    EXPECT_FALSE(none->pasteTextAtPoint(CXAttributedString("Hall", CXTextAttributes()), CXPoint(1, 1)));
    EXPECT_FALSE(none->pasteImageAtPoint(false, "/nowhere.png", CXPoint(1, 1)));

    const size_t products = f.storey->getProducts().size(), auxiliary = f.storey->getAuxiliaryProducts().size();
    ASSERT_FALSE(f.undo.canUndo());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(f.view->pasteObjects({good}, nullptr, CXPoint(nan, 1), false, false));
    EXPECT_FALSE(f.view->pasteTextAtPoint(CXAttributedString("Hall", CXTextAttributes()), CXPoint(1, nan)));
    EXPECT_FALSE(f.view->pasteTextAtPoint(CXAttributedString("", CXTextAttributes()), CXPoint(1, 1)));
    const std::shared_ptr<CXData> damaged = CXData::dataWithBytes("PK\x03\x04 not a document", 20);
    EXPECT_FALSE(f.view->pasteObjects({good, damaged}, nullptr, CXPoint(3, 3), false, false));
    EXPECT_EQ(f.storey->getProducts().size(), products);
    EXPECT_EQ(f.storey->getAuxiliaryProducts().size(), auxiliary);
    EXPECT_FALSE(f.undo.canUndo());

    // A good document alone pastes, one step.
    EXPECT_TRUE(f.view->pasteObjects({good}, nullptr, CXPoint(3, 3), false, false));
    EXPECT_EQ(f.storey->getProducts().size(), products + 1);
    EXPECT_STREQ(f.undo.undoActionName(), "Paste");
}

// A plan controller that records what its pastes hand on instead of changing the model.
class RecordingPlan : public CView2DPlanResourcer {
public:
    using CView2DPlanResourcer::CView2DPlanResourcer;
    bool pasteObjects(const std::vector<std::shared_ptr<CXData>>& documents, std::shared_ptr<CXData>, CXPoint point,
                      bool fromLibrary, bool applyDefault) override {
        heard.push_back("objects " + std::to_string(documents.size()) + (fromLibrary ? " library" : "") +
                        (applyDefault ? " default" : "") + " at " + std::to_string(int(point.x)) + "," +
                        std::to_string(int(point.y)));
        return true;
    }
    bool pasteImageAtPoint(bool as3D, const std::string& path, CXPoint) override {
        heard.push_back(std::string(as3D ? "3D " : "2D ") + CXFileManager::pathExtension(path));
        return true;
    }
    std::vector<std::string> heard;
};

// Products paste with both library flags when the library's own type comes with them, a drop of
// products pastes them at the drop point, and PDF data wins over a bitmap.
TEST(PlanDropPaste, pastesAndDropsHandTheirContentOnByKind) {
    PlanPaste f;
    const auto view = std::make_shared<RecordingPlan>(nullptr, &f.project, f.context.get());
    const std::shared_ptr<CXData> documents =
        CXClipboard::encodeContentVector({CXData::dataWithBytes("a", 1), CXData::dataWithBytes("b", 1)});
    const auto clipboard = [&](std::vector<std::pair<std::string, std::shared_ptr<CXData>>> entries) {
        auto pasteboard = std::make_shared<MemoryPasteboard>();
        for (const auto& entry : entries)
            pasteboard->setData(entry.first, entry.second);
        return CXClipboard(std::shared_ptr<CXPasteboard>(pasteboard));
    };
    const std::shared_ptr<CXData> mark = CXData::dataWithBytes("x", 1);
    const std::shared_ptr<CXData> pdf = CXData::dataWithBytes("%PDF-1.4\n", 9);
    struct Case {
        const char* name;
        CXClipboard content;
        bool drop;
        std::string heard;
    } cases[] = {
        {"library", clipboard({{kProducts, documents}, {"com.vantrelsoft.quillo.object", mark}}), false,
         "objects 2 library default at 4,5"},
        {"copied", clipboard({{kProducts, documents}}), false, "objects 2 at 4,5"},
        {"dropped", clipboard({{kProducts, documents}}), true, "objects 2 at 4,5"},
        {"PDF and bitmap", clipboard({{"public.png", mark}, {CXClipboard::PDFFormatType(), pdf}}), false, "2D pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->heard.clear();
        if (c.drop) {
            ASSERT_TRUE(view->onDragEnter(c.content, CXPoint(4, 5)));
            view->onDrop(c.content, CXPoint(4, 5));
            EXPECT_TRUE(view->getDragType().empty());
        } else {
            view->paste(c.content, CXPoint(4, 5));
        }
        EXPECT_TRUE(runMainLoopUntil([&] { return !view->heard.empty(); }));
        EXPECT_EQ(view->heard, std::vector<std::string>{c.heard});
    }
}

} // namespace
} // namespace quillotest
