#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace quillo {

class IATemplateView;
class MyDocument;

// The sheet that saves the document as one of the user's templates, beside the existing ones; and
// the file operations on those templates that the gallery offers (rename, move to the trash).
class ICustomTemplateController : public QDialog {
public:
    // Writes the document to the path and reports once the file is complete or failed.
    using Saver = std::function<void(const std::string& path, std::function<void(bool ok, const std::string& error)>)>;

    ICustomTemplateController(MyDocument* document, QWidget* parent = nullptr);

    // The user's templates: "Custom Templates" in the application data folder.
    static std::string customTemplatesFolder();
    // Empty when the name may become a file of the folder, else the reason it is refused: an empty
    // name, one that begins with "." or holds "/", "\" or NUL, or one that would leave the folder.
    static std::string refusalForName(const std::string& folder, const std::string& name);
    // Moves the file onto the new path in one step, replacing what is there; false when it failed.
    static bool renameTemplate(const std::string& from, const std::string& to);
    // Moves the template to the trash; false when it could not go.
    static bool trashTemplate(const std::string& path);

    enum class SaveStart { Refused, Cancelled, Started };
    // Saves under `name` in the folder ("qlzd"), asking first when a template of that name exists
    // in either form; the other form goes only after the save succeeded, and a failed save is
    // shown. `finished` is called once the save ended, with the template's path.
    static SaveStart saveTemplateNamed(QWidget* parent, const std::string& folder, const std::string& name,
                                       const Saver& saver,
                                       std::function<void(bool ok, const std::string& path)> finished = {});
    // Asks for a new name for the template and renames it ("qlzd"), asking before it replaces
    // another; the new path, empty when nothing changed.
    static std::string askRename(QWidget* parent, const std::string& path);
    // Renames to the name without asking (the rename sheet's answer); the new path, empty when
    // the name was refused, unchanged or the move failed. `confirmReplace` is asked when another
    // template has that name.
    static std::string renameToName(QWidget* parent, const std::string& path, const std::string& name,
                                    const std::function<bool()>& confirmReplace);

    // The sheet's parts, for the program and its tests.
    QLineEdit* nameField() const { return m_fileNameTextField; }
    IATemplateView* templateView() const { return m_customTemplateView; }
    void loadUserTemplates();
    void save();

private:
    void chooseUserTemplate();
    void nameChanged();

    MyDocument* m_curDocument;
    std::string m_userTemplatePath;
    IATemplateView* m_customTemplateView = nullptr;
    QSlider* m_imgTemplateSizeSlider = nullptr;
    QLineEdit* m_fileNameTextField = nullptr;
    QLabel* m_descriptionTemplate = nullptr;
    QLabel* m_messageField = nullptr;
    QPushButton* m_saveButton = nullptr;
};

} // namespace quillo
