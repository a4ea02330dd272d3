#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

class QAbstractButton;
class QPixmap;
class QRadioButton;

namespace quillo {

// What the owner of a radio group is told; every method is optional.
class IRadioGroupWithFlyingImageViewDelegate {
public:
    virtual ~IRadioGroupWithFlyingImageViewDelegate() = default;
    virtual void doRadioButtonAction(QRadioButton*) {}
    virtual void doImageClickedAction(QObject*) {}
    virtual void doRefreshClickedAction(QObject*) {}
};

// Up to four radio buttons with a preview button that sits right under the chosen one: choosing
// another radio moves the radios below it down to make room and moves the preview, with its
// optional change-image and refresh buttons, under the new choice. A radio's tag says what its
// preview allows: tag = 10 x flags + item index, flags 1 a changeable image, 2 a refreshable one.
// The layout is worked out with y growing upwards from the bottom edge, as the places were drawn.
class IRadioGroupWithFlyingImageView : public QWidget {
public:
    explicit IRadioGroupWithFlyingImageView(QWidget* parent = nullptr);

    // The radios top to bottom (null for a missing one) and the buttons, all children of this
    // view, placed where they belong; then `awakeFromNib` records the places.
    void setOutlets(QRadioButton* radio1, QRadioButton* radio2, QRadioButton* radio3, QRadioButton* radio4,
                    QAbstractButton* preview, QAbstractButton* changeImage, QAbstractButton* refresh);
    void awakeFromNib();
    // Not owned; the owner outlives the view or clears it.
    void setDelegate(IRadioGroupWithFlyingImageViewDelegate* delegate) { m_delegate = delegate; }

    // A radio's tag is its "tag" property.
    static int tagOf(const QAbstractButton* radio);
    // 0 below 10, 1 from 10 to 19, 2 from 20 to 29, 0 from 30 on.
    static int getItemFlagsByTag(int tag);
    QRadioButton* getSelectedCell() const { return m_selected; }
    // The chosen radio's item index, -1 without a choice.
    int getSelectedCellTag() const;
    QAbstractButton* getPreviewButton() const { return m_flyImageBtn; }
    QAbstractButton* getChangeImageButton() const { return m_changeImageBtn; }
    QAbstractButton* getRefreshButton() const { return m_refreshBtn; }
    // The first radio whose item index or whole tag is `tag`.
    QRadioButton* cellWithTag(int tag) const;
    // False when the item index of the chosen radio already is `tag`, or no radio has it.
    bool selectCellWithTag(int tag);
    // No choice: no radio is on, the buttons hide and the radios go back to their places.
    void setMixedState();
    void setRadiosEnabled(bool enabled);
    void setPreviewImage(const QPixmap& image);
    bool canChangeImage() const;
    bool canRefreshImage() const;

    void onRadioBtnAction(QRadioButton* radio);
    void onChangeImageAction(QObject* sender);
    void onRefreshAction(QObject* sender);
    void repositionButtonsForSelectedTag(int tag);

    // Where a child's bottom edge lies, measured upwards from this view's bottom as recorded.
    float upwardY(const QWidget* child) const;
    void setUpwardY(QWidget* child, float y) const;

    float flyImageYOffset() const { return m_flyImageYOffset; }
    float flyImageYSize() const { return m_flyImageYSize; }
    float changeImageYOffset() const { return m_changeImageYOffset; }
    float refreshImageYOffset() const { return m_refreshImageYOffset; }

private:
    QPointer<QRadioButton> m_checkBtn[4];
    QPointer<QAbstractButton> m_flyImageBtn;
    qint64 m_previewKey = 0; // the picture the preview button shows
    QPointer<QAbstractButton> m_changeImageBtn;
    QPointer<QAbstractButton> m_refreshBtn;
    std::vector<QRadioButton*> m_cells;
    std::vector<float> m_cellsYCoords;
    QRadioButton* m_selected = nullptr;
    // The height the upward places are measured in.
    int m_layoutHeight = 0;
    float m_flyImageYOffset = 0;
    float m_flyImageYSize = 0;
    float m_changeImageYOffset = 0;
    float m_refreshImageYOffset = 0;
    IRadioGroupWithFlyingImageViewDelegate* m_delegate = nullptr;
};

} // namespace quillo
