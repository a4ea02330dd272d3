/*
 * Reads wall templates from property lists into QVariantMap trees, shows such a tree as an
 * outline, and applies the chosen template to the selected walls and to the project's defaults.
 * reloadMasterWalls builds rows from the page's tree and stores each template's dictionary in its
 * title item; updateMasterWallSelection then marks the row equal to the project's defaults. A
 * selection by the user runs outlineViewSelectionDidChange, which reads that dictionary back.
 * Changes made by the code itself are kept from being taken for a choice by
 * m_bAcceptSelectionNotification.
 */
#include "UI/Qt/Pages/IMasterWallsPopoverController.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Data/CXPropertyList.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Walls/CMasterWallInfo.h"
#include "UI/Qt/Pages/IMasterWallsOutlineView.h"
#include "UI/Qt/Pages/IPWallController.h"
#include "UI/Qt/Controls/IShadowedImageCell.h"
#include "UI/Qt/Controls/IVAlignedTextFieldCell.h"
#include "UI/Qt/App/MyDocument.h"

#include <QFile>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace quillo {

using namespace zelkcore;

namespace {

// Holds a template's whole dictionary on its title item. Category rows do not have it, which is
// how the two kinds of row are told apart.
constexpr int kTemplateRole = Qt::UserRole + 1;
// Deeper trees than any template file are read no further.
constexpr int kMaxDepth = 16;

// Copies a node and everything below it into Qt values, so the result does not depend on the
// property list afterwards. The depth is 0 at the root and grows by one with each nested
// dictionary.
QVariant variantOf(plist_t node, int depth) {
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return bool(value);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // The signed cast restores negative integers kept in unsigned form: the value with all 64
        // bits set becomes -1. Integers and reals both end up as double.
        return double(int64_t(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_STRING: {
        char* text = nullptr;
        plist_get_string_val(node, &text);
        const QString value = QString::fromUtf8(text ? text : "");
        // The library allocates the string for the caller, so it is freed here once copied; free
        // accepts the null left by a failed read.
        std::free(text);
        return value;
    }
    case PLIST_DICT: {
        QVariantMap map;
        // A dictionary at depth 16 comes back empty instead of failing the whole file. This also
        // bounds the recursion on a malformed file.
        if (depth >= kMaxDepth) {
            CXLogMessage(1, "Wall templates: nested deeper than %d, the rest skipped", kMaxDepth);
            return map;
        }
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iterator, &key, &value);
            // No value marks the end of the dictionary.
            if (!value) {
                std::free(key);
                break;
            }
            // A value of an unsupported kind is still inserted, as an invalid variant, so its key
            // keeps counting in masterWallChildCount.
            map.insert(QString::fromUtf8(key ? key : ""), variantOf(value, depth + 1));
            std::free(key);
        }
        std::free(iterator);
        return map;
    }
    default:
        // Arrays, data and dates have no place in a template tree.
        return QVariant();
    }
}

QString localizedTemplateName(const QString& name) {
    const std::string key = "WallTemplates_" + name.toStdString();
    const std::string text = CXLocalizedString(key.c_str());
    // An empty text or the key itself counts as no translation, and the template's own name is
    // shown.
    return text.empty() || text == key ? name : QString::fromStdString(text);
}

bool readSize(const QVariant& text, Ogre::Vector2& size) {
    // "0.5, 0.25" gives the size (0.5, 0.25). Text with fewer than two parts gives zero, a part
    // that is not a number becomes 0, and further parts are ignored.
    const QStringList parts = text.toString().split(',');
    if (parts.size() < 2) {
        size = Ogre::Vector2::ZERO;
        return true;
    }
    size = Ogre::Vector2(parts[0].trimmed().toFloat(), parts[1].trimmed().toFloat());
    return true;
}

} // namespace

// One entry is taken to be something other than a numbered child: a dictionary with "0", "1", "2"
// and one further key has 3 children. An empty dictionary has none, not -1.
int masterWallChildCount(const QVariantMap& node) { return node.isEmpty() ? 0 : int(node.size()) - 1; }

// Children are stored under their decimal index as text. A missing index, or one that holds no
// dictionary, gives an empty map.
QVariantMap masterWallChild(const QVariantMap& node, int index) {
    return node.value(QString::number(index)).toMap();
}

