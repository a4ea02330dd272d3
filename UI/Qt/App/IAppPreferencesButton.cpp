/*
 * Builds a checkable button that shows its image plain while off and tinted while on, and keeps
 * the tag by which its owner knows the page.
 */
#include "UI/Qt/App/IAppPreferencesButton.h"

#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Controls/ICustomColors.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace quillo {

IAppPreferencesButton::IAppPreferencesButton(const QImage& image, const QString& label, int tag, QWidget* parent)
    : QToolButton(parent), m_tag(tag) {
    setCheckable(true);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setText(label);
    // A null image leaves a button with its label alone.
    if (!image.isNull()) {
        QIcon icon;
        const QPixmap plain = QPixmap::fromImage(image);
        const QPixmap tinted =
            QPixmap::fromImage(IAppDelegate::tintedImageWithColor(image, ICustomColors::controlAccentColor()));
        // Both states are set for each mode, so hovering does not lose the tint.
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected}) {
            icon.addPixmap(plain, mode, QIcon::Off);
            icon.addPixmap(tinted, mode, QIcon::On);
        }
        setIcon(icon);
        setIconSize(plain.deviceIndependentSize().toSize());
    }
}

} // namespace quillo
