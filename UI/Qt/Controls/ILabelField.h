#pragma once

#include <QLabel>

namespace quillo {

// A label whose title may carry a mnemonic: every "&" is dropped and the character after the
// first one is underlined in grey.
class ILabelField : public QLabel {
public:
    explicit ILabelField(const QString& title = QString(), QWidget* parent = nullptr);

    void setTitleWithMnemonic(const QString& title);
    // The title without its ampersands; `underlined` gets the index of the mnemonic character in
    // it, or -1 when there is none.
    static QString strippedTitle(const QString& title, int* underlined);
};

} // namespace quillo
