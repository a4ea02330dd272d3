#pragma once

#include <QRect>
#include <QWidget>

#include <functional>
#include <string>

namespace zelkcore {
class CProduct;
} // namespace zelkcore

namespace quillo {

class I2DRepresentationCatalog;
class IPGeneralController;

// The symbol popover of the 2D tab: a pop-up window 300 wide showing the plan-symbol catalog in
// cells of 56 x 56 (44-point images, no titles), opened beside the preview on the side where the
// screen has room. A chosen cell's name goes to the owner.
class ISelectRepresentViewController : public QWidget {
public:
    explicit ISelectRepresentViewController(IPGeneralController* owner);

    I2DRepresentationCatalog* catalog() const { return m_repr2DCatalog; }
    // Opens to the right of `anchor` (screen coordinates), to its left when the right side of
    // the screen has no room.
    void showBeside(const QRect& anchor);
    // The product's first plan item selects its cell; a picture the catalog lacks is added first.
    void selectItemByProduct(zelkcore::CProduct* product);
    // The catalog's action: its selected cell's name goes to the owner.
    void doItemChanged();
    // A picture file chosen by the user joins the catalog.
    void importImageBtnAction();
    void setClosedAction(std::function<void()> action) { m_closed = std::move(action); }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    I2DRepresentationCatalog* m_repr2DCatalog = nullptr;
    IPGeneralController* m_ownerView = nullptr;
    std::function<void()> m_closed;
};

} // namespace quillo
