#pragma once

#include <QObject>

#include <memory>

class QComboBox;
class QWidget;

namespace quillo {

// The small accessory of the development mesh import: it chooses what kind of product the mesh
// becomes (1 furniture, 2 door, 3 window, 4 column). The last chosen kind is remembered for the
// whole process, and each new panel starts from it.
class IExt3DMImportController : public QObject {
public:
    explicit IExt3DMImportController(QObject* parent = nullptr);
    ~IExt3DMImportController() override;

    // Fills the popup and selects the last chosen kind.
    void setup();
    // The accessory, owned by the controller; a panel that shows it must give it back
    // (`setParent(nullptr)`) before the panel goes.
    QWidget* getAccessoryView() const;
    QComboBox* productTypePopup() const { return m_productType; }
    // The last chosen kind, 1 to 4.
    int getSelectedProductType() const;
    // The popup's action: remembers the kind of the selected item.
    void changeProductTypeSelection(int index);

private:
    std::unique_ptr<QWidget> m_accessoryView;
    QComboBox* m_productType = nullptr;
};

} // namespace quillo
