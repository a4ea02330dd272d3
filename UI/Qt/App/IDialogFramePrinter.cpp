#include "UI/Qt/App/IDialogFramePrinter.h"

#include "UI/Qt/Library/I2DRepresentationCatalog.h"
#include "UI/Qt/Library/I2DRepresentationCatalogCell.h"
#include "UI/Qt/Inspector/ISelectRepresentViewController.h"
#include "UI/Qt/Toolbar/IPopoverView.h"
#include "UI/Qt/Toolbar/IPopoverViewButton.h"
#include "UI/Qt/Window/IInternetView.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QTimer>

#include <cstdio>
#include <utility>

namespace quillo {

namespace {

void printRect(const QString& name, const QRect& global, const QString& tail = QString()) {
    std::printf("%s %d %d %d %d%s\n", name.toUtf8().constData(), global.x(), global.y(), global.width(),
                global.height(), tail.isEmpty() ? "" : (" " + tail).toUtf8().constData());
}

QRect globalRect(const QWidget* widget, const QRect& local) {
    return QRect(widget->mapToGlobal(local.topLeft()), local.size());
}

QString namedControlLine(const QString& objectName) {
    static const std::pair<const char*, const char*> kControls[] = {
        {"LibraryMenuButton", "librarymenu"}, {"General2DChangeImage", "changeimage"}, {"ImagePicture", "picturewell"},
        {"FurnitureRotationSlider", "furnituredial"}};
    for (const auto& [name, line] : kControls)
        if (objectName == name)
            return line;
    return QString();
}

// Prints the dialog again on the next pass, once for everything that changed in this one.
void reprintSoon(QWidget* dialog) {
    if (dialog->property("quilloReprintDue").toBool())
        return;
    dialog->setProperty("quilloReprintDue", true);
    QTimer::singleShot(50, dialog, [dialog] {
        dialog->setProperty("quilloReprintDue", false);
        if (dialog->isVisible())
            IDialogFramePrinter::printDialog(dialog);
    });
}

// A view that asks for its cells' texts prints them after the cells, and the dialog is printed
// again whenever its rows change.
void printCells(QWidget* dialog, const QString& name, const QAbstractItemView* view) {
    QAbstractItemModel* model = view->model();
    const bool texts = view->property("quilloPrintCellTexts").toBool();
    for (int row = 0; row < std::min(model->rowCount(), 3); ++row) {
        const QModelIndex cell = model->index(row, 0);
        printRect(name + "/cell" + QString::number(row), globalRect(view->viewport(), view->visualRect(cell)),
                  texts ? "text=" + cell.data(Qt::DisplayRole).toString().replace('\n', ' ') : QString());
    }
    if (!texts || model->property("quilloCellsWatched").toBool())
        return;
    model->setProperty("quilloCellsWatched", true);
    const auto reprint = [dialog] { reprintSoon(dialog); };
    QObject::connect(model, &QAbstractItemModel::dataChanged, dialog, reprint);
    QObject::connect(model, &QAbstractItemModel::modelReset, dialog, reprint);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, dialog, reprint);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, dialog, reprint);
}

} // namespace

void IDialogFramePrinter::printDialog(QWidget* dialog) {
    const QString prefix = dialog->objectName().isEmpty() ? QString("dialog") : dialog->objectName();
    printRect(prefix, globalRect(dialog, dialog->rect()));
    dialog->setProperty("quilloDialogPrinted", true);
    int unnamedFields = 0;
    for (QWidget* child : dialog->findChildren<QWidget*>()) {
        const auto* field = qobject_cast<QLineEdit*>(child);
        const auto* label = qobject_cast<QLabel*>(child);
        // A message box's texts under names of their own.
        QString ownName = child->objectName();
        if (ownName == QLatin1String("qt_msgbox_label"))
            ownName = QStringLiteral("message");
        else if (ownName == QLatin1String("qt_msgbox_informativelabel"))
            ownName = QStringLiteral("informative");
        const bool named = !ownName.isEmpty() && !ownName.startsWith("qt_");
        if (!child->isVisible() || (!named && !field))
            continue;
        const QString name = prefix + "/" + (named ? ownName : "lineedit" + QString::number(unnamedFields++));
        QString text;
        if (field)
            text = "text=" + field->text();
        else if (label)
            text = "text=" + QString(label->text()).replace('\n', ' ');
        printRect(name, globalRect(child, child->rect()), text);
        if (const auto* view = qobject_cast<QAbstractItemView*>(child); view && view->model())
            printCells(dialog, name, view);
    }
    std::fflush(stdout);
    // Controls behind another page (a tab or segment not shown yet) are printed again, all of the
    // dialog's visible ones, once that page has been turned to and laid out.
    for (QStackedWidget* pages : dialog->findChildren<QStackedWidget*>()) {
        if (pages->property("quilloPagesPrinted").toBool())
            continue;
        pages->setProperty("quilloPagesPrinted", true);
        QObject::connect(pages, &QStackedWidget::currentChanged, dialog, [dialog] {
            QTimer::singleShot(50, dialog, [dialog] {
                if (dialog->isVisible())
                    printDialog(dialog);
            });
        });
    }
}

