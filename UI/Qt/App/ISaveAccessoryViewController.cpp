/*
 * Adds a format pop-up and a description under the fields of a file dialog and keeps dialog and
 * document on the same format. Each choice, from the user or from code, goes through
 * `changeSerializationFormat`, which sets the description, the dialog's filter and suffix and the
 * document's save type together. The constructor runs it once, so the document is given a type
 * before the user touches the pop-up.
 */
#include "UI/Qt/App/ISaveAccessoryViewController.h"

#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Qt/CQtHandlerGuard.h"
#include "UI/Qt/App/MyDocument.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

#include <cstdio>

namespace quillo {

using namespace zelkcore;

namespace {

QString localized(const char* text) { return QString::fromStdString(CXLocalizedString(text)); }

// The extension goes in after translation, so a translator may place it freely: "Zipped Archive
// (*.%@)" with "qlzd" gives "Zipped Archive (*.qlzd)". The result is also used as the dialog's
// name filter, so the pattern in parentheses has to survive translation.
QString titled(const char* format, const std::string& extension) {
    QString title = localized(format);
    title.replace(QStringLiteral("%@"), QString::fromStdString(extension));
    return title;
}

} // namespace

std::vector<std::string> ISaveAccessoryViewController::allowedTypes() { return {"qlzd", "qllo"}; }

ISaveAccessoryViewController::ISaveAccessoryViewController(QFileDialog* dialog, MyDocument* document)
    : QObject(dialog), m_dialog(dialog), m_document(document) {
    m_popUp = new QComboBox;
    m_popUp->setObjectName("SerializationFormat");
    m_popUp->addItem(titled("Zipped Archive (*.%@)", "qlzd"), QStringLiteral("qlzd"));
    m_popUp->addItem(titled("Project Package (*.%@)", "qllo"), QStringLiteral("qllo"));
    m_label = new QLabel(localized("File Format:"));
    m_description = new QLabel;
    m_description->setObjectName("SerializationFormatDescription");
    m_description->setWordWrap(true);
    if (auto* grid = dialog ? qobject_cast<QGridLayout*>(dialog->layout()) : nullptr) {
        // Read before anything is added, because each added widget can raise the row count.
        const int row = grid->rowCount();
        grid->addWidget(m_label, row, 0);
        grid->addWidget(m_popUp, row, 1);
        grid->addWidget(m_description, row + 1, 1);
    } else {
        // Without the dialog's own layout the widgets still exist for the caller to place.
        m_popUp->setParent(dialog);
        m_label->setParent(dialog);
        m_description->setParent(dialog);
    }
    const std::string type = document ? document->fileType() : std::string();
    // `findData` gives -1 for a type the pop-up does not offer, and also for the empty type used
    // without a document; both fall back to the zipped format.
    int index = m_popUp->findData(QString::fromStdString(type));
    if (index < 0)
        index = 0;
    m_popUp->setCurrentIndex(index);
    // `activated` is emitted for choices of the user only, so the first format has to be applied
    // by hand. For the same reason the `setCurrentIndex` inside this method does not call it
    // again.
    changeSerializationFormat(index);
    connect(m_popUp, &QComboBox::activated, this, [this](int chosen) {
        callQtHandler("save format", [this, chosen] { changeSerializationFormat(chosen); });
    });
}

std::string ISaveAccessoryViewController::chosenType() const { return m_popUp->currentData().toString().toStdString(); }

void ISaveAccessoryViewController::changeSerializationFormat(int index) {
    if (index < 0 || index >= m_popUp->count())
        return;
    if (m_popUp->currentIndex() != index)
        m_popUp->setCurrentIndex(index);
    const std::string type = chosenType();
    const bool package = type == "qllo";
    m_description->setText(package ? localized("A folder holding the project's files, each of them readable alone.")
                                   : localized("Compressed file format, ideal for sharing via the Internet."));
    if (m_dialog) {
        // Qt takes the pattern from the parentheses of the item's text, so the dialog lists one
        // extension at a time.
        m_dialog->setNameFilter(m_popUp->currentText());
        m_dialog->setDefaultSuffix(QString::fromStdString(type));
    }
    if (m_document)
        m_document->changeSaveType(type);
}

} // namespace quillo
