/*
 * Drives the main window's comparison of the shown theme with another one through WindowFixture,
 * as a user would. It exercises the Compare With chooser, the pane with a second code preview,
 * heading and summary, and the marks on the swatches of roles whose colours differ. The assertions
 * rely on the fixture's library holding Xojo Default, Alpha, Beta and Gamma in rows 0 to 3.
 * Further tests cover a compared theme that changes, is renamed or is removed, as well as
 * comparing with a file outside the library, stopping, and colour-vision simulation reaching the
 * second preview.
 */
#include "windowfixture.h"

#include "format/hexcolor.h"
#include "ui/common/qtcolor.h"
#include "ui/main/comparepane.h"
#include "ui/swatches/swatch.h"
#include "ui/themetools/comparechooser.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

namespace {

QColor colourAt(QTextEdit *text, Role role)
{
    QTextCursor cursor(text->document());
    // QTextCursor::charFormat gives the format of the character before the cursor, so one past the
    // role's position reads the role's first character.
    cursor.setPosition(CodePreview::positionOf(role) + 1);
    return cursor.charFormat().foreground().color();
}

ComparePane *pane(WindowFixture &env)
{
    return env.find<ComparePane>("comparePane");
}

// The pane is built on first use.
bool paneShown(WindowFixture &env)
{
    // Looked up directly, so a pane not yet built reads as hidden.
    const auto *shown = env.window->findChild<ComparePane *>(QStringLiteral("comparePane"));
    return shown && shown->isVisible();
}

CodePreview *otherPreview(WindowFixture &env)
{
    return env.find<CodePreview>("comparePreview");
}

CompareChooser *openChooser(WindowFixture &env)
{
    // Triggering returns while the dialog is open, so the open chooser is found as the visible
    // one; the result is null if none is visible.
    env.action("compareWith")->trigger();
    for (CompareChooser *chooser : env.window->findChildren<CompareChooser *>()) {
        if (chooser->isVisible())
            return chooser;
    }
    return nullptr;
}

void press(QWidget *dialog, const char *button)
{
    QTest::mouseClick(dialog->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
    // Runs the pending deleteLater calls, so a dialog closed by the click is gone before the test
    // goes on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Compares the shown theme with the library theme at `row`, as a user does.
bool compareWithRow(WindowFixture &env, int row)
{
    CompareChooser *chooser = openChooser(env);
    if (!chooser)
        return false;
    // Chooses by the theme's id, not by its place in the chooser's list.
    chooser->choose(env.library.idAt(row));
    press(chooser, "compareButton");
    return paneShown(env);
}

// The roles whose swatch carries a mark.
QList<Role> markedRoles(WindowFixture &env)
{
    QList<Role> marked;
    // Follows roleTable's order, which is the order the tests' expected lists are written in.
    for (const RoleInfo &info : roleTable) {
        if (env.swatches()->swatch(info.role)->mark())
            marked << info.role;
    }
    return marked;
}

// Each mark in the other theme's colour, and its value in the swatch's
// tooltip under its name.
bool marksShow(WindowFixture &env, const Theme &other, const QString &otherName)
{
    // Unmarked swatches are not checked, and with no marks at all this returns true.
    for (const Role role : markedRoles(env)) {
        const Swatch *swatch = env.swatches()->swatch(role);
        if (*swatch->mark() != other.color(role)
            || !swatch->toolTip().contains(
                QStringLiteral("%1: %2").arg(otherName, UserColor::toText(other.color(role)))))
            return false;
    }
    return true;
}

// Beta as Alpha with other keywords and strings.
void makeBetaLikeAlpha(WindowFixture &env)
{
    // Copies Alpha's values from row 1 and changes two colours before storing them in row 2, so
    // Alpha and Beta differ in exactly Keywords and Strings.
    Theme beta = env.library.at(1);
    beta.setColor(Role::Keywords, Color::rgb(200, 10, 10));
    beta.setColor(Role::Strings, Color::rgb(10, 200, 10));
    QVERIFY(env.library.setValues(2, beta));
}

} // namespace

class TestCompare : public QObject
{
    Q_OBJECT
private slots:
    void chooserOffersTheOtherThemes()
    {
        WindowFixture env;
        env.clickRow(1);
        CompareChooser *chooser = openChooser(env);
        QVERIFY(chooser);
        // Being modal, the chooser keeps the main window from being used while it is open.
        QVERIFY(chooser->isModal());
        const auto *list = chooser->findChild<QListView *>(QStringLiteral("compareThemes"));
        QStringList names;
        for (int i = 0; i < list->model()->rowCount(); ++i)
            names << list->model()->index(i, 0).data().toString();
        // Alpha, the theme shown, is left out of the list.
        QCOMPARE(names, (QStringList{QStringLiteral("Xojo Default"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));
        press(chooser, "cancelButton");
        QVERIFY(!paneShown(env));
        QVERIFY(!env.action("stopComparing")->isEnabled());
    }

    // Another program may remove the chosen theme while the dialog is open:
    // the list follows, and what is chosen is always a theme that is there.
    void chooserFollowsTheLibrary()
    {
        WindowFixture env;
        env.clickRow(1);
        CompareChooser *chooser = openChooser(env);
        QVERIFY(chooser);
        const auto *list = chooser->findChild<QListView *>(QStringLiteral("compareThemes"));
        const quint64 betaId = env.library.idAt(2);
        chooser->choose(betaId);
        QCOMPARE(chooser->chosenId(), betaId);
        // Removing Beta while the chooser is open shrinks its list from three to two and moves the
        // choice to a theme still present.
        QVERIFY(env.library.remove(2));
        QCOMPARE(list->model()->rowCount(), 2);
        QVERIFY(chooser->chosenId() != betaId);
        const quint64 chosen = chooser->chosenId();
        QVERIFY(env.library.indexOfId(chosen) >= 0);
        press(chooser, "compareButton");
        QVERIFY(paneShown(env));
        QCOMPARE(pane(env)->comparedId(), chosen);
    }

    void comparesWithAThemeOfTheList()
    {
        WindowFixture env;
        makeBetaLikeAlpha(env);
        env.clickRow(1);
        // Taken before comparing, to show below that comparing writes no file.
        const auto files = env.snapshot();
        QVERIFY(compareWithRow(env, 2));

        const Theme beta = env.library.at(2);
        QCOMPARE(env.find<QLabel>("compareHeading")->text(), QStringLiteral("Compared with Beta"));
        // Two differing roles give "differ in 2 colours", with the shown theme named first.
        QCOMPARE(env.find<QLabel>("compareSummary")->text(), QStringLiteral("Alpha and Beta differ in 2 colours."));
        QCOMPARE(colourAt(otherPreview(env), Role::Keywords), toQColor(beta.color(Role::Keywords)));
        QCOMPARE(colourAt(env.preview(), Role::Keywords), toQColor(env.library.at(1).color(Role::Keywords)));
        QCOMPARE(markedRoles(env), (QList<Role>{Role::Keywords, Role::Strings}));
        QVERIFY(marksShow(env, beta, QStringLiteral("Beta")));
        // Beside the preview, which keeps room of its own.
        QVERIFY(pane(env)->width() > 100);
        QVERIFY(env.find<QWidget>("previewPane")->width() > 100);
        QVERIFY(env.action("stopComparing")->isEnabled());
        QCOMPARE(env.snapshot(), files);
        // Comparing is not an edit, so it leaves nothing to undo.
        QVERIFY(!env.editor.canUndo());
    }

    void selectingAnotherThemeKeepsTheComparison()
    {
        WindowFixture env;
        makeBetaLikeAlpha(env);
        env.clickRow(1);
        QVERIFY(compareWithRow(env, 2));
        const Theme beta = env.library.at(2);

        env.clickRow(3); // Gamma: every colour differs
        QVERIFY(paneShown(env));
        // The heading keeps Beta: selecting another theme changes only the shown side.
        QCOMPARE(env.find<QLabel>("compareHeading")->text(), QStringLiteral("Compared with Beta"));
        QCOMPARE(env.find<QLabel>("compareSummary")->text(), QStringLiteral("Gamma and Beta differ in 14 colours."));
        QCOMPARE(markedRoles(env).size(), roleCount);
        QVERIFY(marksShow(env, beta, QStringLiteral("Beta")));

        // An edit of the shown theme is marked at once.
        env.clickRow(1);
        // Queued before pickColor so the fake picker answers with Beta's Keywords colour, which
        // removes one of the two differences and gives the singular "colour".
        env.dialogs.colorAnswers.enqueue(beta.color(Role::Keywords));
        env.swatches()->pickColor(Role::Keywords);
        QCOMPARE(markedRoles(env), QList<Role>{Role::Strings});
        QVERIFY(marksShow(env, beta, QStringLiteral("Beta")));
        QCOMPARE(env.find<QLabel>("compareSummary")->text(), QStringLiteral("Alpha and Beta differ in 1 colour."));
    }

    void followsTheOtherThemeAndEndsWhenItGoes()
    {
        WindowFixture env;
        makeBetaLikeAlpha(env);
        env.clickRow(1);
        QVERIFY(compareWithRow(env, 2));
        const quint64 betaId = env.library.idAt(2);

        // Changed elsewhere (by undo, another program), it shows as it is now.
        QVERIFY(setColor(env.library, 2, Role::Comments, Color::rgb(9, 9, 9)));
        // The second preview shows the new Comments colour, and a third mark appears.
        QCOMPARE(colourAt(otherPreview(env), Role::Comments), QColor(9, 9, 9));
        QCOMPARE(markedRoles(env), (QList<Role>{Role::Keywords, Role::Strings, Role::Comments}));
        QVERIFY(marksShow(env, env.library.at(2), QStringLiteral("Beta")));
        // A rename shows in the heading while the compared id stays the same, so the pane follows
        // the theme by id.
        QVERIFY(env.rename(2, QStringLiteral("Bravo")));
        QCOMPARE(env.find<QLabel>("compareHeading")->text(), QStringLiteral("Compared with Bravo"));
        QCOMPARE(pane(env)->comparedId(), betaId);

        env.clickRow(1);
        // Removal ends the comparison, and the status message names the theme by its latest name.
        QVERIFY(env.library.remove(env.library.indexOfId(betaId)));
        QVERIFY(!paneShown(env));
        QVERIFY(!pane(env)->isComparing());
        QCOMPARE(env.statusBar()->currentMessage(),
                 QStringLiteral("Bravo is no longer in the library, so the comparison ended."));
        QCOMPARE(markedRoles(env), QList<Role>());
        QVERIFY(!env.action("stopComparing")->isEnabled());
    }

    void comparesWithAFile_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("heading"); // empty: cannot be read
        QTest::addColumn<Role>("role");       // the colour #AABBCC the file gives
        // Every colour is 1,2,3 except Keywords, whose #AABBCC this row checks.
        Theme night = LibraryFixture::theme(QStringLiteral("Night"), Color::rgb(1, 2, 3));
        night.setColor(Role::Keywords, Color::rgb(0xAA, 0xBB, 0xCC));
        QTest::newRow("theme file") << "Night.xojo_theme" << themeBytes(night)
                                    << "Compared with Night (Night.xojo_theme)" << Role::Keywords;
        // Only editor.foreground carries #AABBCC, so the Source role is the one checked.
        QTest::newRow("VS Code theme") << "owl.json"
                                       << QByteArray("{\"name\": \"Owl\", \"colors\": {\"editor.background\": "
                                                     "\"#010203\", \"editor.foreground\": \"#AABBCC\"}}")
                                       << "Compared with Owl (owl.json)" << Role::Source;
        // Unreadable bytes give one message and no pane.
        QTest::newRow("not a theme") << "Broken.xojo_theme" << QByteArray("not a theme") << "" << Role::Source;
    }
    void comparesWithAFile()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, heading);
        QFETCH(Role, role);
        WindowFixture env;
        env.clickRow(1);
        const QString path = env.outsideFile(fileName, bytes);
        const auto files = env.snapshot();
        const int count = env.library.count();

        CompareChooser *chooser = openChooser(env);
        QVERIFY(chooser);
        // Queued before pressing, so the fake open dialog answers with the file's path.
        env.dialogs.openAnswers.enqueue({path});
        press(chooser, "compareFileButton");

        // Read, never added to the library.
        QCOMPARE(env.library.count(), count);
        QCOMPARE(env.snapshot(), files);
        QCOMPARE(paneShown(env), !heading.isEmpty());
        if (heading.isEmpty()) {
            // The failure is told once through a message box, and no comparison starts.
            QCOMPARE(env.dialogs.messages.size(), 1);
            QVERIFY(!env.action("stopComparing")->isEnabled());
            return;
        }
        QVERIFY(env.dialogs.messages.isEmpty());
        QCOMPARE(env.find<QLabel>("compareHeading")->text(), heading);
        // A file is not in the library, so the compared id is 0.
        QCOMPARE(pane(env)->comparedId(), quint64(0));
        // The file's own colour (a VS Code file's others are guessed from it).
        QCOMPARE(colourAt(otherPreview(env), role), QColor(0xAA, 0xBB, 0xCC));
        // The mark on the swatch carries the file's colour too.
        QVERIFY(env.swatches()->swatch(role)->mark());
        QCOMPARE(*env.swatches()->swatch(role)->mark(), Color::rgb(0xAA, 0xBB, 0xCC));
    }

    void stopComparing_data()
    {
        QTest::addColumn<bool>("closeButton");
        QTest::newRow("close button") << true;
        QTest::newRow("View menu") << false;
    }
    void stopComparing()
    {
        QFETCH(bool, closeButton);
        WindowFixture env;
        env.clickRow(1);
        QVERIFY(compareWithRow(env, 2));
        QVERIFY(!markedRoles(env).isEmpty());
        // Both ways of stopping must clear the pane, every mark and Beta's name from the tooltips.
        if (closeButton)
            QTest::mouseClick(env.find<QToolButton>("compareClose"), Qt::LeftButton);
        else
            env.action("stopComparing")->trigger();
        QVERIFY(!paneShown(env));
        for (const RoleInfo &info : roleTable) {
            QVERIFY(!env.swatches()->swatch(info.role)->mark());
            QVERIFY(!env.swatches()->swatch(info.role)->toolTip().contains(QStringLiteral("Beta")));
        }
        QVERIFY(!env.action("stopComparing")->isEnabled());
        // And it can start again.
        QVERIFY(compareWithRow(env, 3));
        QCOMPARE(env.find<QLabel>("compareHeading")->text(), QStringLiteral("Compared with Gamma"));
    }

    // The pane is built on first use: a simulation chosen before it exists
    // reaches it too.
    void simulationReachesTheComparison_data()
    {
        QTest::addColumn<bool>("simulateFirst");
        QTest::newRow("simulation chosen while comparing") << false;
        QTest::newRow("simulation chosen before comparing") << true;
    }
    void simulationReachesTheComparison()
    {
        QFETCH(bool, simulateFirst);
        WindowFixture env;
        env.clickRow(1);
        if (simulateFirst)
            env.w().simulate(ColourScience::Vision::Achromatopsia);
        QVERIFY(compareWithRow(env, 0));
        if (!simulateFirst)
            env.w().simulate(ColourScience::Vision::Achromatopsia);
        // Row 0 is Xojo Default; its Keywords colour, passed through the same simulation, must be
        // what the second preview shows.
        const Color keywords = env.library.at(0).color(Role::Keywords);
        QCOMPARE(colourAt(otherPreview(env), Role::Keywords),
                 toQColor(ColourScience::simulate(keywords, ColourScience::Vision::Achromatopsia)));
        // The value in the tooltip stays the real one.
        QVERIFY(env.swatches()->swatch(Role::Keywords)->toolTip().contains(UserColor::toText(keywords)));
    }
};

QTEST_MAIN(TestCompare)
#include "tst_compare.moc"