void IDialogFramePrinter::printMenu(QWidget* widget) {
    auto* menu = qobject_cast<QMenu*>(widget);
    if (!menu)
        return;
    for (QAction* item : menu->actions()) {
        if (item->isSeparator() || !item->isVisible())
            continue;
        // As the menu shows it: "&&" is an ampersand, a lone "&" marks the mnemonic.
        QString shown = item->text();
        shown.replace(QLatin1String("&&"), QString(QChar(0xE000))).remove('&').replace(QChar(0xE000), QLatin1Char('&'));
        const QString title = shown.replace(' ', '_');
        printRect("menuitem " + (item->objectName().isEmpty() ? title : item->objectName()), globalRect(menu, menu->actionGeometry(item)),
                  QString(item->isEnabled() ? "1 " : "0 ") + title);
    }
    std::fflush(stdout);
}

bool IDialogFramePrinter::eventFilter(QObject* watched, QEvent* event) {
    // A printed dialog that moves or changes its size afterwards (its content laid out anew) is
    // printed again where it is now.
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) && watched->isWidgetType() &&
        qobject_cast<QDialog*>(watched) && watched->property("quilloDialogPrinted").toBool())
        reprintSoon(static_cast<QWidget*>(watched));
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // Printed once the show has placed the window and laid it out.
        if (qobject_cast<QMenu*>(widget))
            QTimer::singleShot(0, widget, [widget] { printMenu(widget); });
        else if (qobject_cast<QDialog*>(widget))
            QTimer::singleShot(50, widget, [widget] { printDialog(widget); });
        // Single controls printed by a name of their own once their panel is laid out: the
        // library's menu button, which offers the material commands; the 2D tab's change-image
        // button where the selection's pages have placed it; the plan picture page's well, which
        // takes a dropped picture file; the furniture page's rotation dial.
        else if (const QString line = namedControlLine(widget->objectName()); !line.isEmpty())
            QTimer::singleShot(500, widget, [widget, line] {
                if (widget->isVisible()) {
                    printRect(line, globalRect(widget, widget->rect()));
                    std::fflush(stdout);
                }
            });
        // The document window's attribution strip: where its link lies, and the credit's text.
        else if (auto* strip = dynamic_cast<IInternetView*>(widget))
            QTimer::singleShot(50, strip, [strip] {
                if (strip->isVisible()) {
                    printRect("licenselink", globalRect(strip->urlField(), strip->linkRect()),
                              "text=" + strip->urlField()->text());
                    std::fflush(stdout);
                }
            });
        // A toolbar button's tool popover, with its entries by their tags.
        else if (auto* tools = dynamic_cast<IPopoverView*>(widget))
            QTimer::singleShot(0, tools, [tools] {
                for (IPopoverViewButton* entry : tools->entries())
                    if (entry->isVisible())
                        printRect("popoverentry " + QString::number(entry->tag()), globalRect(entry, entry->rect()));
                std::fflush(stdout);
            });
        // The symbol popover, with its cells by their symbols' names.
        else if (auto* popover = dynamic_cast<ISelectRepresentViewController*>(widget))
            QTimer::singleShot(0, popover, [popover] {
                I2DRepresentationCatalog* catalog = popover->catalog();
                printRect("symbolpopover", globalRect(popover, popover->rect()));
                for (int i = 0; i < catalog->count(); ++i)
                    if (const I2DRepresentationCatalogCell* cell = catalog->cellAt(i))
                        printRect("symbolcell " + QString::fromStdString(cell->imageName()),
                                  globalRect(catalog, catalog->cellFrame(i)));
                std::fflush(stdout);
            });
        // A named part of a dialog shown after the dialog (a result or failure view) prints the
        // dialog again, once for all the parts shown in one pass.
        else if (QWidget* dialog = widget->window(); qobject_cast<QDialog*>(dialog) && dialog != widget &&
                 !widget->objectName().isEmpty() && !widget->objectName().startsWith("qt_") &&
                 dialog->property("quilloDialogPrinted").toBool())
            reprintSoon(dialog);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quillo
