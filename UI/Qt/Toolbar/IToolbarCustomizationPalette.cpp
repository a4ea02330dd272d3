/*
 * Lets the user edit the toolbar's item list in a dialog with two lists, the available items and
 * the shown ones. The rows of the shown list are the working copy: adding and removing read the
 * identifiers out of it, change that vector and rebuild both lists through setShownIdentifiers.
 * Labels and the allowed and default sets come from the toolbar's delegate. The toolbar itself
 * changes only in finish, so closing the dialog another way drops the edits.
 */
#include "UI/Qt/Toolbar/IToolbarCustomizationPalette.h"

#include "Core/Foundation/Text/CXLocalizedString.h"
#include "UI/Qt/Toolbar/IMainWindowToolbar.h"
#include "UI/Qt/Toolbar/IToolbarDelegate.h"
#include "UI/Qt/Toolbar/IToolbarItem.h"
#include "UI/Qt/Toolbar/IToolbarItemIdentifiers.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace quillo {

using namespace zelkcore;

namespace {

QString localized(const char* text) { return QString::fromStdString(CXLocalizedString(text)); }

// The identifier is kept in its own role because the visible text is a localized label and cannot
// be mapped back to it.
constexpr int kIdentifierRole = Qt::UserRole + 1;

// Spaces may occur several times in one toolbar, so the duplicate checks let them through and they
// stay in the available list.
bool repeatable(const std::string& identifier) {
    return identifier == SpaceItemIdentifier || identifier == FlexibleSpaceItemIdentifier;
}

} // namespace

