#pragma once

// Key clicks with modifiers for the tests that type through Qt Test.

#include <QTest>
#include <QWidget>

// Clicks Key with Modifiers held on Widget, then lets the modifiers go for
// good: Qt Test sends each modifier's release with the modifier still set,
// which Qt keeps as the keyboard state, so later tests of the same process
// would select and type with it held.
inline void KeyChord(QWidget* Widget, Qt::Key Key, Qt::KeyboardModifiers Modifiers) {
    QTest::keyClick(Widget, Key, Modifiers);
    const std::pair<Qt::KeyboardModifier, Qt::Key> Keys[] = {{Qt::ShiftModifier, Qt::Key_Shift},
                                                              {Qt::ControlModifier, Qt::Key_Control},
                                                              {Qt::AltModifier, Qt::Key_Alt},
                                                              {Qt::MetaModifier, Qt::Key_Meta}};
    for (const auto& [Modifier, ModifierKey] : Keys)
        if (Modifiers & Modifier)
            QTest::keyRelease(Widget, ModifierKey);
}
