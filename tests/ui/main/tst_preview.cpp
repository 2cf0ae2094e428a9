#include "windowfixture.h"

#include "model/colourscience.h"
#include "ui/common/qtcolor.h"
#include "ui/main/codepreview.h"
#include "ui/main/codesample.h"
#include "ui/swatches/swatch.h"

#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QToolTip>

Q_DECLARE_METATYPE(Role)
Q_DECLARE_METATYPE(Color)

namespace {

// The window, large enough to show the whole sample, on Beta with every
// colour different from every other.
struct Setup
{
    Setup()
    {
        Theme t = env.library.at(2);
        for (int r = 0; r < roleCount; ++r)
            t.setColor(Role(r), Color::rgb(quint8(10 + 15 * r), quint8(200 - 9 * r), quint8(7 * r + 1)));
        t.size = 10;
        if (!env.library.setValues(2, t))
            qFatal("cannot store the test theme");
        env.w().resize(1400, 900);
        env.clickRow(2);
    }

    CodePreview *preview() { return env.preview(); }

    // Where a role can be pointed at: on its first character (`offset` further
    // where that one is a blank), at the caret, or in the empty end of a line.
    QPoint pointFor(Role role, int offset)
    {
        if (role == Role::Cursor) {
            QTextCursor at(preview()->document());
            at.setPosition(CodeSample::caretPosition);
            return preview()->cursorRect(at).center();
        }
        if (role == Role::Background) {
            const QTextBlock blank = preview()->document()->findBlockByNumber(3);
            const QPoint start = env.previewPointAt(blank.position());
            return QPoint(preview()->viewport()->width() - 20, start.y());
        }
        return env.previewPointAt(CodePreview::positionOf(role) + offset);
    }

    WindowFixture env;
};

} // namespace

