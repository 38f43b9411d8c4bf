// The OSD page of the advanced dialog: loading and collecting the contents of a camera and of a recorder
// channel, a fill after another channel's, the content table's rows and cells, moving areas by dragging
// and typing, the check-all header, the style side with the font colour, the picture check before an
// upload, and a change that goes through the dialog and the configuration engine to a simulated device.

#include "adv/adv_cfgDlg.h"
#include "adv/adv_osdCells.h"
#include "adv/adv_osdContent.h"
#include "adv/adv_osdPicture.h"
#include "adv/adv_osdRowData.h"
#include "adv/adv_osdWgt.h"
#include "adv/adv_pageRegistry.h"
#include "adv/adv_records.h"
#include "config/cfg_osdRecord.h"
#include "nvr/dev_videoWidget.h"
#include "support/advfakepages.h"
#include "support/advfixture.h"
#include "support/enginefixture.h"
#include "support/screenfit.h"
#include "support/typedrecords.h"
#include "widgets/filedialog.h"

#include "orvexsdk_advcfg.h"
#include "orvexsim.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The three records one channel is filled from. Each member is zeroed here, so a field that no
// helper sets reads as 0: the recorder's style record, for example, is all zero until a test
// writes into it.
struct OsdRecords
{
    ORVEX_OSD_CAP_S cap{};
    ORVEX_OSD_CONTENT_S content{};
    ORVEX_OSD_CONTENT_STYLE_S style{};
};

// Writes the count at one offset and the values behind each other from another, four bytes apart:
// {1, 2, 12} puts 3 at countAt and 12 at listAt + 8. Entries behind a shorter new list keep their
// old values, so only the count ends the list. The length is not checked here; the caller has to
// stay within the room of the record's list.
void putList(ORVEX_OSD_CAP_S &cap, int countAt, int listAt, const QVector<int> &values)
{
    setRecordInt32(cap, size_t(countAt), values.size());
    for (int i = 0; i < values.size(); ++i)
        setRecordInt32(cap, size_t(listAt + 4 * i), values.at(i));
}

// Builds a capability with OSD support, font size and font colour switched on and fixed time, date
// and effect lists. Areas, rows and content types come from the caller. Tests that need something
// switched off clear that field afterwards.
ORVEX_OSD_CAP_S capability(int areas, int rows, const QVector<int> &types)
{
    ORVEX_OSD_CAP_S cap{};
    setRecordInt32(cap, ORVEX_OSDCAP_OFF_SUPPORT, 1);
    setRecordInt32(cap, ORVEX_OSDCAP_OFF_FONT_SIZE, 1);
    setRecordInt32(cap, ORVEX_OSDCAP_OFF_FONT_COLOR, 1);
    setRecordInt32(cap, ORVEX_OSDCAP_OFF_AREA_COUNT, areas);
    setRecordInt32(cap, ORVEX_OSDCAP_OFF_ROW_COUNT, rows);
    // The table field gets the row count as well, so a capability with rows also has a table. The
    // cases without rows and without a table clear the two fields one at a time.
    setRecordInt32(cap, ORVEX_OSDCAP_OFF_TABLE, rows);
    putList(cap, ORVEX_OSDCAP_OFF_CONTENT_TYPE_COUNT, ORVEX_OSDCAP_OFF_CONTENT_TYPES, types);
    putList(cap, ORVEX_OSDCAP_OFF_TIME_FORMAT_COUNT, ORVEX_OSDCAP_OFF_TIME_FORMATS, {0, 1, 2, 3, 5, 6});
    putList(cap, ORVEX_OSDCAP_OFF_DATE_FORMAT_COUNT, ORVEX_OSDCAP_OFF_DATE_FORMATS, {0, 1, 100, 101});
    putList(cap, ORVEX_OSDCAP_OFF_FONT_STYLE_COUNT, ORVEX_OSDCAP_OFF_FONT_STYLES, {0, 1, 2, 3});
    return cap;
}

// Area entry n with its number, item count, position and items (type, text).
void putArea(ORVEX_OSD_CONTENT_S &content, int n, bool enabled, int items, QPoint pos,
             const QList<QPair<int, QString>> &entries)
{
    uint8_t *area = OsdRecord::areaAt(content, n);
    // The record's area count only grows, to the highest n + 1 seen so far, so areas can be put in
    // any order: area 3 gives 4, and a later area 0 leaves it at 4.
    setRecordInt32(content, 0, qMax(recordInt32(content, 0), n + 1));
    // The order is the layout of an area entry: enabled, area number, item count, x, y. The item
    // count is given apart from the entries, so an area can own a slot that nothing was put in;
    // its type then stays 0.
    const int32_t fields[] = {enabled ? 1 : 0, n, items, pos.x(), pos.y()};
    std::memcpy(area, fields, sizeof(fields));
    for (int k = 0; k < entries.size(); ++k) {
        uint8_t *item = OsdRecord::itemAt(area, k);
        const int32_t type = entries.at(k).first;
        // The type takes the first four bytes of an item and the text follows. The bytes are
        // copied because the item is a plain byte pointer, not an int32_t object.
        std::memcpy(item, &type, 4);
        OsdRecord::setItemText(item, entries.at(k).second);
    }
}

// A camera with eight areas: date and time with a custom text in area 1, the name in area 2, a free
// area 3 and a picture in area 4.
OsdRecords cameraRecords()
{
    OsdRecords r;
    // The capability offers eight areas and eight rows while the record below carries four areas
    // with four filled items. The rows from index 4 on are therefore empty, and the tests use them
    // for new entries.
    r.cap = capability(8, 8, {1, 2, 12, 16, 17, 9, 21});
    // Positions are hundredths of a percent: x 6800 appears as 68 in the page's edit. The two
    // items of this area become rows 0 and 1 of the table, and both point to area 0.
    putArea(r.content, 0, true, 2, {200, 300}, {{2, QString()}, {1, QStringLiteral("Gate 3")}});
    putArea(r.content, 1, true, 1, {6800, 9000}, {{12, QString()}});
    putArea(r.content, 2, false, 1, {200, 5000}, {});
    putArea(r.content, 3, true, 1, {5000, 5000}, {{21, QStringLiteral("40")}});
    // Fourteen values in record order: effect 1, font size 2, the colour, date format 100, time
    // format 2, then eight alignments of which only that of area 1 is 1, and the minimum margin 2.
    // The style tests read these numbers back.
    const int32_t style[] = {1, 2, 0x00FF00, 100, 2, 0, 1, 0, 0, 0, 0, 0, 0, 2};
    std::memcpy(r.style.abyData, style, sizeof(style));
    return r;
}

// A recorder channel: the channel name in area 1 (shown), the date and time in area 2 (not shown).
OsdRecords recorderRecords()
{
    OsdRecords r;
    r.cap = capability(2, 2, {1, 2, 12});
    // capability() switches the font colour on, so it is cleared here. The page then hides the
    // colour field and leaves the colour of a collected style record alone.
    setRecordInt32(r.cap, ORVEX_OSDCAP_OFF_FONT_COLOR, 0);
    putArea(r.content, 0, true, 1, {6800, 9000}, {{12, QStringLiteral("Door")}});
    putArea(r.content, 1, false, 1, {200, 300}, {{2, QString()}});
    return r;
}

// The page takes and gives typed values; these tests hold it to the records they become.
bool fillPage(CAdvOSDWgt &page, qint64 devType, const OsdRecords &r)
{
    // Hands on the result of initOSDCfg, which is false for a capability without support, areas,
    // rows or a table. Tests that expect a refusal or want to be sure of a fill check it; fill()
    // and fillChannel() drop it.
    return page.initOSDCfg(devType, valueOf<CDevOsdCap>(r.cap), valueOf<CDevOsdContent>(r.content),
                           valueOf<CDevOsdStyle>(r.style));
}

// The record is input as well as output: the page gets its present bytes as a typed value, writes
// its contents into that, and the result is copied back. What the caller puts in beforehand can
// therefore show which parts the page leaves untouched.
void collectContent(CAdvOSDWgt &page, ORVEX_OSD_CONTENT_S *out, const QString &channelName)
{
    CDevOsdContent content = valueOf<CDevOsdContent>(*out);
    page.getOSDContentCfg(&content, channelName);
    copyInto(content, *out);
}

// Works like collectContent for the style record. The style test depends on the old values going
// in first: alignments set to 7 must still be 7 for the areas the page does not write.
void collectStyle(CAdvOSDWgt &page, ORVEX_OSD_CONTENT_STYLE_S *out)
{
    CDevOsdStyle style = valueOf<CDevOsdStyle>(*out);
    page.getOSDStyleCfg(&style);
    copyInto(style, *out);
}

