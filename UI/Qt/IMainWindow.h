#pragma once

#include <QMainWindow>

class QAction;

namespace quillo {

class MyDocument;

// The window of one document. Its views come later; for now it carries the File menu and
// attaches to its document's project.
class IMainWindow : public QMainWindow {
public:
    explicit IMainWindow(MyDocument* document);
    ~IMainWindow() override;

    MyDocument* getDocument() const { return m_document; }
    // Attaches the window to the document's current project (after a revert, a new one).
    void setupView();
    // Applies the frame the project stored, when it has one.
    void restoreInterfaceEnvironment();
    // Drops every view's core view controller before the project's engine parts go.
    void destroyOgreDependentResources();
    void onUpdateUserInterface2D(bool update2D, bool update3D);
    // Updates the title from the document's display name and edited state.
    void updateTitle();

    QAction* saveAction() const { return m_save; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildMenus();

    MyDocument* m_document;
    QAction* m_save = nullptr;
    QAction* m_revert = nullptr;
};

} // namespace quillo
