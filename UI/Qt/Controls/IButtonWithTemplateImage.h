#pragma once

#include "UI/Qt/Controls/IImagesHolder.h"

#include <QToolButton>

#include <memory>
#include <string>

namespace quillo {

// A button whose picture follows the desktop's theme: the template copy on a dark theme, the
// plain one on a light theme. A name that finds no image leaves the button's own icon.
class IButtonWithTemplateImage : public QToolButton {
public:
    explicit IButtonWithTemplateImage(QWidget* parent = nullptr);

    void setImageName(const std::string& name);
    // Picks the copy for the appearance; the icon is replaced only when it changes.
    void updateImageForAppearance(const std::string& appearance);

protected:
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<IImagesHolder> m_holder;
    qint64 m_shownKey = 0;
};

// A two-state button: on, it is borderless over the accent colour with its template copy in
// white; off, it has its own border and the copy for the appearance.
class ITwoStateButtonWithTemplateImage : public QToolButton {
public:
    explicit ITwoStateButtonWithTemplateImage(QWidget* parent = nullptr);

    void setImageName(const std::string& name);
    void updateLook(const std::string& appearance);
    // The colour behind the picture: the accent while on, none while off.
    QColor backgroundColour() const { return m_background; }

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<IImagesHolder> m_holder;
    bool m_initBorder = true;
    QColor m_background;
};

} // namespace quillo
