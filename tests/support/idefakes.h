#pragma once

// Stand-ins for the IDE's settings, shared by the tests of the bridge and of
// the window's Send command.
#include "ide/idesettings.h"
#include "model/theme.h"

#include <QList>
#include <QPair>
#include <QStringList>

// Records what is written, in order; can be told to fail at a given value.
class RecordingSettings : public IdeSettings
{
public:
    QList<QPair<QString, QString>> written;
    int opened = 0;
    bool failOpen = false;
    int failAtValue = -1; // 0-based index of the value that fails

    bool open(QString *error) override
    {
        ++opened;
        if (failOpen)
            *error = QStringLiteral("no key");
        return !failOpen;
    }
    bool setValue(const QString &name, const QString &text, QString *error) override
    {
        if (written.size() == failAtValue) {
            *error = QStringLiteral("value refused");
            return false;
        }
        written.append({name, text});
        return true;
    }
};

inline const QStringList ideNames{
    QStringLiteral("Code Editor Keywords Color"),
    QStringLiteral("Code Editor Strings Color"),
    QStringLiteral("Code Editor Numbers Color"),
    QStringLiteral("Code Editor Floating Point Numbers Color"),
    QStringLiteral("Code Editor Source Code Color"),
    QStringLiteral("Code Editor Comments Color"),
    QStringLiteral("Code Editor Autocomplete Color"),
    QStringLiteral("Code Editor Background"),
    QStringLiteral("Code Editor Cursor Color"),
    QStringLiteral("Matched Indent Brace Color"),
    QStringLiteral("Unmatched Indent Brace Color"),
    QStringLiteral("Debugger Highlight Color"),
    QStringLiteral("Code Editor URL Color"),
    QStringLiteral("Code Editor Source Matching Color"),
    QStringLiteral("Code Font"),
    QStringLiteral("Code Font Size"),
};

// A theme whose colours are all different, so a value written under the wrong
// name shows.
inline Theme distinctTheme()
{
    Theme t;
    t.name = QStringLiteral("Distinct");
    for (int i = 0; i < roleCount; ++i)
        t.setColor(Role(i), Color::rgb(quint8(i), quint8(0x10 + i), quint8(0xA0 + i)));
    t.font = QStringLiteral("Fira Code");
    t.size = 13;
    return t;
}