// The fields are filled before they are checked, so after a false result info may hold rejected
// values and must not be used.
bool extractMasterWallInfoFromDictionary(CMasterWallInfo* info, const QVariantMap& dictionary) {
    if (!info || !dictionary.contains("materials") || !dictionary.contains("materialSizes"))
        return false;
    const QVariantMap materials = dictionary.value("materials").toMap();
    const QVariantMap sizes = dictionary.value("materialSizes").toMap();
    info->firstMaterial = materials.value("0").toString().toStdString();
    info->secondMaterial = materials.value("1").toString().toStdString();
    readSize(sizes.value("0"), info->firstTextureSize);
    readSize(sizes.value("1"), info->secondTextureSize);
    // A missing or unreadable thickness becomes 0, which the lower limit below rejects.
    info->thickness = dictionary.value("thickness").toFloat();
    // A content pack's template is applied to walls as it stands: a wall thinner than a
    // centimetre, thicker than 100 m or of no finite thickness, or a texture of no finite,
    // non-negative size, is never made from it.
    const auto sizeOk = [](const Ogre::Vector2& size) {
        return std::isfinite(size.x) && std::isfinite(size.y) && size.x >= 0.0f && size.y >= 0.0f;
    };
    // The lower limit lies slightly under 0.01 so that a centimetre rounded to float still passes.
    // The finite test is needed because NaN would slip through both comparisons.
    if (!std::isfinite(info->thickness) || info->thickness < 0.0095f || info->thickness > 100.0f ||
        !sizeOk(info->firstTextureSize) || !sizeOk(info->secondTextureSize)) {
        CXLogMessage(1, "Wall template \"%s\" skipped: thickness or texture sizes out of range",
                     dictionary.value("customName").toString().toUtf8().constData());
        return false;
    }
    return true;
}

// A template matches only if both materials, both texture sizes and the thickness agree, in the
// same order: 0 with first, 1 with second. Numbers are compared exactly, so even a rounding
// difference means no match.
bool isDefaultMasterWall(const QVariantMap& dictionary, const CProject* project) {
    CMasterWallInfo info;
    if (!project || !extractMasterWallInfoFromDictionary(&info, dictionary))
        return false;
    if (info.firstMaterial != project->getDefWallMaterialName(0) ||
        info.secondMaterial != project->getDefWallMaterialName(1))
        return false;
    const CXSize first = project->getDefWallMaterialSize(0), second = project->getDefWallMaterialSize(1);
    return info.firstTextureSize.x == first.width && info.firstTextureSize.y == first.height &&
           info.secondTextureSize.x == second.width && info.secondTextureSize.y == second.height &&
           info.thickness == project->getDefaultWallThickness();
}

// A file that cannot be opened or parsed, or whose root is not a dictionary, gives an empty tree,
// which callers can merge without changing anything.
QVariantMap readMasterWallsFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QVariantMap();
    const QByteArray bytes = file.readAll();
    plist_t root = static_cast<plist_t>(CXPropertyList::parse(bytes.constData(), size_t(bytes.size())));
    if (!root) {
        CXLogMessage(1, "Wall templates: %s is not a property list, skipped", path.toUtf8().constData());
        return QVariantMap();
    }
    QVariantMap tree;
    if (plist_get_node_type(root) == PLIST_DICT)
        tree = variantOf(root, 0).toMap();
    // Everything needed has been copied into the tree by now, so the parsed list can go.
    plist_free(root);
    return tree;
}

// Merges the top level only: where both trees have a key, the later entry replaces the earlier one
// whole. Keys "0" and "1" merged with later "1" and "2" leave the old "0" and the later "1" and
// "2".
void mergeMasterWalls(QVariantMap& tree, const QVariantMap& later) {
    for (auto entry = later.begin(); entry != later.end(); ++entry)
        tree.insert(entry.key(), entry.value());
}

// --- The popover ---

