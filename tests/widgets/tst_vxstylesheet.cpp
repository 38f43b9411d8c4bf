/*
 * Tests how a style sheet template turns into the sheets that widgets get: named colours are
 * filled in, named sections are split off, and the result is applied to widgets or polished over
 * several event loop turns. The cases work at three levels: short templates with known output, the
 * shipped sheet itself, and a text scan of the program's sources for sheet names and written-out
 * colours. The last loaded sheet is state shared by the whole process, so a case that loads a
 * temporary sheet loads the shipped one again before it ends. Qt Test runs the slots in the order
 * they are declared, and the first one depends on that.
 */
#include "support/appstylesheet.h"
#include "widgets/vxstylesheet.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class TestVxStyleSheet : public QObject
{
    Q_OBJECT
private slots:
    // Has to stay the first slot: it checks the names available before any sheet was loaded, and
    // later cases leave the shipped sheet loaded.
    void widgetSheetsTakeTheLoadedSheetsNames();
    void expandsNamedColours_data();
    void expandsNamedColours();
    void reportsUnknownAndTwiceDefinedNames();
    void namedSheetsStayOutOfTheApplicationSheet();
    void shippedSheetNamesEachRecurringColourOnce();
    void shippedSheetColoursWidgets();
    void everySheetTheCodeAsksForIsShipped();
    void codeWritesNoColourIntoASheet();
    void polishesInSlicesChildrenFirst();
};

namespace {

// Notes each widget's polish, in order.
class CPolishLog : public QObject
{
public:
    // Holds one entry per polish event rather than per widget, so a widget polished twice makes
    // the list too long.
    QList<QWidget *> polished;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The cast relies on the filter being installed on widgets only.
        if (event->type() == QEvent::Polish)
            polished.append(static_cast<QWidget *>(watched));
        // False lets the event travel on to the widget, which still needs its polish.
        return false;
    }
};

// The program's sources (code/src, *.cpp and *.h) by path; a null text for a file that could not be read.
QHash<QString, QString> programSources()
{
    // Located from the style sheet's own folder: a sheet at /p/res/style.qss leads to
    // /p/res/../code/src.
    const QDir sources(QFileInfo(sourceStyleSheetPath()).dir().filePath(QStringLiteral("../code/src")));
    QHash<QString, QString> texts;
    QDirIterator it(sources.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // Callers check for the null text, so an unreadable file fails the scan instead of
        // counting as a file without matches.
        texts.insert(file.fileName(), file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString());
    }
    return texts;
}

} // namespace

void TestVxStyleSheet::expandsNamedColours_data()
{
    QTest::addColumn<QString>("sheetTemplate");
    QTest::addColumn<QString>("expected");
    // The definition disappears together with its line break, which leaves the rule on the first
    // line.
    QTest::newRow("one use") << "@define brand #438DE0\nQLabel{color:@brand@;}"
                             << "QLabel{color:#438DE0;}";
    // A definition may end with a semicolon or without one; the semicolon is not part of the
    // colour.
    QTest::newRow("several uses and names")
        << "@define a #111111\n@define b #222222;\nX{color:@a@;border:1px solid @b@;}Y{color:@a@}"
        << "X{color:#111111;border:1px solid #222222;}Y{color:#111111}";
    // Replacing the bare text @line first would turn @lineDark@ into #DBDFE3Dark@, so the closing
    // at sign has to take part in the match.
    QTest::newRow("name that starts another")
        << "@define line #DBDFE3\n@define lineDark #B0B8C2\nX{a:@lineDark@;b:@line@}"
        << "X{a:#B0B8C2;b:#DBDFE3}";
    // Definitions are gathered before any name is filled in, so a use may come first. The CRLF of
    // the definition line goes with it, while the one after the first rule stays.
    QTest::newRow("definition after use, indented, CRLF") << "X{color:@t@;}\r\n  @define t #333333\r\nY{}"
                                                          << "X{color:#333333;}\r\nY{}";
    QTest::newRow("no names") << "QLabel{color:#333333;}"
                              << "QLabel{color:#333333;}";
    // A lone at sign opens no name: the text must stay as it is and must not be reported as an
    // unknown name either.
    QTest::newRow("at sign in a url stays") << "X{image:url(:/images/a@2x.png);}"
                                            << "X{image:url(:/images/a@2x.png);}";
}