QByteArray bytesOf(const ORVEX_OSD_CONTENT_S &content)
{
    return recordBytes(content);
}

int itemType(const ORVEX_OSD_CONTENT_S &content, int area, int slot)
{
    // itemAt gives a pointer into the record, but recordInt32 wants an offset, so the start of the
    // record is subtracted. Area and slot count from 0, as in putArea.
    return recordInt32(content, size_t(OsdRecord::itemAt(OsdRecord::areaAt(content, area), slot) - content.abyData));
}

QString itemText(const ORVEX_OSD_CONTENT_S &content, int area, int slot)
{
    return OsdRecord::itemText(OsdRecord::itemAt(OsdRecord::areaAt(content, area), slot));
}

// The offset is relative to the area's own entry, so one ORVEX_OSD_AREA_OFF_ constant serves every
// area. It is added to where that entry starts in the record.
int areaField(const ORVEX_OSD_CONTENT_S &content, int area, int offset)
{
    return recordInt32(content, size_t(OsdRecord::areaAt(content, area) - content.abyData + offset));
}

QStringList itemTexts(QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// Types a text into a line edit as the user does and leaves it.
void typeAndLeave(QLineEdit *edit, const QString &text)
{
    // setText alone does not emit editingFinished, and without that signal the page would not take
    // the text over. Emitting it by hand stands for Enter or leaving the field, and also skips the
    // validator check Qt makes before it emits the signal itself.
    edit->setText(text);
    emit edit->editingFinished();
}

// The channels a page is filled with, one after another in the refill cases.
enum class Channel
{
    Camera,
    Recorder,
    WithoutOsd,
};

void fillChannel(CAdvOSDWgt &page, Channel channel)
{
    OsdRecords r = channel == Channel::Recorder ? recorderRecords() : cameraRecords();
    // A channel without OSD is the camera with only its support flag cleared. Its contents are
    // still in the record, so the case also shows that the page goes by the capability and not by
    // the contents.
    if (channel == Channel::WithoutOsd)
        setRecordInt32(r.cap, ORVEX_OSDCAP_OFF_SUPPORT, 0);
    // The tests pass 1 as the device type for a camera and 101 or 102 for a recorder channel. The
    // type has to match the records, because the fixed rows and the channel name belong to the
    // recorder side.
    fillPage(page, channel == Channel::Recorder ? 101 : 1, r);
}

QTableWidget *contentTable(CAdvOSDWgt &page)
{
    // The table is looked up by its object name in the form. With another name this returns null,
    // and the helpers that use the table would dereference it.
    return page.findChild<QTableWidget *>(QStringLiteral("oTableWidget"));
}

// What the content table shows, a line a row: where each cell sits and what the row holds.
QStringList tableState(CAdvOSDWgt &page)
{
    // Turns the whole table into text, so that a refilled page can be compared with a new one in a
    // single QCOMPARE and a difference names the row and the field. The row data and the table
    // widget are read side by side, which also shows up a cell that sits in the wrong place.
    QTableWidget *table = contentTable(page);
    QStringList lines;
    for (int i = 0; i < table->rowCount(); ++i) {
        CTableRowData *row = page.row(i);
        const QList<QWidget *> cells = row->cells();
        QString placed;
        for (int c = 0; c < cells.size(); ++c)
            placed += table->cellWidget(i, c) == cells.at(c) && cells.at(c)->isVisibleTo(table) ? 'p' : '-';
        CCustomOSDContent *content = row->contentCell();
        // The first field has a letter per cell: p if the table really holds that widget in that
        // column and would show it, a dash otherwise. isVisibleTo answers for pages that were
        // never shown too, where isVisible would be false throughout.
        lines << QStringList{placed,
                             row->numberCell()->text(),
                             QString::number(row->isChecked()),
                             itemTexts(row->areaCombo()).join(','),
                             row->areaCombo()->currentText(),
                             QString::number(row->areaCombo()->isEnabled()),
                             itemTexts(content->contentCombo()).join(','),
                             row->contentText(),
                             QString::number(content->contentCombo()->isEnabled()),
                             content->transEdit()->text()}
                     .join(QLatin1Char('|'));
    }
    return lines;
}

// The widgets over the table's cells that show, and those that wait hidden.
int cellWidgets(CAdvOSDWgt &page, bool shown)
{
    // Cell widgets are children of the table's viewport, not of the table. Only direct children
    // are counted, since the combo boxes and edits inside a cell would otherwise count as well.
    // Each row has four cells, so eight rows give 32.
    QWidget *viewport = contentTable(page)->viewport();
    int count = 0;
    for (QWidget *w : viewport->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        count += w->isVisibleTo(viewport) == shown ? 1 : 0;
    return count;
}

} // namespace

// addColumn and QFETCH store the value in a QVariant, which needs the type declared. The macro
// specialises a Qt template and has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Channel)

class TestAdvOSDWgt : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void cameraContentsRoundTrip();
    void recorderContentsRoundTrip();
    void recorderFillsUnusedAreasWithItsOwnItems();
    void listsOfferOnlyKnownValuesInCapabilityOrder_data();
    void listsOfferOnlyKnownValuesInCapabilityOrder();
    void longestDateFormatShowsWholeWhenTheFillReturns();
    void capabilityWithoutAreasShowsNoControls_data();
    void capabilityWithoutAreasShowsNoControls();
    void oversizedCountsStayInsideTheRecords();
    void refillShowsOnlyTheNewChannel_data();
    void refillShowsOnlyTheNewChannel();
    void freeTextIsSentOnceAndCut();
    void customEntryBringsBackTheTypedText();
    void freeTextWithFormatCharacterIsRefused();
    void pictureRowShowsTransparencyAndWritesANumber();
    void rowsOfOneAreaFillItsSlotsAndAFullAreaIsReported();
    void rowPressChecksAndSelectsTheRow();
    void wheelOverAListChangesNothing();
    void draggedAndTypedPositionsReachTheRecord();
    void liveViewDrawsTheLoadedAreas();
    void headerChecksAndUnchecksAllRows();
    void styleCollectWritesOnlyWhatThePageOwns();
    void fontColourFollowsTheColourDialog();
    void fullScreenDisconnectsTheControls();
    void pictureFileIsCheckedBeforeUpload_data();
    void pictureFileIsCheckedBeforeUpload();
    void pictureFolderIsRemembered();
    void liveViewFailureIsShown();
    void changeReachesTheSimulatedDevice();

private:
    // Makes a new page and fills it once; the caller owns it. Signal spies connected to this page
    // afterwards see nothing of the fill itself.
    std::unique_ptr<CAdvOSDWgt> fill(const OsdRecords &r, qint64 devType = 1);

    CEngineTestEnv m_env;
    // Made anew before each test function and each data row and dropped after it, so a message
    // from one case cannot be counted in the next.
    std::unique_ptr<CAdvMessages> m_messages;
};

void TestAdvOSDWgt::initTestCase()
{
    m_env.setUp();
}

void TestAdvOSDWgt::cleanupTestCase()
{
    m_env.tearDown();
}

void TestAdvOSDWgt::init()
{
    m_messages = std::make_unique<CAdvMessages>();
}

void TestAdvOSDWgt::cleanup()
{
    // Qt Test runs this after a failed check too, so the state shared by the whole program is
    // reset here and not at the end of the tests. A test that stops early would otherwise leave
    // its hooks, logins or journal to the next one.
    m_messages.reset();
    // The hooks are static and the lambdas set by the tests capture local variables by reference.
    // Left in place, they would refer to variables that no longer exist once the test has
    // returned.
    CAdvOSDWgt::setColorHook(nullptr);
    CVXFileDialog::setHook(nullptr);
    logoutAllAdvDevices();
    ORVEX_Sim_SetJournal(0);
}

std::unique_ptr<CAdvOSDWgt> TestAdvOSDWgt::fill(const OsdRecords &r, qint64 devType)
{
    auto page = std::make_unique<CAdvOSDWgt>();
    fillPage(*page, devType, r);
    return page;
}

// ---- Load and collect ----------------------------------------------------------------------------------

