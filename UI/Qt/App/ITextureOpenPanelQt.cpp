/*
 * Supplies the function that answers the core's requests for a texture file or folder with a modal
 * Qt dialog. The path comes back through the reference and the result tells whether one was
 * chosen.
 */
#include "UI/Qt/App/ITextureOpenPanelQt.h"

#include "Core/Environment/CGlobals.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

namespace quillo {

using zelkcore::CGlobals;

namespace {

// Non-native, so that it looks and behaves the same on every desktop and a test can drive it.
bool runPanel(const CGlobals::TextureOpenPanel& panel, std::string& chosenPath) {
    QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(panel.title),
                       QString::fromStdString(panel.directory));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (panel.chooseFolder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (!panel.fileTypes.empty()) {
            QStringList patterns;
            for (const std::string& type : panel.fileTypes)
                patterns << "*." + QString::fromStdString(type);
            // Types "png" and "jpg" become the one filter "*.png *.jpg"; with an empty list no
            // filter is set and all files show.
            dialog.setNameFilter(patterns.join(' '));
        }
    }
    if (!panel.prompt.empty())
        dialog.setLabelText(QFileDialog::Accept, QString::fromStdString(panel.prompt));
    // A cancelled dialog returns before `chosenPath` is written, so the caller's string keeps its
    // value.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    chosenPath = dialog.selectedFiles().front().toStdString();
    return !chosenPath.empty();
}

} // namespace

void installTextureOpenPanel() { CGlobals::setTextureOpenPanelHandler(&runPanel); }

// The empty handler replaces `runPanel`, which needs a living application object to show a dialog.
void uninstallTextureOpenPanel() { CGlobals::setTextureOpenPanelHandler({}); }

} // namespace quillo
