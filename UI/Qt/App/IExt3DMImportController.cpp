/*
 * Builds a one-row form with a product type popup and keeps the choice in a function-local static,
 * which the getter reads instead of the popup. The constructor leaves the popup empty, so setup()
 * has to run before there is anything to pick. Picks arrive through the activated signal, which Qt
 * emits for user actions only, so refilling the popup leaves the remembered type alone.
 */
#include "UI/Qt/App/IExt3DMImportController.h"

#include "Core/Foundation/Text/CXLocalizedString.h"

#include <QComboBox>
#include <QFormLayout>
#include <QWidget>

namespace quillo {

namespace {

int& lastProductType() {
    static int type = 1;
    return type;
}

} // namespace

IExt3DMImportController::IExt3DMImportController(QObject* parent)
    : QObject(parent), m_accessoryView(std::make_unique<QWidget>()) {
    m_accessoryView->setObjectName("Ext3DmeshImport");
    auto* form = new QFormLayout(m_accessoryView.get());
    m_productType = new QComboBox(m_accessoryView.get());
    m_productType->setObjectName("ProductType");
    form->addRow(QString::fromStdString(CXLocalizedString("Product type:")), m_productType);
    connect(m_productType, QOverload<int>::of(&QComboBox::activated), this,
            &IExt3DMImportController::changeProductTypeSelection);
}

IExt3DMImportController::~IExt3DMImportController() = default;

void IExt3DMImportController::setup() {
    m_productType->clear();
    for (const auto& [title, tag] : {std::pair{"Furniture", 1}, {"Door", 2}, {"Window", 3}, {"Column", 4}})
        m_productType->addItem(QString::fromStdString(CXLocalizedString(title)), tag);
    m_productType->setCurrentIndex(m_productType->findData(lastProductType()));
}

QWidget* IExt3DMImportController::getAccessoryView() const { return m_accessoryView.get(); }

int IExt3DMImportController::getSelectedProductType() const { return lastProductType(); }

void IExt3DMImportController::changeProductTypeSelection(int index) {
    // An index outside the popup gives an invalid variant, which toInt() turns into 0, and the
    // range check then keeps the remembered type.
    const int tag = m_productType->itemData(index).toInt();
    if (tag >= 1 && tag <= 4)
        lastProductType() = tag;
}

} // namespace quillo
