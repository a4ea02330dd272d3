#pragma once

#include <QLabel>
#include <QUrl>

#include <functional>

namespace quillo {

// A label that is one link: the pointing hand over all of it, and a click opens its address
// (when it shows any text) with the desktop's handler.
class ILinkTextField : public QLabel {
public:
    using Opener = std::function<bool(const QUrl&)>;

    explicit ILinkTextField(QWidget* parent = nullptr);

    void setLink(const QString& text, const QUrl& url);
    const QUrl& link() const { return m_url; }
    // Who opens addresses; the desktop's services unless replaced (an empty function restores them).
    static void setOpener(Opener opener);
    // Opens an address through the opener.
    static bool openLink(const QUrl& url);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QUrl m_url;
};

} // namespace quillo
