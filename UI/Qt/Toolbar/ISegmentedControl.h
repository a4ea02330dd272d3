#pragma once

#include "UI/Qt/Controls/IMenuRepresentable.h"

#include <QString>
#include <QWidget>

#include <string>
#include <vector>

class QButtonGroup;
class QToolButton;

namespace quillo {

struct IToolbarButtonInfo;

// A row of segments built from a static tool table: checkable buttons 40 points wide in an
// exclusive group, 41 n + 5 wide and 25 high, each with its entry's image, tag and tool tip. A
// click selects its segment and runs the entry's action; with no segment selected nothing runs.
class ISegmentedControl : public QWidget, public IMenuRepresentable {
public:
    static constexpr int kSegmentWidth = 40;
    static constexpr int kHeight = 25;
    // Whether a control can be built from the table: at least two entries.
    static bool isUsableTable(const IToolbarButtonInfo* info, int count) { return info && count >= 2; }

    ~ISegmentedControl() override;

    int segmentCount() const { return m_toolsInfoSize; }
    int selectedSegment() const;
    // -1 selects none.
    void setSelectedSegment(int segment);
    // Selects the first segment with the tag; none when no segment has it.
    void selectSegmentWithTag(int tag);
    int tagOfSegment(int segment) const;
    int selectedSegmentTag() const { return tagOfSegment(selectedSegment()); }
    QString toolTipOfSegment(int segment) const;
    // The name of the image a segment shows.
    std::string imageNameOfSegment(int segment) const;
    void setImageOfSegment(int segment, const std::string& name);
    bool altMode() const { return m_altMode; }
    QToolButton* segmentButton(int segment) const;

    // Runs the selected entry's action; false (nothing run) when no segment is selected.
    bool sendAction();
    // Selects the segment as a click does and runs its action.
    void clickSegment(int segment);

    QAction* menuRepresentationItem(QObject* parent) const override;

protected:
    ISegmentedControl(const IToolbarButtonInfo* info, int count);
    // Runs the entry's action at the control's controller.
    virtual void performEntryAction(const IToolbarButtonInfo& entry) = 0;

    const IToolbarButtonInfo* m_toolsInfo;
    int m_toolsInfoSize;
    bool m_altMode = false;

private:
    std::vector<QToolButton*> m_buttons;
    std::vector<std::string> m_imageNames;
    QButtonGroup* m_group = nullptr;
};

} // namespace quillo
