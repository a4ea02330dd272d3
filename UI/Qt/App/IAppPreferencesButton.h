#pragma once

#include <QToolButton>

class QImage;

namespace quillo {

// A page button of the preferences window: its image drawn in the accent colour while the button
// is on, as it is while off, with the label under it.
class IAppPreferencesButton : public QToolButton {
public:
    IAppPreferencesButton(const QImage& image, const QString& label, int tag, QWidget* parent = nullptr);

    int tag() const { return m_tag; }

private:
    int m_tag;
};

} // namespace quillo
