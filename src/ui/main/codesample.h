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
// shown theme's colour of `role`.
struct ColorRun
{
    int start;
    int length;
    Role role;
};

// Applied in this order. Some runs are not lexical on purpose ("As New",
// "End If", the "=" after names) to look like the IDE's editor.
inline constexpr std::array<ColorRun, 36> colorRuns{{
    {0, 38, Role::Comments},    {41, 5, Role::Keywords},    {47, 6, Role::Source},
    {54, 5, Role::Integers},    {62, 5, Role::Keywords},    {68, 8, Role::Source},
    {77, 7, Role::Floats},      {90, 3, Role::Keywords},    {94, 5, Role::Source},
    {100, 6, Role::Keywords},   {107, 4, Role::Source},     {114, 3, Role::Keywords},
    {118, 10, Role::Source},    {129, 6, Role::Keywords},   {136, 4, Role::Source},
    {146, 73, Role::Source},    {225, 2, Role::Keywords},   {228, 38, Role::Source},
    {266, 4, Role::Keywords},   {275, 18, Role::Source},    {294, 48, Role::Strings},
    {343, 1, Role::Unmatched},  {347, 3, Role::Keywords},   {351, 5, Role::Source},
    {357, 10, Role::Keywords},  {368, 1, Role::Source},     {370, 1, Role::Integers},
    {372, 2, Role::Keywords},   {375, 4, Role::Integers},   {380, 24, Role::Comments},
    {411, 22, Role::Source},    {434, 2, Role::Integers},   {439, 4, Role::Keywords},
    {448, 18, Role::Source},    {467, 40, Role::Strings},   {510, 6, Role::Keywords},
}};

static_assert(text.size() == 516);
static_assert(colorRuns.back().start + colorRuns.back().length == text.size());

// Lines after the sixteen that show what the editor draws with the other
// colours: a comment holding a URL, a matched block (brace marks in the
// gutter, the block highlight behind its keywords), the debugger's line,
// and a word being typed with the caret and an autocomplete suggestion.
inline constexpr QStringView extraText =
    u"\n"
    u"  \n"
    u"  // Dates explained: https://documentation.xojo.com/api/data_types/date.html\n"
    u"\u23A1 If chosenDate.DayOfWeek = 1 Then\n"
    u"\u23A2   chosenDate.Day = chosenDate.Day + 1\n"
    u"\u23A3 End If\n"
    u"  ResultField.Text";

// The whole text the preview shows.
inline constexpr int extraStart = int(text.size());
inline constexpr int fullLength = int(text.size() + extraText.size());

// Offsets into the whole text (sample + extra lines).
inline constexpr int urlLine = extraStart + 4;          // "  // Dates explained: ..."
inline constexpr int ifLine = urlLine + 78;              // "⎡ If chosenDate..."
inline constexpr int debuggerLine = ifLine + 35;         // "⎢   chosenDate.Day = ..."
inline constexpr int endIfLine = debuggerLine + 40;      // "⎣ End If"
inline constexpr int typingLine = endIfLine + 9;         // "  ResultField.Text"

// Foreground runs of the extra lines, applied after the sample's.
inline constexpr std::array<ColorRun, 17> extraRuns{{
    {urlLine, 22, Role::Comments},       {urlLine + 22, 55, Role::Urls},
    {ifLine, 1, Role::Matched},          {ifLine + 2, 2, Role::Keywords},      {ifLine + 5, 22, Role::Source},
    {ifLine + 28, 1, Role::Integers},    {ifLine + 30, 4, Role::Keywords},
    {debuggerLine, 1, Role::Matched},    {debuggerLine + 4, 14, Role::Source}, {debuggerLine + 19, 1, Role::Source},
    {debuggerLine + 21, 14, Role::Source}, {debuggerLine + 36, 1, Role::Source}, {debuggerLine + 38, 1, Role::Integers},
    {endIfLine, 1, Role::Matched},       {endIfLine + 2, 6, Role::Keywords},
    {typingLine + 2, 14, Role::Source},  {typingLine + 16, 2, Role::Autocomplete},
}};

// Backgrounds: the block highlight behind the block's keywords, the
// debugger's line whole.
inline constexpr std::array<ColorRun, 3> backgroundRuns{{
    {ifLine + 2, 2, Role::Blocks},
    {endIfLine + 2, 6, Role::Blocks},
    {debuggerLine, 39, Role::Debugger},
}};

// The caret stands after the typed "Te", before the suggested "xt".
inline constexpr int caretPosition = typingLine + 16;

static_assert(extraText.size() == 4 + 78 + 35 + 40 + 9 + 18);
static_assert(extraText[4 + 78] == u'\u23A1' && extraText[4 + 78 + 35] == u'\u23A2');

} // namespace CodeSample