void TestAdvOSDWgt::cameraContentsRoundTrip()
{
    const OsdRecords r = cameraRecords();
    auto page = std::make_unique<CAdvOSDWgt>();
    // The spies are connected before the fill, which is why fill() is not used here: a signal sent
    // while the lists and rows are being set would be seen.
    QSignalSpy content(page.get(), &CAdvOSDPage::sigContentChanged);
    QSignalSpy style(page.get(), &CAdvOSDPage::sigStyleChanged);
    QVERIFY(fillPage(*page, 1, r));
    // Filling sends nothing.
    QCOMPARE(content.count() + style.count(), 0);

    QCOMPARE(page->rowCount(), 8);
    // The rows follow the items in area order: two of area 0, the name of area 1, then the picture
    // of area 3. Area 2 has a slot but no type and takes no row, so row 4 is empty and unchecked.
    const QStringList shown = {QStringLiteral("<Date & Time>"), QStringLiteral("Gate 3"), QStringLiteral("<Name>"),
                               QStringLiteral("<Picture Overlay>"), QString()};
    for (int i = 0; i < shown.size(); ++i) {
        QCOMPARE(page->row(i)->contentText(), shown.at(i));
        QCOMPARE(page->row(i)->isChecked(), i < 4);
    }
    // Free text matches no entry of the list, so the combo box has no current index and the text
    // stands only in its edit field. Code that wants the type of a row must expect -1 here.
    QCOMPARE(page->row(1)->contentCell()->contentCombo()->currentIndex(), -1);
    QCOMPARE(page->row(1)->areaCombo()->currentData().toInt(), 0);
    QCOMPARE(page->row(2)->areaCombo()->currentData().toInt(), 1);
    QCOMPARE(page->row(3)->contentCell()->transEdit()->text(), QStringLiteral("40"));
    // Unloaded rows keep their own area.
    QCOMPARE(page->row(6)->areaCombo()->currentData().toInt(), 6);

    ORVEX_OSD_CONTENT_S out;
    // The record is filled with a pattern first. The comparison below holds only if no pattern
    // byte is left, so unused slots and the rest of each text have to come out as zero, exactly as
    // they were loaded. The name passed in must not show up anywhere.
    std::memset(out.abyData, 0x5A, sizeof(out.abyData));
    collectContent(*page, &out, QStringLiteral("ignored on a camera"));
    QCOMPARE(bytesOf(out), bytesOf(r.content));
}

void TestAdvOSDWgt::recorderContentsRoundTrip()
{
    const OsdRecords r = recorderRecords();
    auto page = fill(r, 101);
    QCOMPARE(page->rowCount(), 2);
    // The recorder's own rows are fixed, shown or not.
    for (int i = 0; i < 2; ++i) {
        QVERIFY(!page->row(i)->areaCombo()->isEnabled());
        QVERIFY(!page->row(i)->contentCell()->contentCombo()->isEnabled());
    }
    QVERIFY(page->row(0)->isChecked());
    QVERIFY(!page->row(1)->isChecked());
    QCOMPARE(page->row(1)->contentText(), QStringLiteral("<Date & Time>"));
    QVERIFY(!page->findChild<QWidget *>(QStringLiteral("oFontStyleCbo"))->isVisibleTo(page.get()));
    QVERIFY(!page->findChild<QWidget *>(QStringLiteral("oFontColorEdt"))->isVisibleTo(page.get()));

    ORVEX_OSD_CONTENT_S out{};
    // The name given here is the one already in the record, so the bytes must come back unchanged.
    // The second collect passes another name and shows that this argument, and not the loaded
    // text, is what gets written for the channel name.
    collectContent(*page, &out, QStringLiteral("Door"));
    QCOMPARE(bytesOf(out), bytesOf(r.content));
    // A renamed channel shows its new name.
    collectContent(*page, &out, QStringLiteral("Front door"));
    QCOMPARE(itemText(out, 0, 0), QStringLiteral("Front door"));
}

void TestAdvOSDWgt::recorderFillsUnusedAreasWithItsOwnItems()
{
    OsdRecords r;
    r.cap = capability(4, 4, {1, 2, 12});
    for (int n = 0; n < 4; ++n)
        putArea(r.content, n, false, 1, {200, 300 + 1000 * n}, {});
    auto page = fill(r, 102);
    ORVEX_OSD_CONTENT_S out{};
    collectContent(*page, &out, QStringLiteral("Yard"));
    // The four areas were loaded without a type. On a recorder the first is given the channel name
    // (12), the second the date and time (2) and the rest empty custom texts (1), while all stay
    // disabled. The outer parentheses keep the commas of the braces from splitting the macro's
    // arguments.
    QCOMPARE((QList<int>{itemType(out, 0, 0), itemType(out, 1, 0), itemType(out, 2, 0), itemType(out, 3, 0)}),
             (QList<int>{12, 2, 1, 1}));
    QCOMPARE(itemText(out, 0, 0), QStringLiteral("Yard"));
    QCOMPARE(itemText(out, 2, 0), QString());
    for (int n = 0; n < 4; ++n)
        QCOMPARE(areaField(out, n, ORVEX_OSD_AREA_OFF_ENABLE), 0);
}

// ---- Lists and capabilities --------------------------------------------------------------------------

void TestAdvOSDWgt::listsOfferOnlyKnownValuesInCapabilityOrder_data()
{
    QTest::addColumn<int>("countAt");
    QTest::addColumn<int>("listAt");
    QTest::addColumn<QVector<int>>("values");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("texts");
    // An empty list name stands for the content list of a table row, which has no name of its own
    // to be found by. 25 and 99 have no text in the page and are left out, so five values give
    // three entries.
    QTest::newRow("content types") << int(ORVEX_OSDCAP_OFF_CONTENT_TYPE_COUNT) << int(ORVEX_OSDCAP_OFF_CONTENT_TYPES)
                                   << QVector<int>{1, 25, 2, 21, 99} << QString()
                                   << QStringList{QStringLiteral("<Custom>"), QStringLiteral("<Date & Time>"),
                                                  QStringLiteral("<Picture Overlay>")};
    QTest::newRow("date formats") << int(ORVEX_OSDCAP_OFF_DATE_FORMAT_COUNT) << int(ORVEX_OSDCAP_OFF_DATE_FORMATS)
                                  << QVector<int>{1, 100, 4, 108} << QStringLiteral("oDateFmtCbo")
                                  << QStringList{QStringLiteral("MM-dd-yyyy"), QStringLiteral("dd/MM/yyyy"),
                                                 QStringLiteral("dddd, yy, MM dd")};
    QTest::newRow("time formats") << int(ORVEX_OSDCAP_OFF_TIME_FORMAT_COUNT) << int(ORVEX_OSDCAP_OFF_TIME_FORMATS)
                                  << QVector<int>{5, 4, 0} << QStringLiteral("oTimeFmtCbo")
                                  << QStringList{QStringLiteral("HH:mm:ss.xxx"), QStringLiteral("HH:mm:ss")};
    // The order is that of the capability and not of the numbers: 3 comes first and gives Normal,
    // 7 is unknown and dropped, and 0 gives Background.
    QTest::newRow("effects") << int(ORVEX_OSDCAP_OFF_FONT_STYLE_COUNT) << int(ORVEX_OSDCAP_OFF_FONT_STYLES)
                             << QVector<int>{3, 7, 0} << QStringLiteral("oFontStyleCbo")
                             << QStringList{QStringLiteral("Normal"), QStringLiteral("Background")};
}

void TestAdvOSDWgt::listsOfferOnlyKnownValuesInCapabilityOrder()
{
    QFETCH(int, countAt);
    QFETCH(int, listAt);
    QFETCH(QVector<int>, values);
    QFETCH(QString, list);
    QFETCH(QStringList, texts);
    OsdRecords r = cameraRecords();
    putList(r.cap, countAt, listAt, values);
    auto page = fill(r);
    // Row 5 is one of the rows the camera's record leaves empty, so its list shows what the
    // capability offers, without a loaded content having any part in it.
    QComboBox *combo =
        list.isEmpty() ? page->row(5)->contentCell()->contentCombo() : page->findChild<QComboBox *>(list);
    QCOMPARE(itemTexts(combo), texts);
}

void TestAdvOSDWgt::longestDateFormatShowsWholeWhenTheFillReturns()
{
    OsdRecords r = cameraRecords();
    // Every date format: "dddd, MMMM dd, yyyy" is wider than the form's field.
    putList(r.cap, ORVEX_OSDCAP_OFF_DATE_FORMAT_COUNT, ORVEX_OSDCAP_OFF_DATE_FORMATS,
            {0, 1, 100, 101, 102, 103, 104, 105, 106, 107, 108});
    // As the dialog makes it: its lists grow with their items.
    CAdvOSDWgt::registerPage();
    std::unique_ptr<QWidget> made(CAdvPageRegistry::instance()->createPage(AdvPageOSD, nullptr));
    // The registry is only needed to make the page, and the entry is removed before the first
    // check that can end the test. The page made from it lives on and, having no parent, belongs
    // to the unique_ptr.
    CAdvPageRegistry::instance()->unregisterPage(AdvPageOSD);
    auto *page = qobject_cast<CAdvOSDWgt *>(made.get());
    QVERIFY(page);
    page->show();
    // The page has to be on the screen before it is filled. Only then does the fill meet a layout
    // that is already done and have to widen it itself; a page shown afterwards would get its
    // widths from the first layout.
    QVERIFY(QTest::qWaitForWindowExposed(page));
    QVERIFY(fillPage(*page, 1, r));
    // No turn of the window's loop in between: what the page shows now must already hold.
    const QStringList cut = cutComboItems(page->findChild<QWidget *>(QStringLiteral("groupBox")));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
}