IMasterWallsPopoverController::IMasterWallsPopoverController(IPWallController* owner, QWidget* parent)
    : QWidget(parent, Qt::Popup), m_owner(owner), m_model(new QStandardItemModel(this)),
      m_titleCell(new IVAlignedTextFieldCell(this)) {
    setObjectName("MasterWallsPopover");
    m_masterWallsView = new IMasterWallsOutlineView(this);
    m_masterWallsView->setObjectName("MasterWallsOutline");
    m_model->setColumnCount(ColumnCount);
    m_model->setHorizontalHeaderLabels({"title", "materialInt", "materialExt"});
    m_masterWallsView->setModel(m_model);
    m_masterWallsView->setHeaderHidden(true);
    m_masterWallsView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_masterWallsView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_masterWallsView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_masterWallsView->setUniformRowHeights(true);
    m_masterWallsView->setIconSize(QSize(20, 20));
    m_masterWallsView->header()->setStretchLastSection(false);
    m_masterWallsView->header()->setSectionResizeMode(TitleColumn, QHeaderView::Stretch);
    m_masterWallsView->header()->setSectionResizeMode(MaterialIntColumn, QHeaderView::Fixed);
    m_masterWallsView->header()->setSectionResizeMode(MaterialExtColumn, QHeaderView::Fixed);
    m_masterWallsView->header()->resizeSection(MaterialIntColumn, 28);
    m_masterWallsView->header()->resizeSection(MaterialExtColumn, 28);
    m_titleCell->setVAlignment(1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->addWidget(m_masterWallsView);
    resize(300, 320);
    // Connected after setModel, because setModel gives the view a new selection model and a
    // connection to an earlier one would miss the changes.
    connect(m_masterWallsView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { outlineViewSelectionDidChange(); });
}

IMasterWallsPopoverController::~IMasterWallsPopoverController() = default;

const QVariantMap* IMasterWallsPopoverController::getMasterWalls() const {
    return m_owner ? &m_owner->getMasterWalls() : nullptr;
}

QAbstractItemDelegate* IMasterWallsPopoverController::dataCellFor(const QModelIndex& index) const {
    if (!index.isValid())
        return nullptr;
    const QModelIndex first = index.siblingAtColumn(TitleColumn);
    // A row with children or without template data is a category: all its columns use the page's
    // outline cell if there is one, otherwise the title cell. Only template rows use the image
    // cell for their previews.
    if (m_model->hasChildren(first) || !first.data(kTemplateRole).isValid())
        return m_owner && m_owner->getCommonOutlineCell() ? static_cast<QAbstractItemDelegate*>(m_owner->getCommonOutlineCell())
                                                          : m_titleCell;
    if (index.column() == TitleColumn)
        return m_titleCell;
    return m_owner ? m_owner->getCommonShadowedImageCell() : nullptr;
}

// Adds a row for each usable child, calling itself for the contents of a category. Skipped entries
// leave no gap in the outline.
void IMasterWallsPopoverController::addChildren(QStandardItem* parent, const QVariantMap& node) {
    const int count = masterWallChildCount(node);
    for (int i = 0; i < count; ++i) {
        const QVariant entry = node.value(QString::number(i));
        // A child missing from a damaged file, or of another kind than a dictionary, is left out.
        if (entry.typeId() != QMetaType::QVariantMap) {
            if (entry.isValid())
                CXLogMessage(1, "Wall templates: entry %d is not a dictionary, skipped", i);
            continue;
        }
        const QVariantMap child = entry.toMap();
        // An empty dictionary, such as one cut off at the depth limit, gets no row.
        if (child.isEmpty())
            continue;
        // A template that cannot be applied is not offered; its category still is.
        CMasterWallInfo checked;
        // Only the verdict matters here; the extracted values are thrown away and read again when
        // the template is chosen.
        if (!child.contains("items") && !extractMasterWallInfoFromDictionary(&checked, child))
            continue;
        QList<QStandardItem*> row;
        for (int c = 0; c < ColumnCount; ++c) {
            auto* item = new QStandardItem;
            item->setEditable(false);
            row << item;
        }
        if (child.contains("items")) {
            row[TitleColumn]->setText(child.value("categoryName").toString());
            row[TitleColumn]->setSelectable(false);
            // Rows are selected as a whole, so the flag is cleared on every item of a category,
            // not just on its title.
            for (QStandardItem* item : row)
                item->setSelectable(false);
            parent->appendRow(row);
            // The row's items belong to the model after appendRow, but the pointer stays valid and
            // serves as the parent of the next level.
            addChildren(row[TitleColumn], child.value("items").toMap());
            continue;
        }
        row[TitleColumn]->setText(localizedTemplateName(child.value("customName").toString()));
        // The dictionary travels with the row, so applying or comparing a template needs no search
        // through the tree.
        row[TitleColumn]->setData(child, kTemplateRole);
        const QVariantMap materials = child.value("materials").toMap();
        // Previews only for a template that names its two materials (and the further entry).
        if (materials.size() == 3 && m_owner) {
            // The interior column shows material "1" and the exterior column material "0", the
            // ones extracted as secondMaterial and firstMaterial.
            row[MaterialIntColumn]->setData(m_owner->getCachedPreviewImage(materials.value("1").toString().toStdString()),
                                            Qt::DecorationRole);
            row[MaterialExtColumn]->setData(m_owner->getCachedPreviewImage(materials.value("0").toString().toStdString()),
                                            Qt::DecorationRole);
        }
        parent->appendRow(row);
    }
}

void IMasterWallsPopoverController::reloadMasterWalls() {
    // The flag is restored to its former value, not simply set, so a reload while notifications
    // are already off does not turn them on.
    const bool accepted = m_bAcceptSelectionNotification;
    m_bAcceptSelectionNotification = false;
    m_model->removeRows(0, m_model->rowCount());
    if (const QVariantMap* tree = getMasterWalls())
        addChildren(m_model->invisibleRootItem(), *tree);
    // Besides showing all templates, this lets updateMasterWallSelection reach them: indexBelow
    // steps only through rows that are not inside a collapsed parent.
    m_masterWallsView->expandAll();
    m_bAcceptSelectionNotification = accepted;
}

void IMasterWallsPopoverController::updateMasterWalls() {
    // Nothing is rebuilt while the popover is hidden.
    if (isVisible())
        reloadMasterWalls();
}

QVariantMap IMasterWallsPopoverController::templateAt(const QModelIndex& index) const {
    // Works from any column of the row, and gives an empty map for a category or an invalid index.
    return index.siblingAtColumn(TitleColumn).data(kTemplateRole).toMap();
}

void IMasterWallsPopoverController::updateMasterWallSelection() {
    // Marking the current default must not count as a choice, or it would apply the template to
    // the selected walls and close the popover.
    m_bAcceptSelectionNotification = false;
    m_masterWallsView->clearSelection();
    const CProject* project = m_owner ? m_owner->inspectingProject() : nullptr;
    // Top to bottom through the expanded outline.
    for (QModelIndex row = m_model->index(0, 0); row.isValid(); row = m_masterWallsView->indexBelow(row)) {
        const QVariantMap dictionary = templateAt(row);
        // Categories give an empty dictionary and are passed over. The first matching template is
        // marked and the search stops; without a match nothing stays selected.
        if (!dictionary.isEmpty() && isDefaultMasterWall(dictionary, project)) {
            m_masterWallsView->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect |
                                                                 QItemSelectionModel::Rows);
            m_masterWallsView->setCurrentIndex(row);
            break;
        }
    }
    m_bAcceptSelectionNotification = true;
}

