#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QPlainTextEdit;

namespace quillo {

// Asks before materials leave the material library, listing them one a line. It decides nothing:
// its answer is the sheet's return code, 1 to delete and 0 to keep them.
class IDeleteMaterialController : public QDialog {
public:
    IDeleteMaterialController(const std::string& materialList, QWidget* parent);

    const std::string& materialList() const { return m_materialList; }
    QPlainTextEdit* textView() const { return m_textView; }
    // Shown modal to its window; `ended` gets the return code once.
    void beginSheet(std::function<void(int)> ended);
    void deleteMaterials() { done(1); }
    void cancel() { done(0); }

private:
    std::string m_materialList;
    QPlainTextEdit* m_textView = nullptr;
};

} // namespace quillo
