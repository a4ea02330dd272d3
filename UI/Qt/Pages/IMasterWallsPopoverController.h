#pragma once

#include <QVariantMap>
#include <QWidget>

class QAbstractItemDelegate;
class QModelIndex;
class QStandardItem;
class QStandardItemModel;

namespace zelkcore {
class CProject;
struct CMasterWallInfo;
} // namespace zelkcore

namespace quillo {

class IMasterWallsOutlineView;
class IPWallController;
class IVAlignedTextFieldCell;

// --- Wall templates ---
// A template tree is a dictionary of children "0", "1", … plus one further entry, so that a node
// has as many children as entries less one. A category has "categoryName" and "items" (counted
// the same way); a template has "customName", "materials" ("0" exterior, "1" interior, one further
// entry), "materialSizes" ("0" and "1", each "width,height") and "thickness" in metres.

// The number of children of a node: its entries less one, none for an empty one.
int masterWallChildCount(const QVariantMap& node);
// The child of a node by its index, empty when there is none.
QVariantMap masterWallChild(const QVariantMap& node, int index);
// A template's record: false when the dictionary has no "materials" or no "materialSizes".
bool extractMasterWallInfoFromDictionary(zelkcore::CMasterWallInfo* info, const QVariantMap& dictionary);
// Whether the template is exactly the project's default wall: both materials, both texture sizes
// and the thickness.
bool isDefaultMasterWall(const QVariantMap& dictionary, const zelkcore::CProject* project);
// A template file (a property list whose root is a dictionary) as a tree; empty when it is
// missing, damaged or of another kind.
QVariantMap readMasterWallsFile(const QString& path);
// A later file's top-level entries over the tree, each replacing an entry of the same key.
void mergeMasterWalls(QVariantMap& tree, const QVariantMap& later);

// The wall templates' popover: an outline of the categories and their templates with the
// previews of each template's interior and exterior materials. It opens with the project's
// default template selected; choosing a template applies it to the selected walls and makes it
// the default for new walls, and closes the popover. A click outside closes it too.
class IMasterWallsPopoverController : public QWidget {
public:
    enum Column { TitleColumn = 0, MaterialIntColumn, MaterialExtColumn, ColumnCount };

    explicit IMasterWallsPopoverController(IPWallController* owner, QWidget* parent = nullptr);
    ~IMasterWallsPopoverController() override;

    IPWallController* getOwner() const { return m_owner; }
    const QVariantMap* getMasterWalls() const;
    IMasterWallsOutlineView* getMasterWallsView() const { return m_masterWallsView; }
    QStandardItemModel* model() const { return m_model; }

    // Reloads the outline with every row expanded, while the popover is shown.
    void updateMasterWalls();
    // Reloads it whether shown or not.
    void reloadMasterWalls();
    // Selects the first template that is the project's default, without applying it.
    void updateMasterWallSelection();
    // The template of a row, empty for a category.
    QVariantMap templateAt(const QModelIndex& index) const;
    // A row is chosen: its template is applied when it is one.
    void outlineViewSelectionDidChange();
    // The cell of a row: the shared outline cell for a category, else the column's.
    QAbstractItemDelegate* dataCellFor(const QModelIndex& index) const;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void addChildren(QStandardItem* parent, const QVariantMap& node);

    IPWallController* m_owner;
    IMasterWallsOutlineView* m_masterWallsView;
    QStandardItemModel* m_model;
    IVAlignedTextFieldCell* m_titleCell;
    bool m_bAcceptSelectionNotification = true;
};

} // namespace quillo
