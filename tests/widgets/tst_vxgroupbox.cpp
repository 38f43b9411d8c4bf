// A group box takes the frame its own style sheet gives, whether or not a font change follows its polish.

#include "widgets/vxgroupbox.h"

#include <QtTest>

Q_DECLARE_METATYPE(QMargins)

class TestVxGroupBox : public QObject
{
    Q_OBJECT
private slots:
    void framesAsItsSheetSaysOncePolished_data();
    void framesAsItsSheetSaysOncePolished();
};

void TestVxGroupBox::framesAsItsSheetSaysOncePolished_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("fontChangedFirst");
    QTest::addColumn<QMargins>("margins");
    struct Case
    {
        const char *name;
        const char *sheet;
        QMargins margins;
    };
    const Case cases[] = {
        {"no border", "QGroupBox{border:none}", QMargins(0, 0, 0, 0)},
        {"border and padding", "QGroupBox{border:2px solid black;padding:3px}", QMargins(5, 5, 5, 5)},
        {"top margin only", "QGroupBox{border:none;margin-top:10px}", QMargins(0, 10, 0, 0)},
    };
    for (const Case &c : cases) {
        for (const bool fontChangedFirst : {false, true}) {
            QTest::addRow("%s, %s", c.name, fontChangedFirst ? "font changed before the polish" : "polish alone")
                << QString::fromLatin1(c.sheet) << fontChangedFirst << c.margins;
        }
    }
}

void TestVxGroupBox::framesAsItsSheetSaysOncePolished()
{
    QFETCH(QString, sheet);
    QFETCH(bool, fontChangedFirst);
    QFETCH(QMargins, margins);
    // Made in a parent polished already, as a page made after its dialog was: nothing but the box's own
    // polish follows its sheet.
    QWidget parent;
    parent.setStyleSheet(QStringLiteral("QLabel{color:black}"));
    parent.ensurePolished();
    auto *box = new CVXGroupBox(&parent);
    box->setFlat(true);
    box->setStyleSheet(sheet);
    if (fontChangedFirst) {
        QFont font = parent.font();
        font.setPixelSize(17);
        parent.setFont(font);
    }
    box->ensurePolished();
    QCOMPARE(box->contentsMargins(), margins);
}

QTEST_MAIN(TestVxGroupBox)
#include "tst_vxgroupbox.moc"
