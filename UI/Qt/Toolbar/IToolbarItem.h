#pragma once

#include <QString>
#include <QWidgetAction>

#include <string>

class QLabel;

namespace quillo {

class IMainWindowToolbar;

// One item of a document window's toolbar: a control (its view) with a label under it, named by
// its identifier (the action's object name). Labels and the tool tip come from a localisation
// identifier, falling back to the texts given.
class IToolbarItem : public QWidgetAction {
public:
    // The platform's priorities: items of the user's priority stay when the toolbar is narrow.
    static constexpr int kVisibilityPriorityStandard = 0;
    static constexpr int kVisibilityPriorityUser = 2000;

    explicit IToolbarItem(const std::string& identifier, QObject* parent = nullptr);
    ~IToolbarItem() override;

    std::string itemIdentifier() const { return objectName().toStdString(); }

    // The label twice.
    void setLabel(const QString& label, const std::string& uid);
    // Label and palette label from the uid's "Label" entry (the label preferring "ShortLabel"),
    // else from its "Text" entry, else the texts given; the tool tip from "ToolTip", else the
    // palette label.
    void setLabel(const QString& label, const QString& shortLabel, const std::string& uid);
    QString label() const { return m_label; }
    QString paletteLabel() const { return m_paletteLabel; }
    QString itemToolTip() const { return m_toolTip; }

    // The control; the item's minimum and maximum size become its size now.
    void setView(QWidget* view);
    QWidget* view() const { return m_view; }
    QSize minSize() const { return m_minSize; }
    QSize maxSize() const { return m_maxSize; }
    void setVisibilityPriority(int priority) { m_priority = priority; }
    int visibilityPriority() const { return m_priority; }
    // Whether the label under the control shows (the toolbar's display mode).
    void setLabelShown(bool shown);
    bool isLabelShown() const;

    void setToolbar(IMainWindowToolbar* toolbar) { m_toolbar = toolbar; }
    IMainWindowToolbar* toolbar() const { return m_toolbar; }

    // Enables the item as the toolbar's delegate answers; items another controller enables are
    // left alone, and while the customisation palette runs the palette's rule holds.
    virtual void validate();
    // The item standing for this one in the overflow menu, titled with the palette label; null
    // when the view is no control that offers one.
    QAction* menuFormRepresentation(QObject* parent) const;

private:
    QWidget* m_container = nullptr;
    QWidget* m_view = nullptr;
    QLabel* m_labelView = nullptr;
    QString m_label;
    QString m_paletteLabel;
    QString m_toolTip;
    QSize m_minSize;
    QSize m_maxSize;
    int m_priority = kVisibilityPriorityStandard;
    IMainWindowToolbar* m_toolbar = nullptr;
};

} // namespace quillo
