#pragma once

#include <QWidget>

namespace quillo {

class ILibraryController;
class IMainWindow;
class MyDocument;

// The base of the library panel's tabs: the way back to the panel and to the document it follows.
class ILibraryCommonView : public QWidget {
public:
    explicit ILibraryCommonView(QWidget* parent = nullptr);

    ILibraryController* parentLibraryController() const { return m_parentLibraryController; }
    void setParentLibraryController(ILibraryController* controller) { m_parentLibraryController = controller; }
    IMainWindow* getInspectingMainWindow() const;
    MyDocument* getInspectingDocument() const;

    // The tab has become visible.
    virtual void prepare(ILibraryController* sender);
    virtual void updateControls() {}
    // Whether a notice posted by `sender` concerns this tab: always without a sender or without a
    // followed window, else only when the followed window posted it.
    bool isNotificationFromInspectingWindow(const void* sender) const;

private:
    // The panel owns the tabs, so the back reference never outlives it.
    ILibraryController* m_parentLibraryController = nullptr;
};

} // namespace quillo
