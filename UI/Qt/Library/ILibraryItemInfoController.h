#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace quillo {

// The window-modal window that lists the files behind a library object (its document, its
// preview picture, and the 2D and 3D representation files its products use) and shows the
// document or the picture in the desktop's file viewer. It ends with 1.
class ILibraryItemInfoController : public QDialog {
public:
    enum ECode { EC_Ok = 1 };

    // The object by its prefixed library identifier; an empty one leaves every field empty.
    ILibraryItemInfoController(QWidget* parent, const std::string& prefixGuid);
    ~ILibraryItemInfoController() override;

    // Reads the object's record and document into the fields.
    void updateControls();
    // Whether the object lies in the user's writable library; only its document may be shown.
    bool isUserObject() const { return m_isUserObject; }
    void setIsUserObject(bool isUser);
    const std::string& prefixGuid() const { return m_prefixGuid; }

    // Shows the object's document (user objects only) or its preview picture in the file viewer;
    // false when there is nothing to show.
    bool revealInFinderObjectFile();
    bool revealInFinderObjectThumbnailFile();
    void ok() { done(EC_Ok); }

    QLineEdit* objectFileNameField() const { return m_objectFileName; }
    QLineEdit* previewPathField() const { return m_previewPath; }
    QPlainTextEdit* repr2dField() const { return m_repr2dPath; }
    QPlainTextEdit* repr3dField() const { return m_repr3dPath; }
    QPushButton* revealObjectButton() const { return m_revealObject; }

    // The names sorted, each once, each followed by a line break.
    static std::string namesOnePerLine(std::vector<std::string> names);
    // Selects the file in the desktop's file viewer: through the file manager's D-Bus service,
    // else by opening its folder. Never through a shell.
    static void revealFile(const std::string& path);
    // Replaces how files are revealed (tests watch the paths); an empty one restores the desktop.
    static void setFileRevealer(std::function<void(const std::string&)> revealer);

private:
    void build();

    std::string m_prefixGuid;
    bool m_isUserObject = false;
    QLineEdit* m_objectFileName = nullptr;
    QLineEdit* m_previewPath = nullptr;
    QPlainTextEdit* m_repr2dPath = nullptr;
    QPlainTextEdit* m_repr3dPath = nullptr;
    QPushButton* m_revealObject = nullptr;
    QPushButton* m_revealPreview = nullptr;
};

} // namespace quillo
