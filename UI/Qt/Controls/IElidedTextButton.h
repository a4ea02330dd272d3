#pragma once

#include <QPushButton>
#include <QString>

namespace quillo {

// A push button whose text is cut at its end, with an ellipsis, when the button is too narrow for
// it; the whole text is its tooltip and its accessible name. It asks for no more width than a
// short text needs, so a long name never widens the panel it stands in.
class IElidedTextButton : public QPushButton {
public:
    explicit IElidedTextButton(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return m_fullText; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateShownText();

    QString m_fullText;
};

} // namespace quillo
