#pragma once

#include <QFont>
#include <QRect>
#include <QStyledItemDelegate>

namespace quillo {

// A text cell of outlines and tables that places its one line of text vertically in the row:
// 0 where the style puts it, 1 centred (the default), 2 at the bottom. It may draw no background
// and may cut long text in the middle.
class IVAlignedTextFieldCell : public QStyledItemDelegate {
public:
    explicit IVAlignedTextFieldCell(QObject* parent = nullptr);

    void setVAlignment(int alignment) { m_valignment = alignment; }
    int valignment() const { return m_valignment; }
    void setFont(const QFont& font) { m_font = font; }
    const QFont& font() const { return m_font; }
    void setDrawsBackground(bool draws) { m_drawsBackground = draws; }
    bool drawsBackground() const { return m_drawsBackground; }
    void setElideMode(Qt::TextElideMode mode) { m_elide = mode; }
    Qt::TextElideMode elideMode() const { return m_elide; }
    // A copy keeps every setting.
    IVAlignedTextFieldCell* copy(QObject* parent = nullptr) const;

    // Where text `height` high goes in `frame` for an alignment.
    static QRect alignedRect(const QRect& frame, int height, int alignment);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Draws one text in a frame, as a row's text.
    void drawText(QPainter* painter, const QRect& frame, const QString& text, const QPalette& palette,
                  bool selected) const;

private:
    int m_valignment = 1;
    QFont m_font;
    bool m_drawsBackground = true;
    Qt::TextElideMode m_elide = Qt::ElideRight;
};

} // namespace quillo
