#pragma once

#include "Core/Commands/EPropertyKey.h"
#include "UI/Qt/IInspectorSubview.h"

#include <QString>

class QCheckBox;
class QLineEdit;
class QSlider;

namespace zelkcore {
class CMaterialSelectionCollector;
}

namespace quillo {

class IStepper;

// The Material tab's pane: the texture placement of the material slots selected in the document's
// material selection (tile width and height, offsets, rotation), edited through the fields, their
// steppers and the angle slider. Every change goes through the document's material selection
// collector as undoable commands.
class IMaterialController : public IInspectorSubview {
public:
    // The property keys of the five placement values.
    static constexpr zelkcore::EPropertyKey kTileWidth = 85;
    static constexpr zelkcore::EPropertyKey kTileHeight = 86;
    static constexpr zelkcore::EPropertyKey kOffsetX = 89;
    static constexpr zelkcore::EPropertyKey kOffsetY = 90;
    static constexpr zelkcore::EPropertyKey kAngle = 93;

    explicit IMaterialController(QWidget* parent = nullptr);

    void updateControls() override;
    int controlSemantic(const QWidget* control) const override;

    // What a typed entry does: empty text changes nothing; text that does not parse, is not
    // finite or lies outside the key's range is refused with the "Incorrect value" alert; any
    // other value is set. True when slots changed.
    bool setTextureTransformProperty(zelkcore::EPropertyKey key, QLineEdit* field);
    // Sets the value on the selected slots, keeping the tile's ratio while the keep-ratio button
    // is on; a slot whose other side would become too small keeps its tile, with a beep.
    bool setTextureTransformProperty(zelkcore::EPropertyKey key, float value);
    // The accepted range of a key's values, in metres or degrees.
    static void rangeOfKey(zelkcore::EPropertyKey key, float& minimum, float& maximum);
    void updateTextureTransformControls();

    QWidget* textureTransformBox() const { return m_textureTransformBox; }
    QCheckBox* aspectRatioButton() const { return m_aspectRatioButton; }
    QLineEdit* fieldOfKey(zelkcore::EPropertyKey key) const;
    IStepper* stepperOfKey(zelkcore::EPropertyKey key) const;
    QSlider* angleSlider() const { return m_textureAngleSlider; }
    // The informative text of the last refused entry.
    const QString& lastRefusedEntry() const { return m_lastRefusedEntry; }
    // How many beeps the keep-ratio refusals gave.
    int beepCount() const { return m_beeps; }

private:
    zelkcore::CMaterialSelectionCollector* collector() const;
    void refuseEntry(zelkcore::EPropertyKey key);

    QWidget* m_textureTransformBox = nullptr;
    QCheckBox* m_aspectRatioButton = nullptr;
    QLineEdit* m_fields[5] = {};
    IStepper* m_steppers[5] = {};
    QSlider* m_textureAngleSlider = nullptr;
    QString m_lastRefusedEntry;
    int m_beeps = 0;
};

} // namespace quillo
