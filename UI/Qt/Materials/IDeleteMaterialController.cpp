/*
 * Puts a read-only list of materials and two buttons into a window-modal sheet. Either button
 * closes the dialog with a return code, which travels through the finished signal to the callback
 * given to beginSheet.
 */
#include "UI/Qt/Materials/IDeleteMaterialController.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillo {

IDeleteMaterialController::IDeleteMaterialController(const std::string& materialList, QWidget* parent)
    : QDialog(parent), m_materialList(materialList) {
    setObjectName("DeleteMaterialDialog");
    setWindowTitle(tr("Delete Materials"));
    setWindowModality(Qt::WindowModal);
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(tr("Are you sure you want to delete these materials?")));
    m_textView = new QPlainTextEdit;
    m_textView->setReadOnly(true);
    QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    bold.setBold(true);
    m_textView->setFont(bold);
    m_textView->setPlainText(QString::fromStdString(m_materialList));
    column->addWidget(m_textView, 1);
    auto* buttons = new QHBoxLayout;
    auto* cancelButton = new QPushButton(tr("Cancel"));
    cancelButton->setObjectName("cancel");
    auto* deleteButton = new QPushButton(tr("Delete"));
    deleteButton->setObjectName("deleteMaterials");
    // As the default button, this one answers the Enter key; Escape goes through QDialog's reject
    // and gives 0, the same code as cancel().
    deleteButton->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(cancelButton);
    buttons->addWidget(deleteButton);
    column->addLayout(buttons);
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { deleteMaterials(); });
    resize(360, 240);
}

void IDeleteMaterialController::beginSheet(std::function<void(int)> ended) {
    // Connected before open(), so the callback is in place before the sheet can finish. An empty
    // callback is allowed and skipped.
    connect(this, &QDialog::finished, this, [ended = std::move(ended)](int code) {
        if (ended)
            ended(code);
    });
    // Returns at once; the answer comes later, so whatever `ended` captures must outlive this
    // call.
    open();
}

} // namespace quillo
