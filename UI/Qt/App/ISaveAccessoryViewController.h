#pragma once

#include <QObject>

#include <string>
#include <vector>

class QComboBox;
class QFileDialog;
class QLabel;

namespace quillo {

class MyDocument;

// The project format chooser of the save dialog: the compressed file (the default) or the
// package folder. The dialog then offers only the chosen extension and the document saves in
// that form.
class ISaveAccessoryViewController : public QObject {
public:
    // The extensions offered, in the order of the pop-up: the zipped one first.
    static std::vector<std::string> allowedTypes();

    ISaveAccessoryViewController(QFileDialog* dialog, MyDocument* document);

    QComboBox* formatPopUp() const { return m_popUp; }
    QLabel* descriptionLabel() const { return m_description; }
    // The extension of the chosen format.
    std::string chosenType() const;
    // The pop-up's action: the description, the dialog's only extension, the document's type.
    void changeSerializationFormat(int index);

private:
    QFileDialog* m_dialog;
    MyDocument* m_document;
    QComboBox* m_popUp;
    QLabel* m_label;
    QLabel* m_description;
};

} // namespace quillo
