#pragma once

#include <QRect>
#include <QTextBrowser>

namespace quillo {

// A read-only text view with links, drawn over its parent's background: the pointing hand shows
// over the laid-out text (as wide as the view shows, no wider), and a click on a link opens it
// with the desktop's handler.
class ILinkView : public QTextBrowser {
public:
    explicit ILinkView(QWidget* parent = nullptr);

    // Where the pointing hand shows, in the viewport; empty when there is no text.
    QRect linkCursorRect() const;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateCursor(const QPoint& point);
};

} // namespace quillo
