/*
 * Builds the about panel once in the constructor, fills its labels and credits, and from then on
 * reacts: showPanel runs the modal loop and hidePanel ends it from inside that loop. Key presses
 * and clicks arrive from the panel through handlesKeyDown and handlesMouseDown, which both hide
 * it. The credits view's scroll bar is itself the scroll position: a timer calls scrollOneUnit,
 * which reads the bar and writes the next value through setScrollAmount. The destructor deletes
 * the timer and the panel, and the labels and the text view go with the panel that is their
 * parent.
 */
#include "UI/Qt/App/IAboutController.h"

#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Foundation/Text/CXNativeAttributedString.h"
#include "Core/Foundation/Text/CXRtfReader.h"
#include "Core/QuilloBuildInfo.h"
#include "UI/Qt/App/IAboutPanel.h"

#include <QLabel>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include <fstream>
#include <sstream>

namespace quillo {

using namespace zelkcore;

namespace {

// Light whatever the desktop's scheme: black on white.
QPalette lightPalette() {
    QPalette palette;
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, Qt::white);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, Qt::black);
    palette.setColor(QPalette::AlternateBase, QColor(245, 245, 245));
    return palette;
}

} // namespace

IAboutController::IAboutController() : m_panelInNib(new IAboutPanel(this)) {
    IAboutPanel* panel = m_panelInNib.data();
    panel->setWindowTitle(QString::fromStdString(CXLocalizedString("About")) + " " +
                          QString::fromStdString(CXSettings::getFullApplicationName()));
    panel->setWindowModality(Qt::ApplicationModal);
    panel->setPalette(lightPalette());
    panel->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(panel);
    auto* name = new QLabel(QString::fromStdString(CXSettings::getFullApplicationName()), panel);
    QFont big = name->font();
    // The title scales with the desktop's font instead of having a fixed size: a 10 point default
    // gives 16 points.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    name->setFont(big);
    name->setAlignment(Qt::AlignHCenter);
    m_versionField = new QLabel(panel);
    m_versionField->setObjectName(QStringLiteral("versionField"));
    m_versionField->setAlignment(Qt::AlignHCenter);
    m_copyrightField = new QLabel(panel);
    m_copyrightField->setObjectName(QStringLiteral("copyrightField"));
    m_copyrightField->setAlignment(Qt::AlignHCenter);
    m_textView = new QTextBrowser(panel);
    m_textView->setObjectName(QStringLiteral("creditsView"));
    m_textView->setFixedSize(360, 180);
    m_textView->setPalette(lightPalette());
    layout->addWidget(name);
    layout->addWidget(m_versionField);
    layout->addWidget(m_textView, 0, Qt::AlignHCenter);
    layout->addWidget(m_copyrightField);
    // These calls write into m_versionField, m_copyrightField and m_textView, so they come after
    // the widgets are created. adjustSize follows them because the panel's size depends on the
    // filled labels.
    displayVersionInfo();
    loadTextToScroll();
    setShowsScroller(false);
    panel->adjustSize();
}

IAboutController::~IAboutController() {
    // The timer is a child of the panel, so it has to go first: deleting the panel would delete
    // the timer too and leave m_scrollingTimer pointing at a dead object.
    stopScrollingAnimation();
    delete m_panelInNib.data();
}

IAboutPanel* IAboutController::panel() const { return m_panelInNib.data(); }

void IAboutController::showPanel() {
    if (m_panelInNib)
        m_panelInNib->exec();
}

void IAboutController::hidePanel() {
    // Ends the exec() that showPanel is waiting in. The panel is hidden, not deleted, so its
    // widgets stay readable until the controller goes.
    if (m_panelInNib)
        m_panelInNib->done(0);
}

void IAboutController::displayVersionInfo() {
    const std::string build = std::to_string(CXSettings::getBuildNumber());
    m_versionField->setText(QString::fromStdString(
        CXFormatLocalizedString("Version %s (build %s)", QUILLO_SHORT_VERSION, build.c_str())));
    QPalette palette = m_versionField->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    m_versionField->setPalette(palette);
    m_copyrightField->setText(QString::fromStdString(
        CXFormatLocalizedString("Copyright © 2027 The %s developers.", CXSettings::getFullApplicationName().c_str())));
}

bool IAboutController::handlesKeyDown(QKeyEvent*, QWidget*) {
    hidePanel();
    // True makes the panel's event filter swallow the key, so it does not also act on the widget
    // that had the focus.
    return true;
}

bool IAboutController::handlesMouseDown(QMouseEvent*, QWidget*) {
    hidePanel();
    return true;
}

std::string IAboutController::textToScroll() {
    std::ifstream in(CXSettings::getApplicationResourcesPath() + "/Credits.rtf", std::ios::binary);
    std::stringstream rtf;
    rtf << in.rdbuf();
    CXNativeAttributedString text;
    // A file that did not open leaves the stream failed, and the parser is not called.
    if (!in || !CXRtfReader::read(rtf.str(), text))
        return std::string();
    // Only the characters are kept, converted from UTF-16 to UTF-8; the formatting of the credits
    // is dropped.
    return QString::fromStdU16String(text.getString()).toStdString();
}

void IAboutController::loadTextToScroll() { m_textView->setPlainText(QString::fromStdString(textToScroll())); }

void IAboutController::setShowsScroller(bool shows) {
    m_textView->setVerticalScrollBarPolicy(shows ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void IAboutController::startScrollingAnimation() {
    if (m_scrollingTimer)
        return;
    m_scrollingTimer = new QTimer(m_panelInNib.data());
    m_scrollingTimer->setInterval(50);
    // The timer is also the connection's context object, so deleting it drops the connection and
    // the captured controller is not called again.
    QObject::connect(m_scrollingTimer, &QTimer::timeout, m_scrollingTimer, [this] { scrollOneUnit(); });
    m_scrollingTimer->start();
    m_tickCnt = 0;
}

void IAboutController::stopScrollingAnimation() {
    // Deleting a null pointer does nothing, so stopping without a running timer is allowed.
    // Clearing the pointer is what lets startScrollingAnimation start again.
    delete m_scrollingTimer;
    m_scrollingTimer = nullptr;
    m_tickCnt = 0;
}

void IAboutController::scrollOneUnit() {
    // With a bar maximum of 2, the first tick only counts, the next two move to 1 and 2, and the
    // fourth returns to 0. The increment below then makes the count 1, so the fifth tick moves
    // again.
    if (m_tickCnt > 0) {
        QScrollBar* bar = m_textView->verticalScrollBar();
        const int y = bar->value();
        if (y < bar->maximum()) {
            setScrollAmount(float(y + 1));
        } else {
            setScrollAmount(0.0f);
            m_tickCnt = 0;
        }
    }
    ++m_tickCnt;
}

void IAboutController::setScrollAmount(float amount) {
    m_textView->verticalScrollBar()->setValue(int(amount));
    m_textView->viewport()->update();
}

} // namespace quillo
