/*
 * Builds a toolbar item as a small column, the control above its label, and keeps the label, tool
 * tip and accessible name in step whichever of the label and the view is set first. Enabling is
 * not decided here: validate asks the delegate reached through the toolbar, so an item without a
 * toolbar or delegate keeps the state it has.
 */
#include "UI/Qt/Toolbar/IToolbarItem.h"

#include "UI/Qt/Toolbar/IMainWindowToolbar.h"
#include "UI/Qt/Controls/IMenuRepresentable.h"
#include "UI/Qt/Toolbar/IToolbarDelegate.h"
#include "UI/Qt/Controls/UidLocalization.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillo {

IToolbarItem::IToolbarItem(const std::string& identifier, QObject* parent) : QWidgetAction(parent) {
    setObjectName(QString::fromStdString(identifier));
    m_container = new QWidget;
    m_container->setObjectName(QString::fromStdString(identifier));
    auto* layout = new QVBoxLayout(m_container);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(1);
    // The label is the layout's only widget until setView inserts the control above it at index 0.
    m_labelView = new QLabel(m_container);
    m_labelView->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont font = m_labelView->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    m_labelView->setFont(font);
    layout->addWidget(m_labelView, 0, Qt::AlignHCenter);
    setDefaultWidget(m_container);
}

IToolbarItem::~IToolbarItem() = default;

void IToolbarItem::setLabel(const QString& label, const std::string& uid) { setLabel(label, label, uid); }

void IToolbarItem::setLabel(const QString& label, const QString& shortLabel, const std::string& uid) {
    // An empty uid makes each lookup miss, so the texts passed in stand and the tool tip becomes
    // the long label.
    const auto entry = [&uid](const char* part) -> std::optional<QString> {
        if (uid.empty())
            return std::nullopt;
        const std::optional<std::string> text = localizedStringForUid(uid, part);
        return text ? std::optional<QString>(QString::fromStdString(*text)) : std::nullopt;
    };
    QString longLabel = label, shortText = shortLabel;
    if (const std::optional<QString> found = entry("Label")) {
        longLabel = *found;
        shortText = entry("ShortLabel").value_or(*found);
    } else if (const std::optional<QString> text = entry("Text")) {
        longLabel = *text;
        shortText = *text;
    }
    m_label = shortText;
    m_paletteLabel = longLabel;
    m_toolTip = entry("ToolTip").value_or(longLabel);
    m_labelView->setText(m_label);
    setText(m_paletteLabel);
    setToolTip(m_toolTip);
    if (m_view) {
        m_view->setToolTip(m_toolTip);
        m_view->setAccessibleName(m_paletteLabel);
    }
}

// The view's size at this moment becomes its fixed size, so the caller must resize it first. Null
// is ignored: a view can be replaced but not taken away.
void IToolbarItem::setView(QWidget* view) {
    if (m_view == view || !view)
        return;
    // Deferred deletion lets the old view finish an event it may still be handling.
    if (m_view)
        m_view->deleteLater();
    m_view = view;
    m_minSize = m_maxSize = view->size();
    view->setFixedSize(view->size());
    if (!m_toolTip.isEmpty())
        view->setToolTip(m_toolTip);
    // Screen readers and scripted drivers find a button by its name, not by the label under it.
    if (!m_paletteLabel.isEmpty())
        view->setAccessibleName(m_paletteLabel);
    static_cast<QVBoxLayout*>(m_container->layout())->insertWidget(0, view, 0, Qt::AlignHCenter);
}

void IToolbarItem::setLabelShown(bool shown) { m_labelView->setVisible(shown && !m_label.isEmpty()); }

// Reads the label's own flag, so after setLabelShown the answer does not depend on the window
// being on screen.
bool IToolbarItem::isLabelShown() const { return !m_labelView->isHidden(); }

void IToolbarItem::validate() {
    IToolbarDelegate* delegate = m_toolbar ? m_toolbar->delegate() : nullptr;
    if (!delegate)
        return;
    if (m_toolbar->isPaletteOpen())
        setEnabled(delegate->isToolbarItemValidInCustomizationMode(*this));
    else if (!delegate->isToolbarItemValidatedManually(*this))
        setEnabled(delegate->isToolbarItemValid(*this));
}

// The cast crosses from the widget to an unrelated interface; it gives null for a missing view as
// well as for a plain widget.
QAction* IToolbarItem::menuFormRepresentation(QObject* parent) const {
    const auto* control = dynamic_cast<const IMenuRepresentable*>(m_view);
    QAction* item = control ? control->menuRepresentationItem(parent) : nullptr;
    if (item)
        item->setText(m_paletteLabel);
    return item;
}

} // namespace quillo
