#pragma once

#include <QObject>

class QWidget;

namespace quillo {

// For tests that drive the running program through the X server: whenever a dialog or a menu
// shows, prints where its named controls lie on the screen, one line each, so that the test can
// point at them. A dialog prints "<dialog>/<control> x y w h", with a line edit's or a label's
// text after ("text=...", a message box's texts as "<dialog>/message" and "<dialog>/informative"),
// and all of it again when a named part of it shows later;
// unnamed line edits print as "<dialog>/lineedit<i>", and named item views their first cells as
// "<dialog>/<view>/cell<i>" (with "text=" and the cell's text for a view whose property
// "quilloPrintCellTexts" is set, printed again as its rows change), all of them again whenever
// one of its stacked pages is turned to; a
// menu prints
// "menuitem <name> x y w h <enabled> <title>" per item, named by its object name or else its title
// (blanks as "_"); the library's menu button prints as "librarymenu x y w h" when it shows, the 2D
// tab's change-image button as "changeimage x y w h", the plan picture page's well as
// "picturewell x y w h", the attribution strip as "licenselink x y w h text=..." (its link's
// frame, empty without one, and the credit as the field holds it), and the symbol popover as
// "symbolpopover x y w h" and "symbolcell <name> x y w h" per cell.
class IDialogFramePrinter : public QObject {
public:
    explicit IDialogFramePrinter(QObject* parent = nullptr) : QObject(parent) {}

    static void printDialog(QWidget* dialog);
    static void printMenu(QWidget* menu);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace quillo
