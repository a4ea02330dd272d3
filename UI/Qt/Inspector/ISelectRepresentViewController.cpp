/*
 * Shows a pop-up with a scrolling catalog of pictures and an import button, and hands the chosen
 * picture's name to the owner. The constructor loads the catalog, selectItemByProduct marks the
 * picture a product uses now, and showBeside places and opens the window. A choice in the catalog
 * runs doItemChanged, and hiding the window runs the closed action.
 */
#include "UI/Qt/Inspector/ISelectRepresentViewController.h"

#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Products/CProduct.h"
#include "UI/Qt/Library/I2DRepresentationCatalog.h"
#include "UI/Qt/Inspector/IInspectorSubview.h"
#include "UI/Qt/Pages/IPGeneralController.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillo {

using namespace zelkcore;

ISelectRepresentViewController::ISelectRepresentViewController(IPGeneralController* owner)
    : QWidget(owner, Qt::Popup), m_ownerView(owner) {
    setObjectName("Representations2DPopover");
    setFixedWidth(IPGeneralController::kPopoverWidth);
    setFixedHeight(320);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    auto* scroll = new QScrollArea;
    scroll->setObjectName("Representations2DScroll");
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area leaves the catalog at its own size instead of stretching it to the viewport.
    scroll->setWidgetResizable(false);
    m_repr2DCatalog = new I2DRepresentationCatalog;
    scroll->setWidget(m_repr2DCatalog);
    column->addWidget(scroll, 1);
    auto* import = new QPushButton(tr("Import…"));
    import->setObjectName("Representations2DImport");
    column->addWidget(import, 0, Qt::AlignRight);
    connect(import, &QPushButton::clicked, this, [this] { importImageBtnAction(); });
    // Cells without titles: 56 x 56 with 44-point pictures.
    m_repr2DCatalog->setNeedDrawTitle(false);
    m_repr2DCatalog->setAction([this] { doItemChanged(); });
    ensurePolished();
    // No layout pass has run before the first show, so the size is set by hand: the popover's
    // width less the two side margins of 6, so 288 for a width of 300.
    scroll->resize(IPGeneralController::kPopoverWidth - 12, 280);
    m_repr2DCatalog->customizeSizes(44, 56, 56);
    m_repr2DCatalog->loadSharedImages();
}

void ISelectRepresentViewController::showBeside(const QRect& anchor) {
    QRect visible;
    if (QScreen* screen = QGuiApplication::screenAt(anchor.center()))
        visible = screen->availableGeometry();
    // On a screen ending at x 1919, an anchor from 1500 to 1699 puts a popover 300 wide at 1700;
    // 1700 + 300 passes the edge, so it moves to 1500 - 300 = 1200. When no screen holds the
    // anchor's centre, the position stays unadjusted.
    QPoint at(anchor.right() + 1, anchor.top());
    if (!visible.isEmpty() && at.x() + width() > visible.right())
        at.setX(anchor.left() - width());
    // The inner max keeps the upper bound from falling below the lower one on a screen shorter
    // than the popover, which std::clamp does not allow.
    if (!visible.isEmpty())
        at.setY(std::clamp(at.y(), visible.top(), std::max(visible.top(), visible.bottom() - height())));
    move(at);
    show();
}

void ISelectRepresentViewController::selectItemByProduct(CProduct* product) {
    const CRepresentation* plan = product ? product->getRepresentations().getFirstRepresentation(PLAN_VIEW) : nullptr;
    if (!plan || plan->getItems().empty() || !plan->getItems().front())
        return;
    const std::string name = plan->getItems().front()->getName();
    // A picture already in the catalog ends the work here, so it is not added a second time.
    if (name.empty() || m_repr2DCatalog->selectCellWithName(name))
        return;
    std::string path = CResourceLocator::getImagePath(name, true);
    if (path.empty())
        path = "/Images/" + name;
    // The new cell is selected only after the catalog has accepted the picture.
    if (m_repr2DCatalog->addItemWithFileName(path, name, 0))
        m_repr2DCatalog->selectCellWithName(name);
}

// An empty name is not passed on, so having no selected picture leaves the owner's representation
// as it is.
void ISelectRepresentViewController::doItemChanged() {
    const std::string name = m_repr2DCatalog->getSelectedImageName();
    if (m_ownerView && !name.empty())
        m_ownerView->doChangeCustomRepresentationByName(name);
}

void ISelectRepresentViewController::importImageBtnAction() {
    // The chooser is modal: the pop-up must not close under it.
    setAttribute(Qt::WA_NoMouseReplay);
    const QString path = IInspectorSubview::getImagePathFromUser(this);
    if (!path.isEmpty())
        m_repr2DCatalog->importItemWithFileName(path.toStdString());
}

void ISelectRepresentViewController::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Calling an empty std::function throws, and the closed action is optional.
    if (m_closed)
        m_closed();
}

} // namespace quillo