void TestAdvOSDWgt::capabilityWithoutAreasShowsNoControls_data()
{
    QTest::addColumn<int>("offset");
    QTest::newRow("no OSD") << int(ORVEX_OSDCAP_OFF_SUPPORT);
    QTest::newRow("no areas") << int(ORVEX_OSDCAP_OFF_AREA_COUNT);
    QTest::newRow("no rows") << int(ORVEX_OSDCAP_OFF_ROW_COUNT);
    QTest::newRow("no table") << int(ORVEX_OSDCAP_OFF_TABLE);
}

void TestAdvOSDWgt::capabilityWithoutAreasShowsNoControls()
{
    QFETCH(int, offset);
    OsdRecords r = cameraRecords();
    // A good fill comes first, so that the refused one has eight rows to clear away. On a new page
    // an empty table would prove nothing.
    auto page = fill(r);
    QCOMPARE(page->rowCount(), 8);
    setRecordInt32(r.cap, size_t(offset), 0);
    // The page is filled again, as for the next channel.
    QVERIFY(!fillPage(*page, 1, r));
    // The table is emptied in each case except the one where only the row count is 0. There the
    // rows stay in the table, but the table itself is hidden, as checked below.
    QCOMPARE(page->findChild<QTableWidget *>(QStringLiteral("oTableWidget"))->rowCount() == 0,
             offset != ORVEX_OSDCAP_OFF_ROW_COUNT);
    if (offset != ORVEX_OSDCAP_OFF_TABLE) {
        QVERIFY(!page->findChild<QWidget *>(QStringLiteral("oOSDGbx"))->isVisibleTo(page.get()));
        QVERIFY(!page->findChild<QWidget *>(QStringLiteral("oTableWidget"))->isVisibleTo(page.get()));
    }
    QVERIFY(!page->findChild<QWidget *>(QStringLiteral("oSaveBtn"))->isVisibleTo(page.get()));
    // Collecting reads no row that is gone.
    ORVEX_OSD_CONTENT_S out{};
    collectContent(*page, &out, QString());
    page->onTableHeaderClicked(0);
    // The record went in with a count of 0, so the 4 comes from the page: the area count of the
    // loaded contents is written back even when the capability allows no table.
    QCOMPARE(recordInt32(out, 0), 4);
}

void TestAdvOSDWgt::oversizedCountsStayInsideTheRecords()
{
    OsdRecords r;
    r.cap = capability(8, 8, {2});
    // Counts a device may claim beyond the room of its lists.
    for (int offset : {ORVEX_OSDCAP_OFF_CONTENT_TYPE_COUNT, ORVEX_OSDCAP_OFF_TIME_FORMAT_COUNT,
                       ORVEX_OSDCAP_OFF_DATE_FORMAT_COUNT, ORVEX_OSDCAP_OFF_FONT_STYLE_COUNT})
        setRecordInt32(r.cap, size_t(offset), 100000);
    // Areas and rows are claimed as 40 and have to come out as 8, both in the table and in the
    // list of areas.
    setRecordInt32(r.cap, ORVEX_OSDCAP_OFF_AREA_COUNT, 40);
    setRecordInt32(r.cap, ORVEX_OSDCAP_OFF_ROW_COUNT, 40);
    QList<QPair<int, QString>> full;
    for (int k = 0; k < 8; ++k)
        full.append({2, QString()});
    for (int n = 0; n < 8; ++n)
        putArea(r.content, n, true, 8, {100 * n, 100 * n}, full);
    // Claims 99 areas where eight were put. The collect at the end must write 8, so the loaded
    // count cannot be passed through unchecked.
    setRecordInt32(r.content, 0, 99);
    auto page = fill(r);
    QCOMPARE(page->rowCount(), 8);
    QCOMPARE(page->row(0)->areaCombo()->count(), 8);
    for (int i = 0; i < 8; ++i) {
        QVERIFY(page->row(i)->isChecked());
        // Area 0 alone has eight items and fills all eight rows, so each row points to area 0 and
        // the other 56 items find no row.
        QCOMPARE(page->row(i)->areaCombo()->currentData().toInt(), 0);
    }
    ORVEX_OSD_CONTENT_S out{};
    collectContent(*page, &out, QString());
    QCOMPARE(recordInt32(out, 0), 8);
}

void TestAdvOSDWgt::refillShowsOnlyTheNewChannel_data()
{
    QTest::addColumn<Channel>("first");
    QTest::addColumn<Channel>("second");
    QTest::addColumn<bool>("turnsBetween");
    QTest::newRow("camera again at once") << Channel::Camera << Channel::Camera << false;
    QTest::newRow("camera again later") << Channel::Camera << Channel::Camera << true;
    QTest::newRow("camera, then a recorder") << Channel::Camera << Channel::Recorder << true;
    QTest::newRow("recorder, then a camera at once") << Channel::Recorder << Channel::Camera << false;
    QTest::newRow("camera, then no OSD") << Channel::Camera << Channel::WithoutOsd << true;
    QTest::newRow("no OSD, then a camera") << Channel::WithoutOsd << Channel::Camera << true;
}

void TestAdvOSDWgt::refillShowsOnlyTheNewChannel()
{
    QFETCH(Channel, first);
    QFETCH(Channel, second);
    QFETCH(bool, turnsBetween);
    CAdvOSDWgt page;
    fillChannel(page, first);
    // QPointer turns null as soon as its widget is destroyed. No event loop runs between the
    // second fill and the checks, so the old cells must be gone when the fill returns; a
    // deleteLater would still be waiting and fail the test.
    QList<QPointer<QWidget>> firstCells;
    for (int i = 0; i < page.rowCount(); ++i) {
        for (QWidget *cell : page.row(i)->cells())
            firstCells << cell;
    }
    if (turnsBetween) {
        // The page is shown while the next channel is read: it makes its next rows meanwhile.
        page.show();
        // Waits until the page has made hidden spare cells for a full table, four for each
        // possible row. The second fill then meets both kinds, the shown cells of the first
        // channel and the waiting ones, and must not mix them up.
        QTRY_COMPARE(cellWidgets(page, false), 4 * CAdvOSDWgt::kMaxRows);
    }
    fillChannel(page, second);

    // A page that never saw the first channel is the measure. Whatever the refilled page shows
    // differently must be left over from the earlier fill.
    CAdvOSDWgt fresh;
    fillChannel(fresh, second);
    QCOMPARE(tableState(page), tableState(fresh));
    QCOMPARE(page.rowCount(), contentTable(page)->rowCount());
    // The table, filled while hidden, shows again wherever the channel has an OSD.
    QCOMPARE(contentTable(page)->isVisibleTo(&page), second != Channel::WithoutOsd);
    // Nothing of the first channel is left over the table, shown or hidden.
    for (const QPointer<QWidget> &cell : firstCells)
        QVERIFY(!cell);
    QCOMPARE(cellWidgets(page, true), 4 * page.rowCount());
}

// ---- Rows and cells ----------------------------------------------------------------------------------

void TestAdvOSDWgt::freeTextIsSentOnceAndCut()
{
    auto page = fill(cameraRecords());
    QSignalSpy content(page.get(), &CAdvOSDPage::sigContentChanged);
    CTableRowData *row = page->row(4);
    row->setChecked(true);
    // Area 2 is loaded disabled, with one free slot. Checking the row and pointing it there makes
    // the collect enable the area and write the text to slot 0.
    row->areaCombo()->setCurrentIndex(2);
    content.clear();
    const QString longText(80, QLatin1Char('w'));
    typeAndLeave(row->contentCell()->textEdit(), longText);
    QCOMPARE(content.count(), 1);
    // Qt emits editingFinished on Enter and again when the field loses the focus. The second
    // signal with the same text must not send the contents twice.
    emit row->contentCell()->textEdit()->editingFinished();
    QCOMPARE(content.count(), 1);

    ORVEX_OSD_CONTENT_S out{};
    collectContent(*page, &out, QString());
    QCOMPARE(areaField(out, 2, ORVEX_OSD_AREA_OFF_ENABLE), 1);
    QCOMPARE(itemType(out, 2, 0), 1);
    // 80 letters go in and 67 come out. The cut is seen in the record, so a longer text is
    // shortened and not refused.
    QCOMPARE(itemText(out, 2, 0), longText.left(67));

    // A text that is a later entry's is written as that entry's type.
    typeAndLeave(row->contentCell()->textEdit(), QStringLiteral("<Time>"));
    collectContent(*page, &out, QString());
    QCOMPARE(itemType(out, 2, 0), 16);
    // The first entry's text is written as free text.
    row->contentCell()->contentCombo()->setEditText(QStringLiteral("<Custom>"));
    collectContent(*page, &out, QString());
    QCOMPARE(itemType(out, 2, 0), 1);
    QCOMPARE(itemText(out, 2, 0), QStringLiteral("<Custom>"));
}