IToolbarCustomizationPalette::IToolbarCustomizationPalette(IMainWindowToolbar& toolbar, QWidget* parent)
    : QDialog(parent), m_toolbar(toolbar) {
    setObjectName(QStringLiteral("IToolbarCustomizationPalette"));
    setWindowTitle(localized("Customize Toolbar"));
    setModal(false);
    m_available = new QListWidget(this);
    m_available->setObjectName(QStringLiteral("availableItems"));
    m_available->setDragEnabled(true);
    m_available->setDragDropMode(QAbstractItemView::DragOnly);
    m_shown = new QListWidget(this);
    m_shown->setObjectName(QStringLiteral("shownItems"));
    // Dragging here reorders the rows directly, without setShownIdentifiers. That needs no refill
    // of the available list, since the order changes but the set of shown items does not.
    m_shown->setDragDropMode(QAbstractItemView::InternalMove);
    m_shown->setDefaultDropAction(Qt::MoveAction);

    auto* add = new QPushButton(localized("Add"), this);
    add->setObjectName(QStringLiteral("addItem"));
    auto* remove = new QPushButton(localized("Remove"), this);
    remove->setObjectName(QStringLiteral("removeItem"));
    auto* defaults = new QPushButton(localized("Use Default Set"), this);
    defaults->setObjectName(QStringLiteral("useDefaultSet"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // Only the text changes; the button keeps its Ok role, which is what makes the box emit
    // accepted.
    buttons->button(QDialogButtonBox::Ok)->setText(localized("Done"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("done"));

    auto* lists = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(localized("Available items:"), this));
    left->addWidget(m_available);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(localized("Shown in the toolbar:"), this));
    right->addWidget(m_shown);
    lists->addLayout(left);
    lists->addLayout(middle);
    lists->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(defaults);
    bottom->addStretch();
    bottom->addWidget(buttons);
    layout->addLayout(bottom);

    connect(add, &QPushButton::clicked, this, [this] {
        if (QListWidgetItem* row = m_available->currentItem())
            addIdentifier(row->data(kIdentifierRole).toString().toStdString());
    });
    // The identifier is converted to a string of its own before the call, because addIdentifier
    // rebuilds the lists and thereby deletes the row it came from.
    connect(m_available, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* row) { addIdentifier(row->data(kIdentifierRole).toString().toStdString()); });
    // With no row selected currentRow is -1, which removeShownAt ignores.
    connect(remove, &QPushButton::clicked, this, [this] { removeShownAt(m_shown->currentRow()); });
    connect(defaults, &QPushButton::clicked, this, [this] { useDefaultSet(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { finish(); });

    // Has to come after both lists are created, since it clears and fills each of them.
    setShownIdentifiers(m_toolbar.configuredItemIdentifiers());
    resize(640, 480);
}

QString IToolbarCustomizationPalette::paletteLabelOf(const std::string& identifier) const {
    if (identifier == SpaceItemIdentifier)
        return localized("Space");
    if (identifier == FlexibleSpaceItemIdentifier)
        return localized("Flexible Space");
    IToolbarDelegate* delegate = m_toolbar.delegate();
    // The delegate builds a whole item just to be asked for its label; the unique_ptr deletes it
    // on return. Without a delegate the pointer is null and the identifier serves as the label.
    std::unique_ptr<IToolbarItem> item(delegate ? delegate->toolbarItemForItemIdentifier(m_toolbar, identifier, false)
                                                : nullptr);
    // An item of a newer version: it stays in the list under its identifier.
    return item ? item->paletteLabel() : QString::fromStdString(identifier);
}

void IToolbarCustomizationPalette::fillAvailable() {
    const std::vector<std::string> shown = shownIdentifiers();
    m_available->clear();
    IToolbarDelegate* delegate = m_toolbar.delegate();
    if (!delegate)
        return;
    for (const std::string& identifier : delegate->toolbarAllowedItemIdentifiers(m_toolbar)) {
        // Items already shown are left out, apart from spaces. If A, B and a space are allowed and
        // A and a space are shown, the list offers B and the space.
        if (!repeatable(identifier) && std::find(shown.begin(), shown.end(), identifier) != shown.end())
            continue;
        auto* row = new QListWidgetItem(paletteLabelOf(identifier), m_available);
        row->setData(kIdentifierRole, QString::fromStdString(identifier));
    }
}

std::vector<std::string> IToolbarCustomizationPalette::shownIdentifiers() const {
    std::vector<std::string> identifiers;
    for (int i = 0; i < m_shown->count(); ++i)
        identifiers.push_back(m_shown->item(i)->data(kIdentifierRole).toString().toStdString());
    return identifiers;
}

void IToolbarCustomizationPalette::setShownIdentifiers(const std::vector<std::string>& identifiers) {
    m_shown->clear();
    for (const std::string& identifier : identifiers) {
        auto* row = new QListWidgetItem(paletteLabelOf(identifier), m_shown);
        row->setData(kIdentifierRole, QString::fromStdString(identifier));
    }
    // Must run after the shown rows are in place, because fillAvailable reads them to decide what
    // to leave out.
    fillAvailable();
}

// Replaces the working copy only; the default set reaches the toolbar when the dialog is finished.
// Without a delegate the list stays as it is.
void IToolbarCustomizationPalette::useDefaultSet() {
    if (IToolbarDelegate* delegate = m_toolbar.delegate())
        setShownIdentifiers(delegate->toolbarDefaultItemIdentifiers(m_toolbar));
}

void IToolbarCustomizationPalette::addIdentifier(const std::string& identifier, int before) {
    std::vector<std::string> identifiers = shownIdentifiers();
    // An item that is already shown is neither duplicated nor moved to the requested position.
    if (!repeatable(identifier) && std::find(identifiers.begin(), identifiers.end(), identifier) != identifiers.end())
        return;
    // Inserting X before 1 in A, B, C gives A, X, B, C. A negative index, or one at or past the
    // end such as 3 here, appends instead.
    if (before >= 0 && before < int(identifiers.size()))
        identifiers.insert(identifiers.begin() + before, identifier);
    else
        identifiers.push_back(identifier);
    setShownIdentifiers(identifiers);
}

// Works by position rather than by identifier, so that with several spaces shown only the chosen
// one goes. A row outside the list changes nothing.
void IToolbarCustomizationPalette::removeShownAt(int row) {
    std::vector<std::string> identifiers = shownIdentifiers();
    if (row < 0 || row >= int(identifiers.size()))
        return;
    identifiers.erase(identifiers.begin() + row);
    setShownIdentifiers(identifiers);
}

// Reads the rows at this moment, so reordering by drag is included, and hands them to the toolbar
// before the dialog closes.
void IToolbarCustomizationPalette::finish() {
    m_toolbar.setItemIdentifiers(shownIdentifiers());
    accept();
}

} // namespace quillo
