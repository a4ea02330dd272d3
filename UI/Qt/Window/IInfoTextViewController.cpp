/*
 * Creates a label and a thin vertical divider inside the given bar, then keeps the label's text
 * current and the divider in line with the floating library setting. The setting is read when
 * updateLeftDivider runs, so a change to it shows after the next call.
 */
#include "UI/Qt/Window/IInfoTextViewController.h"

#include "Core/Foundation/System/CSettings.h"

#include <QFrame>
#include <QLabel>

namespace quillo {

using namespace zelkcore;

IInfoTextViewController::IInfoTextViewController(QWidget* bar)
    : m_infoText(new QLabel(bar)), m_leftDivider(new QFrame(bar)) {
    m_infoText->setObjectName("RulerText");
    m_leftDivider->setObjectName("InfoTextLeftDivider");
    m_leftDivider->setFrameShape(QFrame::VLine);
    m_leftDivider->setFrameShadow(QFrame::Plain);
    m_leftDivider->setFixedWidth(1);
    updateLeftDivider();
}

// The bar owns the label and the divider.
IInfoTextViewController::~IInfoTextViewController() = default;

void IInfoTextViewController::setRulerText(const std::string& text) {
    const QString shown = QString::fromStdString(text);
    if (m_infoText->text() != shown)
        m_infoText->setText(shown);
}

void IInfoTextViewController::clear() { m_infoText->clear(); }

void IInfoTextViewController::updateLeftDivider() {
    const CSettings* settings = CSettings::getSingleton();
    // Without a settings object the library counts as attached and the divider shows.
    m_leftDivider->setVisible(!(settings && settings->APGetFloatingLibrary()));
}

} // namespace quillo
