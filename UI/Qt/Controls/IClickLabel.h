#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace quillo {

class ITextFieldWithLinkedLabel;

// The label of a property field: a click puts the field into editing, and the label turns bold
// while its field is edited or the pointer is over it.
class IClickLabel : public QLabel {
public:
    explicit IClickLabel(const QString& text = QString(), QWidget* parent = nullptr);

    void setLinkedTextEdit(ITextFieldWithLinkedLabel* field);
    ITextFieldWithLinkedLabel* linkedTextEdit() const { return m_linkedTextEdit; }
    void setActiveState(bool active);
    bool isActive() const { return m_active; }
    bool isHighlighted() const { return m_highlighted; }
    // Makes the window active and the field focused, when the field takes the focus.
    void activateLinkedField();
    // Bold two points larger while active or under the pointer.
    void updateState();
    // As wide as the bold text, so that the layout does not move as the label turns bold.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPointer<ITextFieldWithLinkedLabel> m_linkedTextEdit;
    bool m_active = false;
    bool m_highlighted = false;
};

// The field of an `IClickLabel`: its focus makes the label active; it stays active while the
// editing goes on in a pop-up of the field.
class ITextFieldWithLinkedLabel : public QLineEdit {
public:
    explicit ITextFieldWithLinkedLabel(QWidget* parent = nullptr);

    void setLinkedTextLabel(IClickLabel* label) { m_linkedTextLabel = label; }
    IClickLabel* linkedTextLabel() const { return m_linkedTextLabel; }
    void activateLinkedField(bool active);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QPointer<IClickLabel> m_linkedTextLabel;
};

} // namespace quillo
