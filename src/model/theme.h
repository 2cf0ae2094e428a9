#pragma once

#include "roles.h"

#include <QString>
#include <array>

// One theme as a value: its name, the fourteen colours indexed by role, the
// code font and its size.
struct Theme
{
    QString name;
    std::array<Color, roleCount> colors{};
    QString font;
    qint64 size = 0;

    Color color(Role role) const { return colors[size_t(role)]; }
    void setColor(Role role, Color c) { colors[size_t(role)] = c; }

    // "Xojo Default", from the role table.
    static Theme defaults();

    friend bool operator==(const Theme &, const Theme &) = default;
};
