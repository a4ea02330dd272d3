#pragma once

#include <QColor>
#include <QWidget>

#include <memory>

class QPalette;

namespace quillo {

class IWindowMainObserver;

// The strip behind the inspector's tab switcher: the tab background, paler while its window is
// not the main window, with a rule along its bottom edge (and its top edge in a dark appearance).
// It redraws whenever a window becomes or stops being main.
class ITopInfoView : public QWidget {
public:
    explicit ITopInfoView(QWidget* parent = nullptr);
    ~ITopInfoView() override;

    // The fill for a window that is main or not.
    static QColor backgroundColour(const QPalette& palette, bool main);
    // A dark appearance: the window colour is darker than mid-grey.
    static bool isDarkAppearance(const QPalette& palette);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<IWindowMainObserver> m_mainObserver;
};

} // namespace quillo