void TestAdvOSDWgt::customEntryBringsBackTheTypedText()
{
    auto page = fill(cameraRecords());
    QSignalSpy content(page.get(), &CAdvOSDPage::sigContentChanged);
    CCustomOSDContent *cell = page->row(5)->contentCell();
    QComboBox *list = cell->contentCombo();
    typeAndLeave(cell->textEdit(), QStringLiteral("Lobby"));
    content.clear();
    // The custom entry is a way back to typing and not a content in itself: the index returns to
    // -1 and the typed text reappears. As the row holds the same text as before, nothing is sent.
    list->setCurrentIndex(list->findData(1));
    QCOMPARE(list->currentIndex(), -1);
    QCOMPARE(list->currentText(), QStringLiteral("Lobby"));
    QCOMPARE(content.count(), 0);

    list->setCurrentIndex(list->findData(16));
    QCOMPARE(content.count(), 1);
    // After the time entry was chosen, the earlier text is no longer kept, so the custom entry now
    // starts empty. The typed text comes back only as long as no other entry has replaced it.
    list->setCurrentIndex(list->findData(1));
    QCOMPARE(list->currentText(), QString());
}

void TestAdvOSDWgt::freeTextWithFormatCharacterIsRefused()
{
    auto page = fill(cameraRecords());
    QSignalSpy content(page.get(), &CAdvOSDPage::sigContentChanged);
    CTableRowData *row = page->row(4);
    row->setChecked(true);
    row->areaCombo()->setCurrentIndex(2);
    typeAndLeave(row->contentCell()->textEdit(), QStringLiteral("Gate North"));
    // Checking the row, choosing the area and typing the first text may each have sent a change or
    // shown a message. Both are emptied, so the counts below belong to the refused text alone.
    content.clear();
    m_messages->take();

    // "Gate \u202Ehtron" shows as "Gate north" reversed: refused with a message, nothing is sent and
    // the cell shows the text it held.
    typeAndLeave(row->contentCell()->textEdit(), QStringLiteral("Gate \u202Ehtron"));
    QCOMPARE(content.count(), 0);
    QCOMPARE(m_messages->take(),
             QStringList{QStringLiteral("Message: The text cannot contain invisible format characters (U+202E).")});
    QCOMPARE(row->contentCell()->contentCombo()->currentText(), QStringLiteral("Gate North"));
    ORVEX_OSD_CONTENT_S out{};
    collectContent(*page, &out, QString());
    QCOMPARE(itemText(out, 2, 0), QStringLiteral("Gate North"));

    // Letters of a right-to-left script are a text like any other.
    typeAndLeave(row->contentCell()->textEdit(), QStringLiteral("\u05E9\u05E2\u05E8"));
    QCOMPARE(content.count(), 1);
    QVERIFY(m_messages->take().isEmpty());
}

void TestAdvOSDWgt::pictureRowShowsTransparencyAndWritesANumber()
{
    auto page = fill(cameraRecords());
    // isVisible needs the page itself to be shown, unlike isVisibleTo. Without this line each
    // check for a visible widget below would fail.
    page->show();
    CTableRowData *row = page->row(4);
    CCustomOSDContent *cell = row->contentCell();
    QComboBox *list = cell->contentCombo();
    QWidget *upload = page->findChild<QWidget *>(QStringLiteral("oUploadPicFileEdt"));
    // Row 3 has held a picture since the fill, yet the upload field is still hidden. It appears
    // when the picture entry is chosen in a row and goes again when that row changes to another
    // entry.
    QVERIFY(!upload->isVisible());
    list->setCurrentIndex(list->findData(21));
    QVERIFY(cell->transEdit()->isVisible());
    QVERIFY(cell->transLabel()->isVisible());
    QCOMPARE(cell->transEdit()->placeholderText(), QStringLiteral("0"));
    QCOMPARE(cell->transEdit()->toolTip(), QStringLiteral("[0 ~ 100]"));
    QVERIFY(upload->isVisible());
    // At most three digits, 0 to 100.
    cell->transEdit()->setText(QStringLiteral("1000"));
    QCOMPARE(cell->transEdit()->text(), QStringLiteral("100"));
    QVERIFY(cell->transEdit()->hasAcceptableInput());
    // setText does not refuse a value the validator rejects, so 101 stands in the field and only
    // hasAcceptableInput tells it from a good one.
    cell->transEdit()->setText(QStringLiteral("101"));
    QVERIFY(!cell->transEdit()->hasAcceptableInput());
    cell->transEdit()->clear();

    row->setChecked(true);
    row->areaCombo()->setCurrentIndex(2);
    ORVEX_OSD_CONTENT_S out{};
    collectContent(*page, &out, QString());
    QCOMPARE(itemType(out, 2, 0), 21);
    QCOMPARE(itemText(out, 2, 0), QStringLiteral("0"));
    // An empty transparency is written as 0, and the collect puts the 0 into the field too, so
    // that the page shows what was sent.
    QCOMPARE(cell->transEdit()->text(), QStringLiteral("0"));

    list->setCurrentIndex(list->findData(2));
    QVERIFY(!cell->transEdit()->isVisible());
    QVERIFY(!upload->isVisible());

    // A recorder never shows the picture widgets.
    OsdRecords r = recorderRecords();
    putList(r.cap, ORVEX_OSDCAP_OFF_CONTENT_TYPE_COUNT, ORVEX_OSDCAP_OFF_CONTENT_TYPES, {1, 2, 12, 21});
    // The two rows of the recorder's own areas are fixed. A third row is added because only there
    // can a content be chosen at all.
    setRecordInt32(r.cap, ORVEX_OSDCAP_OFF_ROW_COUNT, 3);
    QVERIFY(fillPage(*page, 101, r));
    QComboBox *recorderList = page->row(2)->contentCell()->contentCombo();
    recorderList->setCurrentIndex(recorderList->findData(21));
    QVERIFY(!upload->isVisible());
}

void TestAdvOSDWgt::rowsOfOneAreaFillItsSlotsAndAFullAreaIsReported()
{
    auto page = fill(cameraRecords());
    m_messages->take();
    // Area 1 holds two items, both taken by rows 0 and 1: a third row there finds no place.
    CTableRowData *row = page->row(4);
    row->setChecked(true);
    row->areaCombo()->setCurrentIndex(0);
    typeAndLeave(row->contentCell()->textEdit(), QStringLiteral("Extra"));
    ORVEX_OSD_CONTENT_S out{};
    collectContent(*page, &out, QString());
    QCOMPARE(itemType(out, 0, 0), 2);
    QCOMPARE(itemText(out, 0, 1), QStringLiteral("Gate 3"));
    QCOMPARE(areaField(out, 0, ORVEX_OSD_AREA_OFF_ENABLE), 1);
    const QStringList shown = m_messages->take();
    // One message for the one row that found no slot. It gives the row counted from 1, so index 4
    // is named as row 5, while the two items placed before it stay as they were.
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(QStringLiteral("row 5")), qPrintable(shown.first()));
    // The same loss is not reported again on the next collect.
    collectContent(*page, &out, QString());
    QVERIFY(m_messages->take().isEmpty());

    // Emptying row 2's text frees its slot for row 5, in row order.
    typeAndLeave(page->row(1)->contentCell()->textEdit(), QString());
    // Slots are given out afresh on each collect. Without a text row 1 is unchecked and takes no
    // slot, so the text that was lost before now gets slot 1.
    collectContent(*page, &out, QString());
    QVERIFY(!page->row(1)->isChecked());
    QCOMPARE(itemText(out, 0, 1), QStringLiteral("Extra"));
}

