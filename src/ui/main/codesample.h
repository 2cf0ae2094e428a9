#pragma once

#include "model/roles.h"

#include <QStringView>
#include <array>

// The fixed piece of code the preview shows, and which theme colour paints
// which part of it. Nothing is parsed: the ranges below are the colouring.
namespace CodeSample {

// 16 lines, one '\n' between lines, none at the end: 516 characters.
inline constexpr QStringView text =
    u"  // So let's see what this looks like\n"
    u"  Const kDay = 86400\n"
    u"  Const kPrice = 1999.99\n"
    u"  \n"
    u"  Dim today As New Date\n"
    u"  Dim chosenDate As New Date\n"
    u"  \n"
    u"  chosenDate.totalseconds = today.totalseconds + kDay * DatePopup.ListIndex\n"
    u"  \n"
    u"  If chosenDate > ExampleWindow.TargetDate Then\n"
    u"    ResultField.Text = \"Conference rooms may be available on this date\"\n"
    u"\u23A1   For count As Integer = 0 To 1590 // Unmatched Block Brace\n"
    u"      Employee(count).Room = 10\n"
    u"  Else\n"
    u"    ResultField.Text = \"Ineligible date. Please choose another\"\n"
    u"  End If";

// `length` characters from `start` (a line break counts as one) take the
// colour of the current theme in `array`.
struct ColorRun
{
    int start;
    int length;
    QList<Color> *array;
};

// Applied in this order. Some runs are not lexical on purpose ("As New",
// "End If", the "=" after names) to look like the IDE's editor.
inline constexpr std::array<ColorRun, 36> colorRuns{{
    {0, 38, &Themes::comments},    {41, 5, &Themes::keywords},    {47, 6, &Themes::source},
    {54, 5, &Themes::integers},    {62, 5, &Themes::keywords},    {68, 8, &Themes::source},
    {77, 7, &Themes::floats},      {90, 3, &Themes::keywords},    {94, 5, &Themes::source},
    {100, 6, &Themes::keywords},   {107, 4, &Themes::source},     {114, 3, &Themes::keywords},
    {118, 10, &Themes::source},    {129, 6, &Themes::keywords},   {136, 4, &Themes::source},
    {146, 73, &Themes::source},    {225, 2, &Themes::keywords},   {228, 38, &Themes::source},
    {266, 4, &Themes::keywords},   {275, 18, &Themes::source},    {294, 48, &Themes::strings},
    {343, 1, &Themes::unmatched},  {347, 3, &Themes::keywords},   {351, 5, &Themes::source},
    {357, 10, &Themes::keywords},  {368, 1, &Themes::source},     {370, 1, &Themes::integers},
    {372, 2, &Themes::keywords},   {375, 4, &Themes::integers},   {380, 24, &Themes::comments},
    {411, 22, &Themes::source},    {434, 2, &Themes::integers},   {439, 4, &Themes::keywords},
    {448, 18, &Themes::source},    {467, 40, &Themes::strings},   {510, 6, &Themes::keywords},
}};

static_assert(text.size() == 516);
static_assert(colorRuns.back().start + colorRuns.back().length == text.size());

} // namespace CodeSample