void IMasterWallsPopoverController::outlineViewSelectionDidChange() {
    if (!m_bAcceptSelectionNotification || !m_owner)
        return;
    const QModelIndexList rows = m_masterWallsView->selectionModel()->selectedRows(TitleColumn);
    // Clearing the selection also arrives here, with no row to apply.
    if (rows.isEmpty())
        return;
    CMasterWallInfo info;
    if (!extractMasterWallInfoFromDictionary(&info, templateAt(rows.front())))
        return;
    MyDocument* document = m_owner->inspectingDocument();
    CProject* project = m_owner->inspectingProject();
    CSelection* selection = project ? project->getSelection() : nullptr;
    // Checked before any command runs, so a missing document, project or selection leaves
    // everything unchanged.
    if (!document || !selection)
        return;
    CCommands* commands = project->getCommands(true);
    // The template goes to each selected wall and then becomes the default, which happens even
    // when no wall is selected.
    for (const CObjPointer<CProduct>& product : selection->getAllSelectedWithClassId(ECI_Wall, false))
        commands->applyMasterWallSettings(product, info);
    commands->setDefaultMasterWall(info);
    // Refreshed after the commands so that the interface shows the new settings.
    if (UIController* controller = project->getUIController())
        controller->updateUserInterface(true, true);
    m_owner->invalidate3DView();
    // Closing goes through the page and comes last, after the template has been applied and the
    // view refreshed.
    if (m_owner->isMasterWallsPopoverShown())
        m_owner->masterWallShowHide();
}

// Also reached when the page itself hides the popover, so the page gets this notice for its own
// closings too.
void IMasterWallsPopoverController::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // However it closed (a click outside, Escape, a choice), the page knows it is closed.
    if (m_owner)
        m_owner->masterWallsPopoverClosed();
}

} // namespace quillo