void TestAdvOSDWgt::rowPressChecksAndSelectsTheRow()
{
    auto page = fill(cameraRecords());
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    CTableRowData *row = page->row(5);
    QVERIFY(!row->isChecked());
    // The click goes to the number cell and not to the check box. One press has to check the row,
    // make it current and select its area: row 5 is empty and keeps area 5, shown as Area6 because
    // titles count from 1.
    QTest::mouseClick(row->numberCell(), Qt::LeftButton);
    QVERIFY(row->isChecked());
    auto *table = page->findChild<QTableWidget *>(QStringLiteral("oTableWidget"));
    QCOMPARE(table->currentRow(), 5);
    QCOMPARE(page->selectedArea(), 5);
    QCOMPARE(page->findChild<QGroupBox *>(QStringLiteral("oOSDGbx"))->title(), QStringLiteral("Overlay Area6"));
}

void TestAdvOSDWgt::wheelOverAListChangesNothing()
{
    auto page = fill(cameraRecords());
    QComboBox *areas = page->row(3)->areaCombo();
    const int before = areas->currentIndex();
    // One notch downwards, sent straight to the list. An ordinary combo box would step to the next
    // entry, which would move the row to another area while the user only meant to scroll the
    // table.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(areas, &wheel);
    QCOMPARE(areas->currentIndex(), before);
}

// ---- Areas -------------------------------------------------------------------------------------------

void TestAdvOSDWgt::draggedAndTypedPositionsReachTheRecord()
{
    auto page = fill(cameraRecords());
    QSignalSpy content(page.get(), &CAdvOSDPage::sigContentChanged);
    page->onSelectRow(2);
    QCOMPARE(page->selectedArea(), 1);
    auto *x = page->findChild<QLineEdit *>(QStringLiteral("oOSDXEdit"));
    auto *y = page->findChild<QLineEdit *>(QStringLiteral("oOSDYEdit"));
    QCOMPARE(x->text(), QStringLiteral("68"));
    QCOMPARE(y->text(), QStringLiteral("90"));

    // The drag reports x 9950, but the page works in whole percent: 9950 / 100 gives 99 in the
    // edit, and the record gets 99 * 100 = 9900. The remainder of 50 is dropped and not rounded
    // up.
    emit page->videoWidget()->sigAreaPosChanged(1, QPoint(9950, 4000));
    QCOMPARE(x->text(), QStringLiteral("99"));
    QCOMPARE(y->text(), QStringLiteral("40"));
    // Both coordinates changed but the contents are sent once. The repeated drag below falls on
    // the same whole percent and must send nothing, even though 9950 differs from the stored 9900.
    QCOMPARE(content.count(), 1);
    // The same position again changes nothing.
    emit page->videoWidget()->sigAreaPosChanged(1, QPoint(9950, 4000));
    QCOMPARE(content.count(), 1);
    ORVEX_OSD_CONTENT_S out{};
    collectContent(*page, &out, QString());
    QCOMPARE(areaField(out, 1, ORVEX_OSD_AREA_OFF_X), 9900);

    typeAndLeave(y, QStringLiteral("50"));
    QCOMPARE(content.count(), 2);
    QCOMPARE(page->areaPosition(1), QPoint(9900, 5000));
    collectContent(*page, &out, QString());
    QCOMPARE(areaField(out, 1, ORVEX_OSD_AREA_OFF_Y), 5000);
    // The edits take 0 to 99 only.
    QVERIFY(x->validator());
    int pos = 0;
    QString typed = QStringLiteral("100");
    // The validator is asked directly, because setText would accept the text anyway. Invalid means
    // that a third digit cannot even be typed. validate takes its text and position by reference,
    // hence the two variables.
    QCOMPARE(x->validator()->validate(typed, pos), QValidator::Invalid);

    // A drag of an area that is not selected leaves the edits alone.
    emit page->videoWidget()->sigAreaPosChanged(3, QPoint(1000, 1000));
    QCOMPARE(y->text(), QStringLiteral("50"));
}

void TestAdvOSDWgt::liveViewDrawsTheLoadedAreas()
{
    OsdRecords r = cameraRecords();
    // Cuts the count to 3 while the entry of area 3 stays in the record, enabled and with a
    // picture. The live view must go by the count and leave that area off.
    setRecordInt32(r.content, 0, 3);
    auto page = fill(r);
    CVideoWidget *video = page->videoWidget();
    QCOMPARE((QList<int>{video->areaEnabled(0), video->areaEnabled(1), video->areaEnabled(2), video->areaEnabled(3)}),
             (QList<int>{1, 1, 0, 0}));
    QCOMPARE(video->areaText(1), QStringLiteral("Area2"));
    QCOMPARE(video->areaText(7), QStringLiteral("Area8"));
    QPoint pos;
    video->getAreaPos(1, &pos);
    QCOMPARE(pos, QPoint(6800, 9000));
    // Area 4 lies behind the loaded count, so it has no position from the record and stands at the
    // origin, although its label was set like those of the others.
    video->getAreaPos(4, &pos);
    QCOMPARE(pos, QPoint(0, 0));
}

void TestAdvOSDWgt::headerChecksAndUnchecksAllRows()
{
    auto page = fill(cameraRecords());
    QSignalSpy content(page.get(), &CAdvOSDPage::sigContentChanged);
    auto *table = page->findChild<QTableWidget *>(QStringLiteral("oTableWidget"));
    table->setCurrentCell(1, 0);
    // Only column 0, with the check boxes, acts on a header click. A click on another header must
    // neither change a row nor send anything.
    page->onTableHeaderClicked(1);
    QCOMPARE(content.count(), 0);
    // Every row with a text is checked: all are unchecked.
    page->onTableHeaderClicked(0);
    for (int i = 0; i < page->rowCount(); ++i)
        QVERIFY(!page->row(i)->isChecked());
    page->onTableHeaderClicked(0);
    for (int i = 0; i < page->rowCount(); ++i)
        QVERIFY(page->row(i)->isChecked());
    // One signal for each of the two clicks, not one for each row. The eight check boxes must
    // therefore change without each of them sending the contents. The current row also stays where
    // it was.
    QCOMPARE(content.count(), 2);
    QCOMPARE(table->currentRow(), 1);

    // A disabled check box keeps its state.
    page->row(6)->checkCell()->setEnabled(false);
    page->row(6)->setChecked(false);
    // Row 7 needs a text here. Only rows with a text decide whether the header checks or unchecks,
    // and with this one unchecked the click has to check the rows.
    typeAndLeave(page->row(7)->contentCell()->textEdit(), QStringLiteral("x"));
    page->row(7)->setChecked(false);
    page->onTableHeaderClicked(0);
    QVERIFY(page->row(7)->isChecked());
    QVERIFY(!page->row(6)->isChecked());
}

// ---- Style -------------------------------------------------------------------------------------------

void TestAdvOSDWgt::styleCollectWritesOnlyWhatThePageOwns()
{
    auto page = fill(cameraRecords());
    QSignalSpy style(page.get(), &CAdvOSDPage::sigStyleChanged);
    auto *size = page->findChild<QComboBox *>(QStringLiteral("oFontSizeCbo"));
    QCOMPARE(size->currentData().toInt(), 2);
    QCOMPARE(page->findChild<QComboBox *>(QStringLiteral("oDateFmtCbo"))->currentText(), QStringLiteral("dd/MM/yyyy"));
    size->setCurrentIndex(size->findData(0));
    QCOMPARE(style.count(), 1);

    page->onSelectRow(2);
    auto *align = page->findChild<QComboBox *>(QStringLiteral("oAlignCbo"));
    // Selecting a row loads the alignment of its area into the list. That is no edit, so the count
    // of style changes stays at 1 until the alignment is really changed.
    QCOMPARE(align->currentData().toInt(), 1);
    QCOMPARE(style.count(), 1);
    align->setCurrentIndex(0);
    QCOMPARE(style.count(), 2);

    ORVEX_OSD_CONTENT_STYLE_S out{};
    // Each alignment starts at 7, a marker to look for afterwards. Only area 1, selected and
    // changed above, may come back different; a page that wrote all eight would overwrite what it
    // was given for the others.
    for (int n = 0; n < 8; ++n)
        setRecordInt32(out, size_t(ORVEX_OSD_STYLE_OFF_ALIGN + 4 * n), 7);
    collectStyle(*page, &out);
    QCOMPARE(recordInt32(out, ORVEX_OSD_STYLE_OFF_FONT_SIZE), 0);
    QCOMPARE(recordInt32(out, ORVEX_OSD_STYLE_OFF_EFFECT), 1);
    QCOMPARE(recordInt32(out, ORVEX_OSD_STYLE_OFF_FONT_COLOR), 0x00FF00);
    QCOMPARE(recordInt32(out, ORVEX_OSD_STYLE_OFF_DATE_FORMAT), 100);
    QCOMPARE(recordInt32(out, ORVEX_OSD_STYLE_OFF_TIME_FORMAT), 2);
    QCOMPARE(recordInt32(out, ORVEX_OSD_STYLE_OFF_MIN_MARGIN), 2);
    for (int n = 0; n < 8; ++n)
        QCOMPARE(recordInt32(out, size_t(ORVEX_OSD_STYLE_OFF_ALIGN + 4 * n)), n == 1 ? 0 : 7);

    // A recorder channel: no effect or margin lists, so the channel's effect and margin go back as read,
    // and no colour to write.
    OsdRecords r = recorderRecords();
    setRecordInt32(r.style, ORVEX_OSD_STYLE_OFF_EFFECT, 3);
    setRecordInt32(r.style, ORVEX_OSD_STYLE_OFF_MIN_MARGIN, 2);
    fillPage(*page, 101, r);
    // Starts from the channel's own style and then changes the colour to a value the page never
    // loaded. If that value survives the collect, the page wrote no colour at all, not even the
    // one it read.
    ORVEX_OSD_CONTENT_STYLE_S recorder = r.style;
    setRecordInt32(recorder, ORVEX_OSD_STYLE_OFF_FONT_COLOR, 0x123456);
    collectStyle(*page, &recorder);
    QCOMPARE(recordInt32(recorder, ORVEX_OSD_STYLE_OFF_EFFECT), 3);
    QCOMPARE(recordInt32(recorder, ORVEX_OSD_STYLE_OFF_MIN_MARGIN), 2);
    QCOMPARE(recordInt32(recorder, ORVEX_OSD_STYLE_OFF_FONT_COLOR), 0x123456);
}