class TestPreview : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        Setup s;
        QTRY_VERIFY(s.preview()->height() > 600);
        QCOMPARE(s.preview()->verticalScrollBar()->maximum(), 0); // everything in view
    }

    // Each role, pointed at: named, its swatch marked on a click, its picker
    // opened on a double-click.
    void pointingAtEachRole_data()
    {
        QTest::addColumn<Role>("role");
        QTest::addColumn<int>("offset");
        for (const RoleInfo &info : roleTable) {
            int offset = 0;
            if (info.role == Role::Comments)
                offset = 2; // the sample starts with two blanks
            if (info.role == Role::Autocomplete)
                offset = 1; // its first character touches the caret
            QTest::newRow(info.label.data()) << info.role << offset;
        }
    }
    void pointingAtEachRole()
    {
        QFETCH(Role, role);
        QFETCH(int, offset);
        Setup s;
        QWidget *viewport = s.preview()->viewport();
        const QPoint at = s.pointFor(role, offset);
        QVERIFY2(viewport->rect().contains(at), qPrintable(QStringLiteral("%1, %2").arg(at.x()).arg(at.y())));
        const auto found = s.preview()->roleAt(at);
        QVERIFY(found);
        QCOMPARE(roleInfo(*found).label, roleInfo(role).label);

        QHelpEvent hover(QEvent::ToolTip, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &hover);
        QTRY_COMPARE(QToolTip::text(), QString(roleInfo(role).label));
        QToolTip::hideText();

        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        for (const RoleInfo &info : roleTable)
            QCOMPARE(s.env.swatches()->swatch(info.role)->isHighlighted(), info.role == role);
        QVERIFY(s.env.swatches()->swatch(role)->hasFocus());
        QVERIFY(s.env.dialogs.colorPrompts.isEmpty());

        const Color before = s.env.library.at(2).color(role);
        s.env.dialogs.colorAnswers.enqueue(Color::rgb(1, 254, 99));
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        QCOMPARE(s.env.dialogs.colorPrompts.size(), 1);
        QCOMPARE(s.env.dialogs.initialColors, QList<Color>{before});
        QCOMPARE(s.env.library.at(2).color(role), Color::rgb(1, 254, 99));
        QCOMPARE(s.env.editor.undoText(), QString(roleInfo(role).label) + QStringLiteral(" Colour"));
    }

    // Each of the fourteen colours shows in the preview.
    void eachColourChangesThePreview_data()
    {
        QTest::addColumn<Role>("role");
        for (const RoleInfo &info : roleTable)
            QTest::newRow(info.label.data()) << info.role;
    }
    void eachColourChangesThePreview()
    {
        QFETCH(Role, role);
        Setup s;
        s.env.list()->setFocus(); // no selection drawn over the text
        const QImage before = s.preview()->viewport()->grab().toImage();
        QVERIFY(setColor(s.env.library, 2, role, Color::rgb(1, 254, 99)));
        const QImage after = s.preview()->viewport()->grab().toImage();
        QCOMPARE(after.size(), before.size());
        QVERIFY(after != before);
        // Only the drawing changed, not the text.
        QCOMPARE(s.preview()->toPlainText(), CodeSample::text.toString() + CodeSample::extraText.toString());
    }

    // A translucent colour is painted blended over what it is drawn on, as
    // the checks blend it: text over the background or the highlight it is
    // on, a highlight over the background, the caret over the background.
    void translucentColoursAreBlended_data()
    {
        QTest::addColumn<Role>("role");
        QTest::addColumn<Color>("colour");
        QTest::addColumn<int>("start"); // the characters whose pixels are read
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("ink"); // the glyphs' darkest pixel, or the middle of a blank
        QTest::newRow("comments") << Role::Comments << Color::rgb(0, 0, 160, 0x80) << 2 << 36 << true;
        QTest::newRow("source code on the debugger line")
            << Role::Source << Color::rgb(0, 0, 0, 0x60) << CodeSample::debuggerLine + 4 << 14 << true;
        QTest::newRow("strings, nearly clear") << Role::Strings << Color::rgb(120, 0, 0, 0xE0) << 294 << 20 << true;
        QTest::newRow("debugger line") << Role::Debugger << Color::rgb(255, 160, 0, 0x40)
                                       << CodeSample::debuggerLine + 2 << 1 << false;
        QTest::newRow("block highlight") << Role::Blocks << Color::rgb(0, 120, 255, 0xA0) << CodeSample::endIfLine + 5
                                         << 1 << false;
    }
    void translucentColoursAreBlended()
    {
        QFETCH(Role, role);
        QFETCH(Color, colour);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(bool, ink);
        Setup s;
        QTRY_VERIFY(s.preview()->viewport()->height() > 600);
        Theme t = s.env.library.at(2);
        t.size = 16; // stems wide enough to have pixels wholly inside them
        t.setColor(Role::Background, Color::rgb(250, 240, 215));
        t.setColor(Role::Debugger, Color::rgb(40, 90, 200, 0x90));
        t.setColor(role, colour);
        QVERIFY(s.env.library.setValues(2, t));
        s.env.list()->setFocus(); // no selection drawn over the text
        const Color background = t.color(Role::Background);
        // Text on the debugger line is drawn over it; a highlight over the background.
        const bool onDebugger = ink && start >= CodeSample::debuggerLine && start < CodeSample::debuggerLine + 39;
        const Color under = onDebugger ? ColourScience::blendOver(t.color(Role::Debugger), background) : background;
        const Color expected = ColourScience::blendOver(colour, under);

        const QImage image = s.preview()->viewport()->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        QTextCursor at(s.preview()->document());
        at.setPosition(start);
        const QRect first = s.preview()->cursorRect(at);
        at.setPosition(start + length);
        const QRect last = s.preview()->cursorRect(at);
        QVERIFY(first.top() == last.top());
        QVERIFY(QRect(QPoint(), image.size() / ratio).contains(QRect(first.topLeft(), last.bottomLeft())));
        if (!ink) {
            const QPoint middle((first.left() + last.left()) / 2, first.center().y());
            const QColor seen = image.pixelColor(middle * ratio);
            QCOMPARE(seen, toQColor(expected));
            return;
        }
        // The pixel furthest from what is behind the text is wholly inside a glyph.
        const QRect area = QRect(first.topLeft(), QPoint(last.left(), first.bottom())).adjusted(0, 2, 0, -2);
        QColor furthest;
        int distance = -1;
        for (int y = int(area.top() * ratio); y <= int(area.bottom() * ratio); ++y) {
            for (int x = int(area.left() * ratio); x <= int(area.right() * ratio); ++x) {
                const QColor c = image.pixelColor(x, y);
                const int d = qAbs(c.red() - under.red) + qAbs(c.green() - under.green) + qAbs(c.blue() - under.blue);
                if (d > distance) {
                    distance = d;
                    furthest = c;
                }
            }
        }
        const QColor want = toQColor(expected);
        QVERIFY2(qAbs(furthest.red() - want.red()) <= 1 && qAbs(furthest.green() - want.green()) <= 1
                     && qAbs(furthest.blue() - want.blue()) <= 1,
                 qPrintable(QStringLiteral("%1 painted, %2 expected").arg(furthest.name(), want.name())));
    }

    void defaultThemeIsNotPickedFrom()
    {
        Setup s;
        s.env.clickRow(0);
        const QPoint at = s.pointFor(Role::Keywords, 0);
        // A double-click: a click, then the second press.
        QTest::mouseClick(s.preview()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(s.preview()->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(s.env.swatches()->swatch(Role::Keywords)->isHighlighted());
        QVERIFY(s.env.dialogs.colorPrompts.isEmpty());
        QCOMPARE(s.env.library.at(0), Theme::defaults());
    }

    // Where the pane is larger than the sample, the sample sits in its
    // middle; where it is smaller, at the top left, scrolling.
    void textSitsInTheMiddle_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("room");
        QTest::newRow("large") << QSize(1700, 1000) << true;
        QTest::newRow("small") << QSize(300, 200) << false;
    }

    // A theme whose text is larger than the preview is shown from its start.
    void largeTextStartsAtTheBeginning()
    {
        CodePreview preview;
        Theme large = Theme::defaults();
        large.size = 30;
        preview.showTheme(large);
        preview.resize(300, 200);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QVERIFY(preview.horizontalScrollBar()->maximum() > 0);
        QVERIFY(preview.verticalScrollBar()->maximum() > 0);
        QCOMPARE(preview.horizontalScrollBar()->value(), 0);
        QCOMPARE(preview.verticalScrollBar()->value(), 0);
        QCOMPARE(preview.textCursor().position(), 0);
    }

    void textSitsInTheMiddle()
    {
        QFETCH(QSize, size);
        QFETCH(bool, room);
        CodePreview preview;
        preview.showTheme(Theme::defaults());
        preview.resize(size);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        const qreal margin = preview.document()->documentMargin();
        const QRect first = preview.cursorRect(QTextCursor(preview.document()));
        const int left = first.left();
        const int top = first.top();
        const QSize whole = preview.wholeTextSize();
        const QSize inside = preview.viewport()->size();
        if (room) {
            const int right = inside.width() - int(preview.document()->idealWidth() - margin);
            const int bottom = inside.height() - int(preview.document()->size().height() - margin);
            QVERIFY2(qAbs(left - right) <= 2, qPrintable(QStringLiteral("%1 | %2").arg(left).arg(right)));
            QVERIFY2(qAbs(top - bottom) <= 2, qPrintable(QStringLiteral("%1 | %2").arg(top).arg(bottom)));
            QVERIFY(left > 100 && top > 100);
            QVERIFY(whole.width() < size.width() && whole.height() < size.height());
        } else {
            QVERIFY(left <= margin + 1 && top <= margin + 1);
            QVERIFY(preview.horizontalScrollBar()->maximum() > 0);
        }
        // Back to its natural place once smaller again.
        preview.resize(200, 150);
        QTRY_VERIFY(preview.cursorRect(QTextCursor(preview.document())).left() <= margin + 1);
    }
};

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
