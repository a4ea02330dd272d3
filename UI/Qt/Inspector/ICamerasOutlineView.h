#pragma once

#include "UI/Qt/Controls/ICommonOutlineView.h"

#include <functional>

namespace quillo {

// The Cameras tab's outline. Renaming a row ends on Return or Tab with the focus back on the same
// row, instead of going on to edit the next one; the space bar asks for the movie preview.
class ICamerasOutlineView : public ICommonOutlineView {
public:
    explicit ICamerasOutlineView(QWidget* parent = nullptr);

    std::function<void()> onToggleMoviePreview;
    bool isEditing() const { return state() == EditingState; }

protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace quillo