void TestAdvOSDWgt::fontColourFollowsTheColourDialog()
{
    auto page = fill(cameraRecords());
    QSignalSpy style(page.get(), &CAdvOSDPage::sigStyleChanged);
    auto *edit = page->findChild<QLineEdit *>(QStringLiteral("oFontColorEdt"));
    // The record keeps the colour as red, green and blue from the high byte down: 0x00FF00 is
    // plain green, and the red chosen below goes back as 0xFF0000.
    QCOMPARE(edit->text(), QStringLiteral("#00ff00"));
    QVERIFY(edit->styleSheet().contains(QStringLiteral("#00ff00")));

    QColor offered;
    CAdvOSDWgt::setColorHook([&offered](const QColor &initial) {
        offered = initial;
        // An invalid colour is what Qt's colour dialog returns when it is cancelled. The page must
        // then keep its colour and send no change; the hook also records which colour was offered
        // at the start.
        return QColor();
    });
    page->onColorBtnClicked();
    QCOMPARE(offered, QColor(0, 255, 0));
    QCOMPARE(edit->text(), QStringLiteral("#00ff00"));
    QCOMPARE(style.count(), 0);

    CAdvOSDWgt::setColorHook([](const QColor &) { return QColor(255, 0, 0); });
    page->onColorBtnClicked();
    QCOMPARE(edit->text(), QStringLiteral("#ff0000"));
    QCOMPARE(edit->styleSheet(), QStringLiteral("QPushButton{background-color: rgb(255,0,0);}"));
    QCOMPARE(style.count(), 1);
    ORVEX_OSD_CONTENT_STYLE_S out{};
    collectStyle(*page, &out);
    QCOMPARE(recordInt32(out, ORVEX_OSD_STYLE_OFF_FONT_COLOR), 0xFF0000);
}

void TestAdvOSDWgt::fullScreenDisconnectsTheControls()
{
    CAdvOSDWgt page;
    QSignalSpy style(&page, &CAdvOSDPage::sigStyleChanged);
    auto *size = page.findChild<QComboBox *>(QStringLiteral("oFontSizeCbo"));
    // The page has not been filled, so the list is given two entries by hand. Without them
    // setCurrentIndex would change nothing and the check would pass for the wrong reason.
    size->addItems({QStringLiteral("a"), QStringLiteral("b")});
    // Before the first fill nothing is connected, also after the live view leaves full screen.
    emit page.videoWidget()->sigLiveRestoreScreen();
    size->setCurrentIndex(1);
    QCOMPARE(style.count(), 0);

    const OsdRecords r = cameraRecords();
    fillPage(page, 1, r);
    emit page.videoWidget()->sigLiveFullScreen();
    // Moves the list while it is disconnected and, besides, puts it on index 0, so that the step
    // to index 1 after the restore is a real change that emits a signal.
    size->setCurrentIndex(0);
    QCOMPARE(style.count(), 0);
    emit page.videoWidget()->sigLiveRestoreScreen();
    size->setCurrentIndex(1);
    QCOMPARE(style.count(), 1);
}

// ---- Picture -----------------------------------------------------------------------------------------

void TestAdvOSDWgt::pictureFileIsCheckedBeforeUpload_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("expected");
    QTest::newRow("24-bit BMP") << "a.bmp" << int(QImage::Format_RGB888) << QByteArray("BMP") << 16
                                << int(AdvOsd::PictureCheck::Ok);
    QTest::newRow("32-bit PNG") << "b.png" << int(QImage::Format_ARGB32) << QByteArray("PNG") << 16
                                << int(AdvOsd::PictureCheck::Ok);
    QTest::newRow("24-bit PNG") << "c.png" << int(QImage::Format_RGB888) << QByteArray("PNG") << 16
                                << int(AdvOsd::PictureCheck::Ok);
    QTest::newRow("8-bit BMP") << "d.bmp" << int(QImage::Format_Indexed8) << QByteArray("BMP") << 16
                               << int(AdvOsd::PictureCheck::WrongDepth);
    QTest::newRow("grey PNG") << "e.png" << int(QImage::Format_Grayscale8) << QByteArray("PNG") << 16
                              << int(AdvOsd::PictureCheck::WrongDepth);
    // The file name says PNG but the content is JPEG. The check has to look at the content, since
    // the suffix would let it pass.
    QTest::newRow("JPEG named PNG") << "f.png" << int(QImage::Format_RGB888) << QByteArray("JPG") << 16
                                    << int(AdvOsd::PictureCheck::WrongFormat);
    // 160 pixels of three bytes make 480 bytes a line, and 160 lines make 76800 bytes, over the
    // limit of 65536. At 16 by 16 the same format needs only 768 bytes and the headers.
    QTest::newRow("BMP over 64K") << "g.bmp" << int(QImage::Format_RGB888) << QByteArray("BMP") << 160
                                  << int(AdvOsd::PictureCheck::TooLarge);
    QTest::newRow("missing") << "" << 0 << QByteArray() << 0 << int(AdvOsd::PictureCheck::Unreadable);
}

void TestAdvOSDWgt::pictureFileIsCheckedBeforeUpload()
{
    QFETCH(QString, name);
    QFETCH(int, format);
    QFETCH(QByteArray, kind);
    QFETCH(int, side);
    QFETCH(int, expected);
    QTemporaryDir dir;
    // This file is never written. The case with an empty kind keeps the path and stands for a file
    // that cannot be read.
    QString path = dir.path() + QStringLiteral("/none.png");
    if (!kind.isEmpty()) {
        QImage image(side, side, QImage::Format(format));
        if (format == QImage::Format_Indexed8) {
            // An indexed image needs its colour table before it is saved. fill(1) then means entry
            // 1 of the table, while the true colour images are filled with a colour.
            image.setColorCount(2);
            image.setColor(0, qRgb(0, 0, 0));
            image.setColor(1, qRgb(255, 255, 255));
            image.fill(1);
        } else {
            image.fill(Qt::red);
        }
        path = dir.path() + QLatin1Char('/') + name;
        // The format is passed explicitly; otherwise Qt would choose it by the suffix and the JPEG
        // case would write a real PNG.
        QVERIFY(image.save(path, kind.constData()));
    }
    QCOMPARE(int(AdvOsd::checkPictureFile(path)), expected);

    auto page = fill(cameraRecords());
    QSignalSpy upload(page.get(), &CAdvOSDPage::sigPicFileUpload);
    page->findChild<QLineEdit *>(QStringLiteral("oUploadPicFileEdt"))->setText(path);
    m_messages->take();
    page->findChild<QPushButton *>(QStringLiteral("oSaveBtn"))->click();
    const bool ok = expected == int(AdvOsd::PictureCheck::Ok);
    QCOMPARE(upload.count(), ok ? 1 : 0);
    // A refused picture gives exactly one message and no upload signal, a good one the signal and
    // no message. Messages from the fill were taken before the click, so they do not count.
    QCOMPARE(m_messages->take().size(), ok ? 0 : 1);
    if (ok)
        QCOMPARE(page->getPicFilePath(), path);
}

