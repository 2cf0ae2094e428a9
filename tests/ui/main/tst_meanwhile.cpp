// Another program may change the library at any moment: while a box is
// open, while a name is typed, between a change and its undo. Commands act on
// the theme they started with, never on whatever took its row, and never
// overwrite what the other program wrote.
#include "windowfixture.h"

#include "format/themeformat.h"

#include "ui/swatches/coloureditor.h"
#include "ui/swatches/colourtrack.h"

#include <QFile>
#include <QLineEdit>
#include <QStatusBar>
#include <QtTest>

namespace {

// Another program removes a theme's file; the window hears of it.
void removedByAnother(WindowFixture &env, const QString &name)
{
    if (!QFile::remove(env.path(name + QStringLiteral(".xojo_theme"))))
        qFatal("cannot remove %s", qPrintable(name));
    env.library.checkFolder();
}

// Another program saves a theme file with other values.
void rewrittenByAnother(WindowFixture &env, const QString &name, const Theme &values)
{
    env.put(name + QStringLiteral(".xojo_theme"), ThemeFormat::write(values));
    env.library.checkFolder();
}

// What the user did: a drag of a colour editor's track begun, not let go.
void startDrag(ColourEditor *editor)
{
    ColourTrack *track = editor->track(ColourEditor::Channel::Lightness);
    const auto send = [track](QEvent::Type type, double value) {
        const QPoint where(track->xOf(value), track->height() / 2);
        QMouseEvent event(type, where, track->mapToGlobal(where),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(track, &event);
    };
    send(QEvent::MouseButtonPress, 0.2);
    send(QEvent::MouseMove, 0.3);
}

bool makeReadOnly(WindowFixture &env, const QString &name)
{
    return QFile::setPermissions(env.path(name + QStringLiteral(".xojo_theme")),
                                 QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
}

} // namespace

class TestMeanwhile : public QObject
{
    Q_OBJECT
private slots:
    // Undoing New, Duplicate or Import, or redoing Delete, of a theme another
    // program has removed (or renamed: a new theme to the library) says so,
    // and the history goes on working.
    void undoOfAThemeThatHasGone_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("New") << "new";
        QTest::newRow("Duplicate") << "duplicate";
        QTest::newRow("Import") << "import";
        QTest::newRow("redo of Delete") << "delete";
    }
    void undoOfAThemeThatHasGone()
    {
        QFETCH(QString, command);
        WindowFixture env;
        env.clickRow(1);
        // Something to undo once the step has gone.
        env.dialogs.colorAnswers.enqueue(Color::rgb(200, 0, 0));
        env.swatches()->pickColor(Role::Keywords);
        QString name;
        if (command == QLatin1String("new") || command == QLatin1String("duplicate")) {
            env.action(command == QLatin1String("new") ? "newTheme" : "duplicateTheme")->trigger();
            env.list()->commitName();
            name = env.library.names().last();
        } else if (command == QLatin1String("import")) {
            env.dialogs.openAnswers.enqueue({env.outsideFile(QStringLiteral("Harbour.xojo_theme"), themeBytes())});
            env.action("importTheme")->trigger();
            env.list()->commitName();
            name = QStringLiteral("Harbour");
        } else {
            env.clickRow(3);
            env.dialogs.confirmAnswers.enqueue(true);
            env.action("deleteTheme")->trigger();
            env.action("undo")->trigger();
            name = QStringLiteral("Gamma");
        }
        const int count = env.library.count();
        removedByAnother(env, name);
        QCOMPARE(env.library.count(), count - 1);

        command == QLatin1String("delete") ? env.action("redo")->trigger() : env.action("undo")->trigger();
        QCOMPARE(env.dialogs.messages, QStringList{QStringLiteral("\"%1\" is no longer in the library.").arg(name)});
        QCOMPARE(env.library.count(), count - 1);
        // The history moved past that step and still works.
        if (command != QLatin1String("delete")) {
            QCOMPARE(env.editor.undoText(), QStringLiteral("Keywords Colour"));
            env.action("undo")->trigger();
            QCOMPARE(env.library.at(1).color(Role::Keywords), Color::rgb(1, 2, 3));
        }
        QCOMPARE(env.dialogs.messages.size(), 1);
    }

    // Delete asks first; while its box is open another program removes a
    // theme above. The theme confirmed is the one deleted.
    void deleteConfirmedActsOnTheThemeAsked()
    {
        WindowFixture env;
        env.clickRow(3);
        env.dialogs.whileAsking = [&env] { removedByAnother(env, QStringLiteral("Alpha")); };
        env.dialogs.confirmAnswers.enqueue(true);
        env.action("deleteTheme")->trigger();
        QCOMPARE(env.dialogs.confirmations.first().message, QStringLiteral("Are you sure you want to delete Gamma?"));
        QCOMPARE(env.library.names(), (QStringList{"Xojo Default", "Beta"}));
        QVERIFY(env.has(QStringLiteral("Beta.xojo_theme")));
        QVERIFY(!env.has(QStringLiteral("Gamma.xojo_theme")));
        QCOMPARE(env.statusBar()->currentMessage(), QStringLiteral("Deleted Gamma"));
    }

    // The theme itself went while the box was open: nothing is deleted, and
    // the user is told.
    void deleteOfAThemeThatWentMeanwhile()
    {
        WindowFixture env;
        env.clickRow(2);
        env.dialogs.whileAsking = [&env] { removedByAnother(env, QStringLiteral("Beta")); };
        env.dialogs.confirmAnswers.enqueue(true);
        env.action("deleteTheme")->trigger();
        QCOMPARE(env.library.names(), (QStringList{"Xojo Default", "Alpha", "Gamma"}));
        QVERIFY(env.has(QStringLiteral("Alpha.xojo_theme")) && env.has(QStringLiteral("Gamma.xojo_theme")));
        QCOMPARE(env.dialogs.messages,
                 QStringList{QStringLiteral("\"Beta\" is no longer in the library, so nothing was done.")});
        QVERIFY(!env.editor.canUndo());
    }

    // Export writes the theme it was asked for, whatever moved meanwhile.
    void exportWritesTheThemeAsked()
    {
        WindowFixture env;
        env.clickRow(3);
        const Theme gamma = env.library.at(3);
        const QString target = env.root.filePath(QStringLiteral("outside/out.xojo_theme"));
        env.dialogs.whileAsking = [&env] { removedByAnother(env, QStringLiteral("Alpha")); };
        env.dialogs.saveAnswers.enqueue(target);
        env.action("exportTheme")->trigger();
        QCOMPARE(env.read(target), ThemeFormat::write(gamma));
    }

    // Undo changes only what its step changed, on top of what the file now
    // holds: another program's change to other values stays.
    void undoKeepsOthersChangesToOtherValues()
    {
        WindowFixture env;
        env.clickRow(2);
        env.dialogs.colorAnswers.enqueue(Color::rgb(200, 0, 0));
        env.swatches()->pickColor(Role::Comments);
        Theme theirs = env.library.at(2);
        theirs.setColor(Role::Keywords, Color::rgb(0, 0, 90));
        theirs.font = QStringLiteral("Theirs");
        rewrittenByAnother(env, QStringLiteral("Beta"), theirs);
        QCOMPARE(env.library.at(2).color(Role::Keywords), Color::rgb(0, 0, 90));

        env.action("undo")->trigger();
        QVERIFY(env.dialogs.messages.isEmpty());
        const Theme now = ThemeFormat::parse(env.read(QStringLiteral("Beta.xojo_theme")), Theme::defaults()).theme;
        QCOMPARE(now.color(Role::Comments), Color::rgb(2, 4, 6));
        QCOMPARE(now.color(Role::Keywords), Color::rgb(0, 0, 90));
        QCOMPARE(now.font, QStringLiteral("Theirs"));
        // And back.
        env.action("redo")->trigger();
        QCOMPARE(env.library.at(2).color(Role::Comments), Color::rgb(200, 0, 0));
        QCOMPARE(env.library.at(2).color(Role::Keywords), Color::rgb(0, 0, 90));
    }

    // If the other program changed that very value, undo refuses and the
    // history stays as it was.
    void undoRefusesOverOthersChangeToTheSameValue()
    {
        WindowFixture env;
        env.clickRow(2);
        env.dialogs.colorAnswers.enqueue(Color::rgb(200, 0, 0));
        env.swatches()->pickColor(Role::Comments);
        Theme theirs = env.library.at(2);
        theirs.setColor(Role::Comments, Color::rgb(0, 90, 0));
        rewrittenByAnother(env, QStringLiteral("Beta"), theirs);
        const QByteArray bytes = env.read(QStringLiteral("Beta.xojo_theme"));

        env.action("undo")->trigger();
        QCOMPARE(env.dialogs.messages.size(), 1);
        QVERIFY2(env.dialogs.messages.first().contains(QLatin1String("changed by another program")),
                 qPrintable(env.dialogs.messages.first()));
        QCOMPARE(env.read(QStringLiteral("Beta.xojo_theme")), bytes);
        QCOMPARE(env.library.at(2).color(Role::Comments), Color::rgb(0, 90, 0));
        QVERIFY(env.editor.canUndo());
        QCOMPARE(env.editor.undoText(), QStringLiteral("Comments Colour"));
        QVERIFY(!env.editor.canRedo());
    }

    // A name being typed goes to the theme whose name it is, though rows
    // above came and went meanwhile.
    void renameWhileRowsMove()
    {
        WindowFixture env;
        const Theme gamma = env.library.at(3);
        QLineEdit *field = env.typeName(3, QStringLiteral("Night"));
        QVERIFY(field);
        removedByAnother(env, QStringLiteral("Alpha"));
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_VERIFY(!env.nameEditor());
        QCOMPARE(env.library.names(), (QStringList{"Xojo Default", "Beta", "Night"}));
        QCOMPARE(env.rowTexts(), env.library.names());
        QVERIFY(!env.has(QStringLiteral("Gamma.xojo_theme")));
        QCOMPARE(env.read(QStringLiteral("Night.xojo_theme")), ThemeFormat::write(gamma));
        QCOMPARE(env.library.at(1).name, QStringLiteral("Beta"));
        QVERIFY(env.has(QStringLiteral("Beta.xojo_theme")));
    }

    // The same file handed over again selects its theme.
    void sameFileHandedOverTwiceIsOneTheme()
    {
        WindowFixture env;
        const QString file = env.outsideFile(QStringLiteral("Opened.xojo_theme"), themeBytes());
        env.w().openFiles({file});
        env.clickRow(1);
        env.w().openFiles({file});
        env.w().openFiles({file, file});
        QCOMPARE(env.library.names(), (QStringList{"Xojo Default", "Alpha", "Beta", "Gamma", "Opened"}));
        QCOMPARE(env.selectedRow(), 4);
    }

    // A theme file made read-only is left as it is; a copy is offered.
    void readOnlyFileOffersDuplicate()
    {
        WindowFixture env;
        env.clickRow(2);
        const QString path = env.path(QStringLiteral("Beta.xojo_theme"));
        const QByteArray bytes = env.read(QStringLiteral("Beta.xojo_theme"));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        env.dialogs.confirmAnswers.enqueue(true);
        env.dialogs.colorAnswers.enqueue(Color::rgb(200, 0, 0));
        env.swatches()->pickColor(Role::Comments);
        QCOMPARE(env.read(QStringLiteral("Beta.xojo_theme")), bytes);
        QCOMPARE(env.dialogs.confirmations.size(), 1);
        QVERIFY2(env.dialogs.confirmations.first().message.contains(QLatin1String("read-only")),
                 qPrintable(env.dialogs.confirmations.first().message));
        QCOMPARE(env.dialogs.confirmations.first().actionCaption, QStringLiteral("Duplicate"));
        // The copy is selected, its name to be typed, and can be changed.
        QCOMPARE(env.library.names().last(), QStringLiteral("New Theme"));
        QCOMPARE(env.selectedRow(), 4);
        QVERIFY(env.nameEditor());
    }

    // A sync tool deletes the file of the theme whose colour is being dragged,
    // and then another's. The drag is dropped quietly with a note; no box
    // opens from inside the library's look at its folder (its event loop
    // would look again, under the first look's feet).
    void dragOnAThemeThatGoes()
    {
        WindowFixture env;
        env.clickRow(3);
        auto *editor = env.find<ColourEditor>("colourEditor");
        startDrag(editor);
        QVERIFY(editor->inGesture());
        const QByteArray alpha = env.read(QStringLiteral("Alpha.xojo_theme"));
        QVERIFY(QFile::remove(env.path(QStringLiteral("Gamma.xojo_theme"))));
        QVERIFY(QFile::remove(env.path(QStringLiteral("Beta.xojo_theme"))));
        env.dialogs.whileTelling = [&env] { env.library.checkFolder(); };
        env.library.checkFolder();
        QCOMPARE(env.dialogs.messages, QStringList());
        QCOMPARE(env.library.names(), (QStringList{"Xojo Default", "Alpha"}));
        QCOMPARE(env.rowTexts(), env.library.names());
        QVERIFY(!editor->inGesture());
        QVERIFY(!env.editor.canUndo());
        QVERIFY2(env.statusBar()->currentMessage().contains(QLatin1String("Gamma")),
                 qPrintable(env.statusBar()->currentMessage()));
        QCOMPARE(env.read(QStringLiteral("Alpha.xojo_theme")), alpha);
        // The rest of the drag goes nowhere, neither to the theme shown now.
        const QByteArray shownNow = env.read(env.shownTheme().name + QStringLiteral(".xojo_theme"));
        ColourTrack *track = editor->track(ColourEditor::Channel::Lightness);
        QMouseEvent move(QEvent::MouseMove, QPoint(track->xOf(0.9), track->height() / 2), QPointF(), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(track, &move);
        QVERIFY(!editor->inGesture());
        QTest::mouseRelease(track, Qt::LeftButton, {}, QPoint(track->xOf(0.9), track->height() / 2));
        QCOMPARE(env.read(env.shownTheme().name + QStringLiteral(".xojo_theme")), shownNow);
        QVERIFY(!env.editor.canUndo());
        QCOMPARE(env.dialogs.messages, QStringList());
        QCOMPARE(env.read(QStringLiteral("Alpha.xojo_theme")), alpha);
    }

    // Undo refused on a read-only file offers a copy of the theme whose step
    // it was, not of the theme selected now.
    void refusedUndoOffersACopyOfItsOwnTheme()
    {
        WindowFixture env;
        env.clickRow(1);
        env.dialogs.colorAnswers.enqueue(Color::rgb(200, 0, 0));
        env.swatches()->pickColor(Role::Keywords);
        const Theme alpha = env.library.at(1);
        env.clickRow(2);
        QVERIFY(makeReadOnly(env, QStringLiteral("Alpha")));
        env.dialogs.confirmAnswers.enqueue(true);
        env.action("undo")->trigger();
        QCOMPARE(env.dialogs.confirmations.size(), 1);
        QVERIFY2(env.dialogs.confirmations.first().message.contains(QLatin1String("Alpha")),
                 qPrintable(env.dialogs.confirmations.first().message));
        QCOMPARE(env.library.names().last(), QStringLiteral("New Theme"));
        QCOMPARE(env.library.at(4).colors, alpha.colors);
        QCOMPARE(env.selectedRow(), 4);
        QCOMPARE(env.editor.undoText(), QStringLiteral("Duplicate Alpha"));
    }

    // A colour typed into a read-only theme opens one box. Its Duplicate acts
    // on that theme, and says so if it went while the box was open.
    void readOnlyBoxOfATypedColour_data()
    {
        QTest::addColumn<QString>("field"); // where the colour is typed
        QTest::addColumn<bool>("goes");     // the theme's file is removed while the box is open
        QTest::newRow("swatch value, theme stays") << "swatch" << false;
        QTest::newRow("swatch value, theme goes") << "swatch" << true;
        QTest::newRow("colour editor value, theme stays") << "editor" << false;
        QTest::newRow("colour editor value, theme goes") << "editor" << true;
    }
    void readOnlyBoxOfATypedColour()
    {
        QFETCH(QString, field);
        QFETCH(bool, goes);
        WindowFixture env;
        env.clickRow(2);
        const Theme beta = env.library.at(2);
        QVERIFY(makeReadOnly(env, QStringLiteral("Beta")));
        QLineEdit *value = field == QLatin1String("swatch") ? env.swatches()->valueField(Role::Comments)
                                                            : env.find<ColourEditor>("colourEditor")->valueField();
        env.swatches()->highlightRole(Role::Comments);
        value->setFocus();
        value->selectAll();
        QTest::keyClicks(value, QStringLiteral("#C80000"));
        // The box takes the focus from the field, as a real one does.
        env.dialogs.whileAsking = [&env, goes] {
            env.list()->setFocus();
            if (goes)
                removedByAnother(env, QStringLiteral("Beta"));
        };
        env.dialogs.confirmAnswers.enqueue(true);
        env.dialogs.confirmAnswers.enqueue(true);
        QTest::keyClick(value, Qt::Key_Return);
        QCOMPARE(env.dialogs.confirmations.size(), 1);
        if (goes) {
            QCOMPARE(env.dialogs.messages,
                     QStringList{QStringLiteral("\"Beta\" is no longer in the library, so nothing was done.")});
            QCOMPARE(env.library.names(), (QStringList{"Xojo Default", "Alpha", "Gamma"}));
            QVERIFY(!env.editor.canUndo());
        } else {
            QCOMPARE(env.dialogs.messages, QStringList());
            QCOMPARE(env.library.names().last(), QStringLiteral("New Theme"));
            QCOMPARE(env.library.at(4).colors, beta.colors);
            QCOMPARE(env.editor.undoText(), QStringLiteral("Duplicate Beta"));
        }
    }
};

QTEST_MAIN(TestMeanwhile)
#include "tst_meanwhile.moc"
