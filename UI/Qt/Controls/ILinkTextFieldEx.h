#pragma once

#include <QLabel>
#include <QString>
#include <QUrl>

#include <vector>

namespace quillo {

// A selectable label of text runs, some of them links: each link shows blue and underlined, with
// the pointing hand over it alone.
class ILinkTextFieldEx : public QLabel {
public:
    struct Run {
        QString text;
        QUrl link;
    };

    explicit ILinkTextFieldEx(QWidget* parent = nullptr);

    void setAttributedStringValue(const std::vector<Run>& runs);
    // The label's rich text for the runs.
    static QString markupFor(const std::vector<Run>& runs);
    // The whole text as one underlined link to the address.
    static QString hyperlinkFromString(const QString& text, const QUrl& url);
    // A message's pieces around its link markers: before the first "[link]", between it and the
    // first "[/link]" after it, and the rest; false when either marker is missing.
    static bool splitAtLinkMarkers(const QString& text, QString& before, QString& inner, QString& after);
};

} // namespace quillo