void TestAdvOSDWgt::pictureFolderIsRemembered()
{
    auto page = fill(cameraRecords());
    QStringList starts;
    QString answer = QStringLiteral("/srv/pictures/logo.png");
    // Stands in for the file dialog and notes the folder it was asked to start in. It answers only
    // an open dialog whose filter includes BMP. The answer is captured by reference, so clearing
    // it below turns the second call into a cancelled dialog.
    CVXFileDialog::setHook([&](CVXFileDialog::Kind kind, const QString &, const QString &start, const QString &filter) {
        starts << start;
        return kind == CVXFileDialog::OpenFile && filter.contains(QStringLiteral("*.bmp")) ? answer : QString();
    });
    page->onPicFileBtnClicked();
    QCOMPARE(page->getPicFilePath(), answer);
    answer.clear();
    page->onPicFileBtnClicked();
    QCOMPARE(page->getPicFilePath(), QStringLiteral("/srv/pictures/logo.png"));
    // The first dialog gets no start folder, the second the folder of the file chosen before, with
    // its closing slash. The cancelled second dialog leaves the chosen path alone.
    QCOMPARE(starts, (QStringList{QString(), QStringLiteral("/srv/pictures/")}));
}

// ---- Live view and the way to the device ------------------------------------------------------------

void TestAdvOSDWgt::liveViewFailureIsShown()
{
    QVERIFY(loadAdvTestFleet());
    CAdvOSDWgt page;
    m_messages->take();
    // An empty device cannot be opened, which has to show as one error message besides the false
    // result. The same page then opens a logged-in camera, so a failure does not block the next
    // attempt.
    QVERIFY(!page.startRealPlay(CUIDeviceBean()));
    QCOMPARE(m_messages->take(), QStringList{QStringLiteral("Error: Failed to open media stream!")});
    QVERIFY(page.startRealPlay(loggedInAdvDevice(QStringLiteral("127.0.5.1"))));
    QVERIFY(m_messages->take().isEmpty());
    page.stopRealPlay();
}

void TestAdvOSDWgt::changeReachesTheSimulatedDevice()
{
    QVERIFY(loadAdvTestFleet());
    registerFakeAdvPages(allAdvPages());
    // The real page is registered after the fakes so that the dialog makes it for the OSD page.
    // The cast of osdPage() further down fails if a fake is there instead.
    CAdvOSDWgt::registerPage();
    // Declared before the dialog so that it is destroyed after it, also when a check ends the test
    // early: the dialog is connected to the engine. The normal end keeps the same order, with the
    // dialog reset first and the engine stopped next.
    CEngineOnThread engine;
    auto dlg = std::make_unique<CAdvCfgDlg>();
    dlg->connectEngine(engine.create());
    engine.start();
    const CUIDeviceBean camera = loggedInAdvDevice(QStringLiteral("127.0.5.1"));
    QList<CUIDeviceBean> all{camera};
    dlg->SetCfgDevTotalNum(all);
    QVERIFY(openAdvDialog(dlg.get(), {camera}));
    dlg->on_oOSDBtn_clicked();
    // The load runs through the engine on its own thread. Reading rows before it has ended would
    // find them empty, so the test waits here.
    QVERIFY(pageLoadsEnded(&*dlg));
    auto *page = qobject_cast<CAdvOSDWgt *>(dlg->osdPage());
    QVERIFY(page);
    // The fleet's camera: the date and time, and its name as custom text.
    QCOMPARE(page->row(0)->contentText(), QStringLiteral("<Date & Time>"));
    QCOMPARE(page->row(1)->contentText(), QStringLiteral("Gate bullet"));

    // The journal is switched on only after the page has loaded, so it holds the calls that follow
    // from the edits and not those of opening the dialog.
    ORVEX_Sim_SetJournal(1);
    CTableRowData *row = page->row(2);
    row->setChecked(true);
    row->areaCombo()->setCurrentIndex(2);
    typeAndLeave(row->contentCell()->textEdit(), QStringLiteral("Loading bay"));
    auto *size = page->findChild<QComboBox *>(QStringLiteral("oFontSizeCbo"));
    size->setCurrentIndex(size->findData(0));
    // Each edit is written at once, the whole record collected from the page.
    int contentWrites = 0;
    // The channel is taken from the journal entry of the write and used for reading back, so the
    // record is read from where the page really wrote.
    int channel = -1;
    QList<QByteArray> styles;
    // The lambda is repeated until it returns true. The counts stand outside it and add up over
    // the repeats, so the contents and the style may be written at different moments. A second
    // write of either kind makes the comparison false.
    QTRY_VERIFY([&] {
        const QJsonArray journal = takeSimJournal();
        for (const QJsonValue &v : journal) {
            const QJsonObject e = v.toObject();
            if (e.value(QStringLiteral("call")).toString() == QLatin1String("ORVEX_SetDevConfig") &&
                e.value(QStringLiteral("command")).toInt() == ORVEX_SET_OSD_CONTENT) {
                ++contentWrites;
                channel = e.value(QStringLiteral("channel")).toInt();
            }
        }
        styles += writtenRecords(journal, ORVEX_SET_OSD_STYLE);
        return contentWrites == 1 && styles.size() == 1;
    }());
    const QByteArray content =
        readSimRecord(QStringLiteral("127.0.5.1"), ORVEX_GET_OSD_CONTENT, ORVEX_OSD_CONTENT_SIZE, channel);
    // Offset of the first item of area 0. Another area is reached by adding its index times the
    // area size, and 4 more skip the item's type to get to the text. The enabled flag is the first
    // field of an area and needs neither.
    const int itemsAt = ORVEX_OSD_OFF_FIRST_AREA + ORVEX_OSD_AREA_OFF_ITEMS;
    QCOMPARE(recordText(content, itemsAt + 2 * ORVEX_OSD_AREA_SIZE + 4), QStringLiteral("Loading bay"));
    QCOMPARE(int32Of(content, ORVEX_OSD_OFF_FIRST_AREA + 2 * ORVEX_OSD_AREA_SIZE), 1);
    // The name in area 1 was not edited. It must still be there, because the page writes the whole
    // record and not just the changed area.
    QCOMPARE(recordText(content, itemsAt + ORVEX_OSD_AREA_SIZE + 4), QStringLiteral("Gate bullet"));
    QCOMPARE(int32Of(styles.first(), ORVEX_OSD_STYLE_OFF_FONT_SIZE), 0);
    // The rest of the style is what the device answered.
    QCOMPARE(int32Of(styles.first(), ORVEX_OSD_STYLE_OFF_FONT_COLOR), 0xFFFFFF);

    // A checked picture is uploaded to the channel; a refused one never leaves the page.
    QTemporaryDir dir;
    const QString picture = dir.path() + QStringLiteral("/logo.bmp");
    QImage logo(40, 20, QImage::Format_RGB888);
    logo.fill(Qt::blue);
    QVERIFY(logo.save(picture, "BMP"));
    const QString tooLarge = dir.path() + QStringLiteral("/banner.bmp");
    // 400 pixels of three bytes over 200 lines make 240000 bytes, far over 65536. The logo, at 40
    // by 20, needs 2400 bytes and the headers and passes.
    QImage banner(400, 200, QImage::Format_RGB888);
    banner.fill(Qt::blue);
    QVERIFY(banner.save(tooLarge, "BMP"));
    auto *path = page->findChild<QLineEdit *>(QStringLiteral("oUploadPicFileEdt"));
    auto *upload = page->findChild<QPushButton *>(QStringLiteral("oSaveBtn"));
    // The refused picture goes first. Had it been sent, its import would come ahead of the good
    // one and the list of sizes below would not match.
    path->setText(tooLarge);
    upload->click();
    path->setText(picture);
    upload->click();
    QList<qint64> imported;
    QTRY_VERIFY([&] {
        for (const QJsonValue &v : takeSimJournal()) {
            if (v.toObject().value(QStringLiteral("call")).toString() == QLatin1String("ORVEX_ImportFile"))
                imported << qint64(v.toObject().value(QStringLiteral("size")).toDouble());
        }
        return !imported.isEmpty();
    }());
    // The size identifies the file: one import, exactly as large as the logo on disk.
    QCOMPARE(imported, QList<qint64>{QFileInfo(picture).size()});
    dlg.reset();
    engine.stop();
    // The registry outlives the test, so the page is taken out again.
    CAdvPageRegistry::instance()->unregisterPage(AdvPageOSD);
}

// Builds a main with a QApplication, which the widgets need, and runs the private slots. The moc
// file is included below because the class with Q_OBJECT stands in this source file and not in a
// header.
QTEST_MAIN(TestAdvOSDWgt)
#include "tst_advosdwgt.moc"
