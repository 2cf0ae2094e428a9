/*
 * Keeps the theme collection as parallel arrays indexed by theme: names, one array per colour
 * role, fonts, font sizes and ownFile. The functions at, append and removeAt each move one whole
 * theme across every array at once, which keeps the arrays the same length. at and removeAt do not
 * check the index; isValidIndex is that check.
 */
#include "themes.h"

namespace Themes {

namespace {
// Parallel to the arrays: whether the library file named after the theme is
// the theme's own. Kept here so that no other code can let it drift.
QList<bool> ownFile;
} // namespace

qint64 count()
{
    // names stands for the whole collection, because every array holds one entry per theme.
    return names.size();
}

bool isValidIndex(qint64 index)
{
    return index >= 0 && index < count();
}

ThemeValues at(qint64 index)
{
    ThemeValues t;
    t.name = names.at(index);
    // Colours are taken in role order, so colors[r] belongs to colorRoles[r].
    for (size_t r = 0; r < colorRoles.size(); ++r)
        t.colors[r] = colorRoles[r].array->at(index);
    t.font = fonts.at(index);
    t.size = fontsizes.at(index);
    return t;
}

void append(const ThemeValues &theme, bool fileOfItsOwn)
{
    names.append(theme.name);
    for (size_t r = 0; r < colorRoles.size(); ++r)
        colorRoles[r].array->append(theme.colors[r]);
    fonts.append(theme.font);
    fontsizes.append(theme.size);
    ownFile.append(fileOfItsOwn);
}

void removeAt(qint64 index)
{
    names.removeAt(index);
    for (const ColorRole &role : colorRoles)
        role.array->removeAt(index);
    fonts.removeAt(index);
    fontsizes.removeAt(index);
    ownFile.removeAt(index);
}

bool hasLibraryFile(qint64 index)
{
    // value() returns false for an index outside the list instead of failing.
    return ownFile.value(index, false);
}

void setHasLibraryFile(qint64 index, bool own)
{
    // An index outside the list is ignored.
    if (index >= 0 && index < ownFile.size())
        ownFile[index] = own;
}

ThemeValues defaultTheme()
{
    ThemeValues t;
    t.name = defaultThemeName;
    for (size_t r = 0; r < colorRoles.size(); ++r)
        t.colors[r] = colorRoles[r].defaultColor;
    t.font = FontRole::defaultFont;
    t.size = SizeRole::defaultSize;
    return t;
}

void createDefault()
{
    // fileOfItsOwn defaults to false, so the default theme has no library file.
    append(defaultTheme());
}

void addThemeBasedOn(qint64 index)
{
    ThemeValues copy = at(index);
    // Appended with ownFile false: the copy has no file until it is saved.
    copy.name = QStringLiteral("New Theme");
    append(copy);
}

void clear()
{
    names.clear();
    for (const ColorRole &role : colorRoles)
        role.array->clear();
    fonts.clear();
    fontsizes.clear();
    ownFile.clear();
    // The selected theme's stored name is forgotten as well.
    oldThemeName.clear();
}

} // namespace Themes
