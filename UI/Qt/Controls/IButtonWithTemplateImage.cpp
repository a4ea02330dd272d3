/*
 * Two tool buttons that take their pictures from an IImagesHolder and choose again when the
 * palette changes, as it does on a theme switch. The plain button remembers which pixmap it shows;
 * the two-state button also chooses by its checked state and paints its own background beneath the
 * toolkit's drawing.
 */
#include "UI/Qt/Controls/IButtonWithTemplateImage.h"

#include "UI/Qt/Controls/ICustomColors.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QEvent>
#include <QPainter>

namespace quillo {

IButtonWithTemplateImage::IButtonWithTemplateImage(QWidget* parent) : QToolButton(parent) {}

void IButtonWithTemplateImage::setImageName(const std::string& name) {
    m_holder = std::make_unique<IImagesHolder>(name);
    // Forgets the picture shown, so that the new name's picture is compared with none.
    m_shownKey = 0;
    updateImageForAppearance(IImagesHolder::currentAppearanceName());
}

void IButtonWithTemplateImage::updateImageForAppearance(const std::string& appearance) {
    if (!m_holder || m_holder->isEmpty())
        return;
    const QPixmap image = m_holder->imageForAppearanceName(appearance);
    // Equal cache keys mean the same pixmap contents, so the icon is not set again; a null image
    // leaves the present icon.
    if (image.isNull() || image.cacheKey() == m_shownKey)
        return;
    m_shownKey = image.cacheKey();
    setIcon(QIcon(image));
}

void IButtonWithTemplateImage::changeEvent(QEvent* event) {
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        updateImageForAppearance(IImagesHolder::currentAppearanceName());
}

ITwoStateButtonWithTemplateImage::ITwoStateButtonWithTemplateImage(QWidget* parent) : QToolButton(parent) {
    setCheckable(true);
    // Remembers whether the button had a border at the start, as updateLook turns auto-raise on
    // while checked and must restore it afterwards.
    m_initBorder = !autoRaise();
    // toggled reports both clicks and setChecked, so the look follows either.
    connect(this, &QToolButton::toggled, this, [this] { updateLook(IImagesHolder::currentAppearanceName()); });
}

void ITwoStateButtonWithTemplateImage::setImageName(const std::string& name) {
    m_holder = std::make_unique<IImagesHolder>(name);
    updateLook(IImagesHolder::currentAppearanceName());
}

void ITwoStateButtonWithTemplateImage::updateLook(const std::string& appearance) {
    if (!m_holder || m_holder->isEmpty())
        return;
    if (isChecked()) {
        setAutoRaise(true);
        m_background = ICustomColors::controlAccentColor();
        setIcon(QIcon(QPixmap::fromImage(
            UIUtils::tintedImage(m_holder->templatedImage().toImage(), QColor(Qt::white)))));
    } else {
        setAutoRaise(!m_initBorder);
        // An invalid colour tells paintEvent to leave the background out.
        m_background = QColor();
        setIcon(QIcon(m_holder->imageForAppearanceName(appearance)));
    }
    update();
}

void ITwoStateButtonWithTemplateImage::changeEvent(QEvent* event) {
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        updateLook(IImagesHolder::currentAppearanceName());
}

void ITwoStateButtonWithTemplateImage::paintEvent(QPaintEvent* event) {
    // The background goes first so that the icon lands on top. The block ends this painter before
    // the base class opens its own, since a widget takes one active painter at a time.
    if (m_background.isValid()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_background);
        painter.drawRoundedRect(rect(), 5, 5);
    }
    QToolButton::paintEvent(event);
}

} // namespace quillo
