#pragma once

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>

// Keys sent to a widget as the keyboard sends them: a press, then a release.
inline void sendKey(QWidget *widget, int key, const QString &text = {},
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(widget, &release);
}

// Types each character as a key press, as the keyboard would.
inline void typeText(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        int key = Qt::Key_unknown;
        if (c.unicode() < 128 && c.isLetterOrNumber())
            key = c.toUpper().unicode();
        else if (c == QLatin1Char('/'))
            key = Qt::Key_Slash;
        sendKey(widget, key, QString(c));
    }
}

// The widget loses the focus to the next control.
inline void focusOut(QWidget *widget)
{
    QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(widget, &event);
}
