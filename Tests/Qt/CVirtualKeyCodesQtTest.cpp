/*
 * Checks how Qt key events become the core's key codes and key records. CVirtualKeyCodesQt has two
 * ways in, by scan code and by Qt key, and the table kKeys runs both against the same expected
 * code. fromEvent then has to choose between them, and CViewEventQt builds on the codes to fill a
 * CViewEvent with a kind and to turn Qt's modifier flags into bits. The tests share the constant
 * table but no changing state, so their order is free.
 */
#include "Core/Qt/CVirtualKeyCodesQt.h"

#include "Core/Commands/Events/EVirtualKeyCodes.h"
#include "Core/Qt/CViewEventQt.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace quillotest {
namespace {

using namespace zelkcore;

// One key as seen from both sides. The keypad flag goes to fromQtKey along with the key because Qt
// uses one key value for both places: Key_Asterisk gives 67 with the flag and EVK_None without it.
struct KeyCase {
    uint32_t scanCode;
    Qt::Key key;
    bool keypad;
    uint32_t code;
};

// The keys the tools compare, by their X11 key codes on a US keyboard and by their Qt keys.
const KeyCase kKeys[] = {
    {9, Qt::Key_Escape, false, 53},      {65, Qt::Key_Space, false, 49},     {36, Qt::Key_Return, false, 36},
    {113, Qt::Key_Left, false, 123},     {114, Qt::Key_Right, false, 124},   {116, Qt::Key_Down, false, 125},
    {111, Qt::Key_Up, false, 126},       {25, Qt::Key_W, false, 13},         {39, Qt::Key_S, false, 1},
    {38, Qt::Key_A, false, 0},           {40, Qt::Key_D, false, 2},          {26, Qt::Key_E, false, 14},
    {24, Qt::Key_Q, false, 12},          {52, Qt::Key_Z, false, 6},          {54, Qt::Key_C, false, 8},
    {41, Qt::Key_F, false, 3},           {28, Qt::Key_T, false, 17},         {64, Qt::Key_Alt, false, 58},
    {63, Qt::Key_Asterisk, true, 67},    {86, Qt::Key_Plus, true, 69},       {106, Qt::Key_Slash, true, 75},
    {82, Qt::Key_Minus, true, 78},       {125, Qt::Key_Equal, true, 81},     {112, Qt::Key_PageUp, false, 116},
    {117, Qt::Key_PageDown, false, 121}, {37, Qt::Key_Control, false, 55},   {133, Qt::Key_Meta, false, 59},
    {50, Qt::Key_Shift, false, 56},
};

// Both lookups must agree on each row, so a key added to one of them needs its twin in the other.
// Code 0 is a real result, that of Key_A, and must not be read as "no key".
TEST(CVirtualKeyCodesQtTest, keysMapByPositionAndByQtKeyAlike) {
    for (const KeyCase& c : kKeys) {
        EXPECT_EQ(CVirtualKeyCodesQt::fromScanCode(c.scanCode), c.code) << "scan code " << c.scanCode;
        EXPECT_EQ(CVirtualKeyCodesQt::fromQtKey(c.key, c.keypad), c.code) << "key " << c.key;
    }
}

TEST(CVirtualKeyCodesQtTest, thePhysicalKeyWinsOverTheLayoutsLetter) {
    // On a French layout the key left of S is Q: walking stays on the same keys.
    const QKeyEvent azerty(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, 38, 0, 0, "q");
    // Scan code 38 stands for code 0 in the table, while Key_Q would give 12, so the result tells
    // which of the two fromEvent followed.
    EXPECT_EQ(CVirtualKeyCodesQt::fromEvent(azerty), uint32_t(EVK_A));
    // A synthetic event carries no scan code.
    const QKeyEvent synthetic(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier);
    // With scan code 0 the scan lookup finds nothing, and the code has to come from Key_W instead.
    EXPECT_EQ(CVirtualKeyCodesQt::fromEvent(synthetic), uint32_t(EVK_W));
}

TEST(CVirtualKeyCodesQtTest, unknownKeysHaveNoCode) {
    EXPECT_EQ(CVirtualKeyCodesQt::fromScanCode(0), uint32_t(EVK_None));
    EXPECT_EQ(CVirtualKeyCodesQt::fromScanCode(255), uint32_t(EVK_None));
    EXPECT_EQ(CVirtualKeyCodesQt::fromQtKey(Qt::Key_F13, false), uint32_t(EVK_None));
    EXPECT_EQ(CVirtualKeyCodesQt::fromQtKey(Qt::Key_unknown, false), uint32_t(EVK_None));
    // The asterisk has a code just on the keypad; with the flag false it counts as unknown.
    EXPECT_EQ(CVirtualKeyCodesQt::fromQtKey(Qt::Key_Asterisk, false), uint32_t(EVK_None));
    CViewEvent event;
    // A key without a code makes no record: fromKeyEvent returns false, and the caller must not
    // use the event.
    EXPECT_FALSE(CViewEventQt::fromKeyEvent(QKeyEvent(QEvent::KeyPress, Qt::Key_F13, Qt::NoModifier), event));
}

TEST(CVirtualKeyCodesQtTest, keyRecordsHaveTheirKinds) {
    // made is the expected return value of fromKeyEvent. kind is compared just for rows where made
    // is true, so the 0 in the auto-repeat release row is a filler.
    struct Case {
        QEvent::Type type;
        Qt::Key key;
        bool autoRepeat;
        bool made;
        uint32_t kind;
    };
    const Case cases[] = {
        {QEvent::KeyPress, Qt::Key_W, false, true, CKeyEventArgs::K_Down},
        {QEvent::KeyPress, Qt::Key_W, true, true, CKeyEventArgs::K_Repeat},
        // Auto-repeat's releases between its presses: the key is still held.
        {QEvent::KeyRelease, Qt::Key_W, true, false, 0},
        {QEvent::KeyRelease, Qt::Key_W, false, true, CKeyEventArgs::K_Up},
        {QEvent::KeyPress, Qt::Key_Shift, false, true, CKeyEventArgs::K_ModifiersChanged},
        {QEvent::KeyRelease, Qt::Key_Control, false, true, CKeyEventArgs::K_ModifiersChanged},
    };
    for (const Case& c : cases) {
        CViewEvent event;
        const QKeyEvent key(c.type, c.key, Qt::NoModifier, QString(), c.autoRepeat);
        // This has to hold before kind is read, since a false return promises nothing about the
        // event's content.
        ASSERT_EQ(CViewEventQt::fromKeyEvent(key, event), c.made) << c.key << " " << c.autoRepeat;
        if (c.made) {
            EXPECT_EQ(event.key.kind, c.kind) << c.key << " " << c.autoRepeat;
        }
    }
}

// Each flag has its own bit, so combinations add up. The keypad flag has none and drops out:
// keypad with Shift gives 4, the same as Shift alone.
TEST(CVirtualKeyCodesQtTest, modifiersMapToTheCoresBits) {
    EXPECT_EQ(CViewEventQt::modifiersOf(Qt::ControlModifier), 8u);
    EXPECT_EQ(CViewEventQt::modifiersOf(Qt::AltModifier), 2u);
    EXPECT_EQ(CViewEventQt::modifiersOf(Qt::MetaModifier), 1u);
    EXPECT_EQ(CViewEventQt::modifiersOf(Qt::ShiftModifier), 4u);
    EXPECT_EQ(CViewEventQt::modifiersOf(Qt::KeypadModifier | Qt::ShiftModifier), 4u);
}

} // namespace
} // namespace quillotest