void TestVxStyleSheet::expandsNamedColours()
{
    QFETCH(QString, sheetTemplate);
    QFETCH(QString, expected);
    QStringList problems;
    QCOMPARE(expandStyleSheetTemplate(sheetTemplate, &problems), expected);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestVxStyleSheet::reportsUnknownAndTwiceDefinedNames()
{
    QStringList problems;
    const QString sheet = expandStyleSheetTemplate(
        QStringLiteral("@define a #111111\n@define a #222222\nX{color:@a@;background:@missing@;}"), &problems);
    // The first definition holds; the unknown name is left as written, so Qt drops only that rule.
    QCOMPARE(sheet, QStringLiteral("X{color:#111111;background:@missing@;}"));
    // The order counts too: the second definition of a is reported before the unknown name.
    QCOMPARE(problems.size(), 2);
    QVERIFY(problems.at(0).contains(QLatin1String("@a@")));
    QVERIFY(problems.at(1).contains(QLatin1String("@missing@")));
}

void TestVxStyleSheet::namedSheetsStayOutOfTheApplicationSheet()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("style.qss")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The sections use a name defined outside them, and the QFrame rule after the first @end
    // belongs to the application sheet again.
    file.write("@define ink #111111\nQLabel{color:@ink@;}\n@sheet form\nQLabel{color:@ink@;border:none;}\n"
               "QPushButton{color:@ink@;}\n@end\nQFrame{color:@ink@;}\n@sheet other\nX{}\n@end\n");
    file.close();
    QCOMPARE(readApplicationStyleSheet(file.fileName()),
             QStringLiteral("QLabel{color:#111111;}\nQFrame{color:#111111;}\n"));
    // The marker lines and the line break before @end are dropped, so a named sheet ends at its
    // last brace.
    QCOMPARE(namedStyleSheet(QStringLiteral("form")),
             QStringLiteral("QLabel{color:#111111;border:none;}\nQPushButton{color:#111111;}"));
    QCOMPARE(namedStyleSheet(QStringLiteral("other")), QStringLiteral("X{}"));
    QCOMPARE(namedStyleSheet(QStringLiteral("missing")), QString());
    // Puts the shipped sheet back, since the loaded names and sections outlive this case.
    readApplicationStyleSheet(sourceStyleSheetPath());
}

void TestVxStyleSheet::shippedSheetNamesEachRecurringColourOnce()
{
    QFile file(sourceStyleSheetPath());
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QString sheetTemplate = QString::fromUtf8(file.readAll());
    QStringList problems;
    const QString sheet = expandStyleSheetTemplate(sheetTemplate, &problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    QVERIFY(!sheet.contains(QRegularExpression(QStringLiteral("^\\s*@define"), QRegularExpression::MultilineOption)));
    QVERIFY(!sheet.contains(QRegularExpression(QStringLiteral("@[A-Za-z]\\w*@"))));
    // Every named sheet expands whole too.
    readApplicationStyleSheet(sourceStyleSheetPath());
    QRegularExpressionMatchIterator names =
        QRegularExpression(QStringLiteral("^@sheet (\\w+)$"), QRegularExpression::MultilineOption)
            .globalMatch(sheetTemplate);
    int named = 0;
    while (names.hasNext()) {
        const QString name = names.next().captured(1);
        const QString expanded = namedStyleSheet(name);
        // Stricter than the check on the whole sheet: a named sheet may hold no at sign
        // whatsoever.
        QVERIFY2(!expanded.isEmpty() && !expanded.contains(QLatin1Char('@')), qPrintable(name));
        ++named;
    }
    // Without a lower bound the loop would also pass when the pattern found no section at all.
    QVERIFY(named >= 4);

    // A colour written out in the template more than twice is a colour that wants a name.
    QHash<QString, int> written;
    // Counts in the unexpanded template, where a colour's own @define line is one use: the
    // definition plus one written-out copy passes, a second copy fails. Only six-digit colours are
    // counted.
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("#[0-9A-Fa-f]{6}\\b")).globalMatch(sheetTemplate);
    while (it.hasNext())
        ++written[it.next().captured(0).toUpper()];
    for (auto colour = written.cbegin(); colour != written.cend(); ++colour)
        QVERIFY2(colour.value() <= 2,
                 qPrintable(QStringLiteral("%1 written %2 times").arg(colour.key()).arg(colour.value())));
}

