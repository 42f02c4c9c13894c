#pragma once
// Keys sent to the focused widget of an offscreen window, press and release.
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

namespace vx::test {

inline void pressKey(int key, const QString& text = QString())
{
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
    QApplication::processEvents();
}

// Each character as its key: letters as Key_A .. Key_Z, others by their code.
inline void typeText(const QString& text)
{
    for (QChar c : text)
        pressKey(c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode(), QString(c));
}

// Text with named keys among the characters ("12<Enter>5<Esc>": <Enter>, <Esc>, <Down>, <Up>, <F4>).
inline void typeKeyScript(const QString& script)
{
    static const QHash<QString, int> named = {{QStringLiteral("Enter"), Qt::Key_Return}, {QStringLiteral("Esc"), Qt::Key_Escape},
                                              {QStringLiteral("Down"), Qt::Key_Down},    {QStringLiteral("Up"), Qt::Key_Up},
                                              {QStringLiteral("F4"), Qt::Key_F4}};
    for (qsizetype i = 0; i < script.size(); ++i) {
        if (script[i] == QLatin1Char('<')) {
            const qsizetype end = script.indexOf(QLatin1Char('>'), i);
            pressKey(named.value(script.mid(i + 1, end - i - 1)));
            i = end;
            continue;
        }
        typeText(QString(script[i]));
    }
}

} // namespace vx::test
