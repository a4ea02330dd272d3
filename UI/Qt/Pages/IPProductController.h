#pragma once

#include "UI/Qt/Inspector/IInspectorSubview.h"

#include <array>
#include <string>

class QComboBox;
class QStackedWidget;

namespace quillo {

class IPWallController;

// The Object tab's pane: twelve sub-pages, one per kind of product, and a chooser among them. Each
// preparation and selection change shows the sub-page of the first product the inspector shows;
// the user may still choose another until the next one. Everything else goes to the sub-page shown.
class IPProductController : public IInspectorSubview {
public:
    static constexpr int kSubPageCount = 12;
    // One row of the chooser: title, uid, tag (the sub-page's index) and icon.
    struct Row {
        const char* title;
        const char* uid;
        int tag;
        const char* icon;
    };
    static const std::array<Row, kSubPageCount>& rows();
    // The sub-page tag of an inspector page identifier ("InspectorWall"), -1 for none.
    static int tagForIdentifier(const std::string& identifier);

    explicit IPProductController(QWidget* parent = nullptr);

    // Gives the sub-pages their inspector.
    void installSubPages(IInspectorController* controller);
    QComboBox* propertiesPopup() const { return m_propertiesPopup; }
    QStackedWidget* subPageView() const { return m_tabView; }
    IInspectorSubview* subPage(int tag) const;
    // Puts another pane in a sub-page's place (the old one is deleted); the pane takes the
    // inspector of the pane it replaces.
    void replaceSubPage(int tag, IInspectorSubview* page);
    IInspectorSubview* selectedSubview() const;
    IPWallController* wallSubview() const;
    int getNumItems() const { return kSubPageCount; }

    bool switchSubViewTo(int tag);
    void tabChanged();
    bool selectItemWithTag(int tag);
    void selectItemAtIndex(int index);
    bool autoSelectSubView();

    void prepare(IInspectorController* controller) override;
    void inspectingViewDidChangeSelection() override;
    void inspectingViewDidDeleteProduct() override;
    void inspectingViewDidAddProduct() override;
    void updateControls() override;
    void inspectorVisibilityWillChange(bool visible) override;

private:
    QComboBox* m_propertiesPopup;
    QStackedWidget* m_tabView;
    std::array<IInspectorSubview*, kSubPageCount> m_subPages{};
};

} // namespace quillo
