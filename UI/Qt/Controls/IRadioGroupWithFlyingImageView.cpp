/*
 * Manages a choice among radio buttons and moves a preview button under the chosen one. setOutlets
 * stores the widgets, and awakeFromNib then records their drawn places, on which all later layout
 * is based. A click goes through onRadioBtnAction to selectCellWithTag, which updates the checks
 * and calls repositionButtonsForSelectedTag; the delegate hears of it afterwards. Clicks on the
 * image buttons reach the delegate only if the chosen radio's tag allows that action.
 */
#include "UI/Qt/Controls/IRadioGroupWithFlyingImageView.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QRadioButton>

#include <cmath>

namespace quillo {

IRadioGroupWithFlyingImageView::IRadioGroupWithFlyingImageView(QWidget* parent) : QWidget(parent) {}

void IRadioGroupWithFlyingImageView::setOutlets(QRadioButton* radio1, QRadioButton* radio2, QRadioButton* radio3,
                                                QRadioButton* radio4, QAbstractButton* preview,
                                                QAbstractButton* changeImage, QAbstractButton* refresh) {
    m_checkBtn[0] = radio1;
    m_checkBtn[1] = radio2;
    m_checkBtn[2] = radio3;
    m_checkBtn[3] = radio4;
    m_flyImageBtn = preview;
    m_changeImageBtn = changeImage;
    m_refreshBtn = refresh;
}

float IRadioGroupWithFlyingImageView::upwardY(const QWidget* child) const {
    // With a layout height of 100, a child at y 20 that is 16 high has its bottom edge at 100 - 36
    // = 64. setUpwardY reverses this: 100 - 64 - 16 = 20.
    return float(m_layoutHeight - (child->y() + child->height()));
}

void IRadioGroupWithFlyingImageView::setUpwardY(QWidget* child, float y) const {
    child->move(child->x(), int(std::lround(float(m_layoutHeight) - y)) - child->height());
}

// Must run after setOutlets and once the widgets have their final drawn geometry. Each run
// connects the signals again, so it belongs once in a view's life.
void IRadioGroupWithFlyingImageView::awakeFromNib() {
    // Recorded first, because every upwardY call below measures against it. It stays fixed
    // afterwards, so the recorded places keep their meaning if the view is resized.
    m_layoutHeight = height();
    m_cells.clear();
    m_cellsYCoords.clear();
    m_selected = nullptr;
    for (const QPointer<QRadioButton>& radio : m_checkBtn) {
        if (!radio)
            continue;
        m_cells.push_back(radio);
        m_cellsYCoords.push_back(upwardY(radio));
        // The group keeps one radio on itself: a mixed state has none on, which an exclusive
        // group cannot show.
        radio->setAutoExclusive(false);
        // If several radios start checked, the first one counts as the choice.
        if (radio->isChecked() && !m_selected)
            m_selected = radio;
        QRadioButton* sender = radio;
        connect(radio, &QAbstractButton::clicked, this, [this, sender] { onRadioBtnAction(sender); });
    }
    if (m_flyImageBtn) {
        m_flyImageBtn->setCheckable(false);
        m_flyImageBtn->setStyleSheet("border-radius: 5px;");
        connect(m_flyImageBtn, &QAbstractButton::clicked, this, [this] { onChangeImageAction(m_flyImageBtn); });
        // The preview is drawn under the last radio, so that radio is the reference for the
        // distances.
        const float y = m_cellsYCoords.empty() ? 0.0f : m_cellsYCoords.back();
        const float p = upwardY(m_flyImageBtn);
        const float h = float(m_flyImageBtn->height());
        m_flyImageYOffset = y - p;
        // The gap between radio and preview plus the preview's height: the room to open under a
        // chosen radio. With the last radio's bottom at 40 and a preview 24 high whose bottom is
        // at 10, the gap is 6 and the room 30.
        m_flyImageYSize = (y - (p + h)) + h;
        if (m_changeImageBtn)
            m_changeImageYOffset = p - upwardY(m_changeImageBtn);
        if (m_refreshBtn)
            m_refreshImageYOffset = p - upwardY(m_refreshBtn);
    }
    if (m_changeImageBtn)
        connect(m_changeImageBtn, &QAbstractButton::clicked, this, [this] { onChangeImageAction(m_changeImageBtn); });
    if (m_refreshBtn)
        connect(m_refreshBtn, &QAbstractButton::clicked, this, [this] { onRefreshAction(m_refreshBtn); });
}

int IRadioGroupWithFlyingImageView::tagOf(const QAbstractButton* radio) {
    // A radio without the property reads as 0: item index 0 and no flags.
    return radio ? radio->property("tag").toInt() : -1;
}

int IRadioGroupWithFlyingImageView::getItemFlagsByTag(int tag) {
    if (tag >= 10 && tag < 20)
        return 1;
    if (tag >= 20 && tag < 30)
        return 2;
    return 0;
}

int IRadioGroupWithFlyingImageView::getSelectedCellTag() const { return m_selected ? tagOf(m_selected) % 10 : -1; }

QRadioButton* IRadioGroupWithFlyingImageView::cellWithTag(int tag) const {
    // A radio tagged 21 is found by its item index 1 as well as by 21. The first match wins, so
    // item indexes should differ within a group.
    for (QRadioButton* radio : m_cells)
        if (tagOf(radio) % 10 == tag || tagOf(radio) == tag)
            return radio;
    return nullptr;
}

bool IRadioGroupWithFlyingImageView::selectCellWithTag(int tag) {
    if (getSelectedCellTag() == tag)
        return false;
    m_selected = cellWithTag(tag);
    // setChecked does not emit clicked, so this loop does not lead back into onRadioBtnAction.
    for (QRadioButton* radio : m_cells)
        radio->setChecked(radio == m_selected);
    if (!m_selected)
        return false;
    repositionButtonsForSelectedTag(tagOf(m_selected));
    return true;
}

void IRadioGroupWithFlyingImageView::setMixedState() {
    m_selected = nullptr;
    for (QRadioButton* radio : m_cells)
        radio->setChecked(false);
    repositionButtonsForSelectedTag(-1);
}

void IRadioGroupWithFlyingImageView::setRadiosEnabled(bool enabled) {
    for (QRadioButton* radio : m_cells)
        radio->setEnabled(enabled);
}

void IRadioGroupWithFlyingImageView::setPreviewImage(const QPixmap& image) {
    if (!m_flyImageBtn)
        return;
    // The pane sets the picture on each refresh: the same one again keeps the button unpainted.
    if (!image.isNull() && image.cacheKey() == m_previewKey && m_flyImageBtn->iconSize() == m_flyImageBtn->size())
        return;
    m_previewKey = image.cacheKey();
    m_flyImageBtn->setIcon(QIcon(image));
    m_flyImageBtn->setIconSize(m_flyImageBtn->size());
}

bool IRadioGroupWithFlyingImageView::canChangeImage() const {
    return m_selected && (getItemFlagsByTag(tagOf(m_selected)) & 1);
}

bool IRadioGroupWithFlyingImageView::canRefreshImage() const {
    return m_selected && (getItemFlagsByTag(tagOf(m_selected)) & 2);
}

void IRadioGroupWithFlyingImageView::onRadioBtnAction(QRadioButton* radio) {
    if (!radio)
        return;
    // A click on the chosen radio would have turned it off.
    radio->setChecked(radio == m_selected || radio->isChecked());
    // The selection and the layout are already updated when the delegate is called, so it can
    // query the new state. If the choice did not change, the selected radio is put back on, as
    // auto-exclusion is off and a click can uncheck it.
    if (selectCellWithTag(tagOf(radio)) && m_delegate)
        m_delegate->doRadioButtonAction(radio);
    else if (m_selected)
        m_selected->setChecked(true);
}

void IRadioGroupWithFlyingImageView::onChangeImageAction(QObject* sender) {
    if (canChangeImage() && m_delegate)
        m_delegate->doImageClickedAction(sender);
}

void IRadioGroupWithFlyingImageView::onRefreshAction(QObject* sender) {
    if (canRefreshImage() && m_delegate)
        m_delegate->doRefreshClickedAction(sender);
}

void IRadioGroupWithFlyingImageView::repositionButtonsForSelectedTag(int tag) {
    const int flags = getItemFlagsByTag(tag);
    // Read before the loop below hides the button, so that the visibility it had on entry can be
    // put back at the end.
    const bool changeWasHidden = !m_changeImageBtn || m_changeImageBtn->isHidden();
    for (QAbstractButton* button : {m_flyImageBtn.data(), m_changeImageBtn.data(), m_refreshBtn.data()})
        if (button)
            button->hide();
    // Places are computed from the recorded coordinates, not the current ones, so repeated calls
    // do not add up. A tag that no radio has, such as the -1 from setMixedState, leaves the shift
    // at 0 and sends the radios back to their drawn places.
    float shift = 0;
    bool found = false;
    float selectedY = 0;
    for (size_t i = 0; i < m_cells.size(); ++i) {
        const float y = m_cellsYCoords[i] - shift;
        if (tagOf(m_cells[i]) == tag) {
            found = true;
            selectedY = y;
            // Set after this radio's own y is computed, so only the radios below it move. With
            // places 90, 70, 50 and a room of 30, choosing the second gives 90, 70, 20.
            shift = m_flyImageYSize;
            // A refresh button drawn lower than the preview needs extra room: an offset of 12
            // would put that third radio at 8.
            if ((flags & 2) && m_refreshBtn && m_refreshImageYOffset > 0)
                shift += m_refreshImageYOffset;
        }
        // The first radio never moves.
        if (i > 0 && upwardY(m_cells[i]) != y)
            setUpwardY(m_cells[i], y);
    }
    if (!found || !m_flyImageBtn)
        return;
    // Keeps the drawn distance between radio and preview: a radio at 70 with an offset of 30 puts
    // the preview's bottom at 40. The other two buttons are then placed relative to the preview.
    const float previewY = selectedY - m_flyImageYOffset;
    setUpwardY(m_flyImageBtn, previewY);
    m_flyImageBtn->show();
    if ((flags & 1) && m_changeImageBtn) {
        setUpwardY(m_changeImageBtn, previewY - m_changeImageYOffset);
        m_changeImageBtn->setHidden(changeWasHidden);
    }
    if ((flags & 2) && m_refreshBtn) {
        setUpwardY(m_refreshBtn, previewY - m_refreshImageYOffset);
        m_refreshBtn->show();
    }
}

} // namespace quillo
