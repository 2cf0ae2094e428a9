#pragma once

// Stand-ins for the IDE's settings, shared by the tests of the bridge and of
// the window's Send command.
#include "ide/idesettings.h"
#include "model/theme.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>

// Holds values as the IDE's settings would and records what is written, in
// order; can be told to fail at a given value, to fail reading one, or to
// fail opening.
class RecordingSettings : public IdeSettings
{
public:
    QList<QPair<QString, QString>> written;
    QStringList removed;
    QMap<QString, QString> values; // what the settings hold
    int opened = 0;
    bool failOpen = false;
    int failOpenAfter = -1; // opens after this many fail (-1: none)
    int failAtValue = -1;  // 0-based index of the value that fails
    bool failOnce = false; // only the first attempt at that value fails
    int refused = 0;
    QString failReading; // the name of a value that cannot be read

    bool open(QString *error) override
    {
        ++opened;
        const bool fails = failOpen || (failOpenAfter >= 0 && opened > failOpenAfter);
        if (fails)
            *error = QStringLiteral("no key");
        return !fails;
    }
    bool setValue(const QString &name, const QString &text, QString *error) override
    {
        if (written.size() == failAtValue && !(failOnce && refused > 0)) {
            ++refused;
            *error = QStringLiteral("value refused");
            return false;
        }
        written.append({name, text});
        values.insert(name, text);
        return true;
    }
    bool value(const QString &name, QString *text, QString *error) override
    {
        if (name == failReading) {
            *error = QStringLiteral("value unreadable");
            return false;
        }
        *text = values.value(name); // null when missing
        return true;
    }
    bool removeValue(const QString &name, QString *error) override
    {
        Q_UNUSED(error);
        removed.append(name);
        values.remove(name);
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
