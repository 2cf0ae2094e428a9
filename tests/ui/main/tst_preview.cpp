#include "windowfixture.h"

#include "ui/main/codesample.h"
#include "ui/swatches/swatch.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTest>
#include <QToolTip>

Q_DECLARE_METATYPE(Role)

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

    // A point of the viewport inside the character at a text position.
    QPoint pointAt(int position)
    {
        QTextCursor at(preview()->document());
        at.setPosition(position);
        const QRect left = preview()->cursorRect(at);
        at.setPosition(position + 1);
        const QRect right = preview()->cursorRect(at);
        const int x = right.top() == left.top() ? (left.left() + right.left()) / 2 : left.left() + 2;
        return QPoint(x, left.center().y());
    }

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
            const QPoint start = pointAt(blank.position());
            return QPoint(preview()->viewport()->width() - 20, start.y());
        }
        return pointAt(CodePreview::positionOf(role) + offset);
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
};

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
