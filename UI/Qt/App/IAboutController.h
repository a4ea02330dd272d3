#pragma once

#include <QPointer>

#include <string>

class QKeyEvent;
class QLabel;
class QMouseEvent;
class QTextBrowser;
class QTimer;
class QWidget;

namespace quillo {

class IAboutPanel;

// The about panel's controller: the version, build and copyright, and the credits, which can
// scroll by themselves. One controller serves one showing.
class IAboutController {
public:
    IAboutController();
    ~IAboutController();
    IAboutController(const IAboutController&) = delete;
    IAboutController& operator=(const IAboutController&) = delete;

    // Runs the panel application-modal; returns once it is hidden.
    void showPanel();
    void hidePanel();
    void displayVersionInfo();

    bool handlesKeyDown(QKeyEvent* event, QWidget* window);
    bool handlesMouseDown(QMouseEvent* event, QWidget* window);

    // The credits file as plain text with its paragraphs; empty when it cannot be read.
    static std::string textToScroll();
    void loadTextToScroll();
    void setShowsScroller(bool shows);
    // A tick every 0.05 s moves the credits one point; nothing when it already runs.
    void startScrollingAnimation();
    void stopScrollingAnimation();
    // The first tick after a start only counts; at the end the credits go back to the top.
    void scrollOneUnit();
    void setScrollAmount(float amount);

    IAboutPanel* panel() const;
    QLabel* versionField() const { return m_versionField; }
    QLabel* copyrightField() const { return m_copyrightField; }
    QTextBrowser* textView() const { return m_textView; }
    bool isScrolling() const { return m_scrollingTimer != nullptr; }
    int tickCount() const { return m_tickCnt; }

private:
    QPointer<IAboutPanel> m_panelInNib;
    QLabel* m_versionField = nullptr;
    QLabel* m_copyrightField = nullptr;
    QTextBrowser* m_textView = nullptr;
    QTimer* m_scrollingTimer = nullptr;
    int m_tickCnt = 0;
};

} // namespace quillo