void TestVxStyleSheet::shippedSheetColoursWidgets()
{
    applyApplicationStyleSheet();
    QWidget form;
    auto *save = new QPushButton(QStringLiteral("Save"), &form);
    // The shipped sheet is expected to colour a button of this object name, so renaming it here or
    // there breaks the case.
    save->setObjectName(QStringLiteral("oAddSearchBtn"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QImage image = save->grab().toImage();
    // Two pixels in from the left edge at half height lies on the button's background, clear of
    // the centred caption.
    QCOMPARE(image.pixelColor(2, image.height() / 2), QColor(QStringLiteral("#438DE0")));
    // The sheet belongs to the application object and would style the widgets of later cases too.
    qApp->setStyleSheet(QString());
}

void TestVxStyleSheet::widgetSheetsTakeTheLoadedSheetsNames()
{
    // Before any sheet is loaded, the names come from the copy built into the program.
    QCOMPARE(styleSheetWithNamedColours(QStringLiteral("QLabel{color:@brand@;}")),
             QStringLiteral("QLabel{color:#438DE0;}"));
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("style.qss")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("@define brand #010203\nQLabel{color:@brand@;}\n");
    file.close();
    QCOMPARE(readApplicationStyleSheet(file.fileName()), QStringLiteral("QLabel{color:#010203;}\n"));
    // The same text now gives another colour: names are looked up in the sheet loaded last.
    QCOMPARE(styleSheetWithNamedColours(QStringLiteral("QLabel{color:@brand@;}")),
             QStringLiteral("QLabel{color:#010203;}"));
    readApplicationStyleSheet(sourceStyleSheetPath());
}

void TestVxStyleSheet::everySheetTheCodeAsksForIsShipped()
{
    readApplicationStyleSheet(sourceStyleSheetPath());
    const QHash<QString, QString> sources = programSources();
    // A wrong source path would give an empty hash, and the loop below would then pass without
    // reading anything.
    QVERIFY(sources.size() > 100);
    // Finds only names written as a literal inside the call, so
    // namedStyleSheet(QStringLiteral("form")) yields form, while a name passed in a variable is
    // not seen.
    const QRegularExpression asked(QStringLiteral("namedStyleSheet\\(QStringLiteral\\(\"(\\w+)\"\\)\\)"));
    int names = 0;
    for (auto source = sources.cbegin(); source != sources.cend(); ++source) {
        QVERIFY2(!source.value().isNull(), qPrintable(source.key()));
        QRegularExpressionMatchIterator uses = asked.globalMatch(source.value());
        while (uses.hasNext()) {
            const QString name = uses.next().captured(1);
            QVERIFY2(!namedStyleSheet(name).isEmpty(), qPrintable(source.key() + QLatin1String(": ") + name));
            ++names;
        }
    }
    QVERIFY(names > 20);
}

void TestVxStyleSheet::codeWritesNoColourIntoASheet()
{
    // A colour property given a written-out colour: the code's sheets use the application sheet's names.
    const QRegularExpression written(QStringLiteral(
        "(color|background|border[-a-z]*|selection-[a-z-]+)\\s*:[^;\"\\n]*(#[0-9A-Fa-f]{3,8}\\b|rgba?\\()"));
    // Proves the pattern before it is used, because a pattern that matches nothing would make the
    // scan pass. The start is not anchored, so gridline-color is caught by its ending.
    for (const char *sample : {"color: rgb(102, 102, 102);", "QFrame{border:1px solid #DBDFE3;}",
                               "gridline-color:rgba(0,0,0,10)", "selection-background-color: #FFF"})
        QVERIFY2(written.match(QLatin1String(sample)).hasMatch(), sample);
    QVERIFY(!written.match(QStringLiteral("color: @textSoft@; border: 1px solid @line@;")).hasMatch());

    const QHash<QString, QString> sources = programSources();
    // Matches are collected first, so one failing run lists every place.
    QStringList found;
    for (auto source = sources.cbegin(); source != sources.cend(); ++source) {
        QVERIFY2(!source.value().isNull(), qPrintable(source.key()));
        QRegularExpressionMatchIterator uses = written.globalMatch(source.value());
        while (uses.hasNext())
            found << source.key() + QLatin1String(": ") + uses.next().captured(0);
    }
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

void TestVxStyleSheet::polishesInSlicesChildrenFirst()
{
    // Declared before the root, so it is destroyed after the widgets it watches.
    CPolishLog log;
    QWidget root;
    root.setStyleSheet(QStringLiteral("QLabel { color: #438DE0; } QFrame { border: 1px solid #010203; }"));
    // Parents go in before their children: the root at 0, the first frame at 1, its labels at 2 to
    // 11. With 20 frames of 11 entries each that makes 221.
    QList<QWidget *> widgets{&root};
    for (int f = 0; f < 20; ++f) {
        auto *frame = new QFrame(&root);
        widgets << frame;
        for (int l = 0; l < 10; ++l)
            widgets << new QLabel(QStringLiteral("label"), frame);
    }
    for (QWidget *widget : widgets)
        widget->installEventFilter(&log);
    // A widget deleted before its turn is passed over.
    QPointer<QWidget> gone = widgets.takeAt(5);

    polishInSlices(&root, 0);
    // The call itself polishes nothing; the work waits for the event loop, which leaves time to
    // delete a widget that is already due.
    QVERIFY(log.polished.isEmpty());
    delete gone;
    // The object of this name below the root lives as long as slices are pending. QTRY_VERIFY runs
    // the event loop until it is gone.
    QTRY_VERIFY(!root.findChild<QObject *>(QStringLiteral("vxSlicedPolish")));
    QCOMPARE(log.polished.size(), widgets.size());
    // The size rules out repeats and the sets rule out missing or foreign widgets. The order check
    // below needs this, since indexOf gives -1 for a child never polished and that would pass as
    // earlier.
    QCOMPARE(QSet<QWidget *>(log.polished.begin(), log.polished.end()),
             QSet<QWidget *>(widgets.begin(), widgets.end()));
    for (QWidget *widget : widgets) {
        const int at = int(log.polished.indexOf(widget));
        for (QObject *child : widget->children()) {
            if (child->isWidgetType())
                QVERIFY2(log.polished.indexOf(static_cast<QWidget *>(child)) < at,
                         qPrintable(QStringLiteral("%1 (polished %2th) before its child %3 (%4th)")
                                        .arg(QLatin1String(widget->metaObject()->className()))
                                        .arg(at)
                                        .arg(QLatin1String(child->metaObject()->className()))
                                        .arg(log.polished.indexOf(static_cast<QWidget *>(child)))));
        }
    }
    // The show finds nothing left to polish.
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    // A polish sent by the show would have lengthened the log.
    QCOMPARE(log.polished.size(), widgets.size());

    // The slices stop with their root.
    auto *other = new QWidget;
    new QLabel(other);
    // The root is deleted while its slices are still pending. The wait then turns the event loop,
    // where a slice left behind would touch a deleted widget.
    polishInSlices(other, 0);
    delete other;
    QTest::qWait(20);
}

QTEST_MAIN(TestVxStyleSheet)
#include "tst_vxstylesheet.moc"
