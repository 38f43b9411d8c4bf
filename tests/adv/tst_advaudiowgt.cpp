// The audio page on its own, filled with built records: the formats and sampling rates the capability
// offers, the input switch and gain, what a change of format does to the rates, and the write-back that
// keeps every byte the page does not own.

#include "adv/adv_audioWgt.h"
#include "support/advencoderecords.h"
#include "widgets/custombasecombobox.h"
#include "widgets/vxlineedit.h"

#include "orvexsdk_advcfg.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

QStringList itemTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// Lays five 32-bit values from byte 0: off at 0, a marker at 4, format at 8, rate at 12 and gain
// at 16. The checks pass these offsets to fieldOf. The switch is stored inverted, so off = 0 is a
// page whose input is on.
ORVEX_AUDIO_CFG_S audioCfg(int off, int format, int rate, int gain)
{
    ORVEX_AUDIO_CFG_S record{};
    // Bytes the page does not own carry a pattern that must come back unchanged.
    for (size_t i = 0; i < sizeof(record.abyData); ++i)
        record.abyData[i] = uint8_t(i * 7 + 3);
    const int32_t fields[] = {off, 0x0badf00d, format, rate, gain};
    std::memcpy(record.abyData, fields, sizeof(fields));
    return record;
}

// The page's save into the record, as the dialog collects it.
void collect(CAdvAudioWgt &page, ORVEX_AUDIO_CFG_S *record)
{
    // The page fills a typed CDevAudioCfg rather than raw bytes; collectInto brings the result
    // back into the record, so the checks that follow can read it by offset.
    collectInto(record, [&page](CDevAudioCfg *audio) { page.getAudioCfg(audio); });
}

// Copies the four bytes out instead of casting the pointer, so alignment does not matter. The
// offset has to leave four bytes within abyData.
int32_t fieldOf(const ORVEX_AUDIO_CFG_S &record, int offset)
{
    int32_t value = 0;
    std::memcpy(&value, record.abyData + offset, 4);
    return value;
}

} // namespace

// Each test builds a page of its own, so the slots share no state and can run singly or in any
// order.
class TestAdvAudioWgt : public QObject
{
    Q_OBJECT
private slots:
    void formatsAndRatesComeFromTheCapability();
    void changingTheFormatRefillsTheRates();
    void inputSwitchAndGain_data();
    void inputSwitchAndGain();
    void countsAreHeldToTheRecord();
    void saveKeepsWhatThePageDoesNotOwn();
    void groupFollowsTheLoad();
    void captionsAreWholeAndApartFromTheirFields();
    void disabledFieldsLookDisabled();
};

void TestAdvAudioWgt::formatsAndRatesComeFromTheCapability()
{
    CAdvAudioWgt page;
    // Format code 9 and rate code 8 have no text, so neither reaches its list: three formats show
    // as two, and rates 6, 0, 8 show as 48 and 8. Rates are codes, not kHz: the configured rate 0
    // is the entry reading "8".
    QVERIFY(
        page.initAudioCfg(typedOf(audioCap({{1, {0}}, {9, {0, 1}}, {6, {6, 0, 8}}})), typedOf(audioCfg(0, 6, 0, 128))));
    QCOMPARE(itemTexts(page.formatCombo()), (QStringList{"G.711A", "AAC-LC"}));
    QCOMPARE(page.formatCombo()->currentText(), QStringLiteral("AAC-LC"));
    QCOMPARE(itemTexts(page.sampleRateCombo()), (QStringList{"48", "8"}));
    QCOMPARE(page.sampleRateCombo()->currentText(), QStringLiteral("8"));
    QCOMPARE(page.gainEdit()->text(), QStringLiteral("128"));
    QVERIFY(page.onButton()->isChecked());

    // A configured rate the format does not offer leaves none chosen.
    QVERIFY(page.initAudioCfg(typedOf(audioCap({{6, {6, 0}}})), typedOf(audioCfg(0, 6, 3, 10))));
    QCOMPARE(page.sampleRateCombo()->currentIndex(), -1);
    // A configured format the capability lacks leaves both lists without a choice.
    QVERIFY(page.initAudioCfg(typedOf(audioCap({{1, {0}}})), typedOf(audioCfg(0, 2, 0, 10))));
    QCOMPARE(page.formatCombo()->currentIndex(), -1);
    QCOMPARE(page.sampleRateCombo()->count(), 0);

    QString text;
    // The answer tells whether the code has a text; only then is the text compared.
    QVERIFY(advaudio::formatText(5, &text));
    QCOMPARE(text, QStringLiteral("Auto"));
    QVERIFY(!advaudio::formatText(7, &text));
    QVERIFY(advaudio::sampleRateText(2, &text));
    QCOMPARE(text, QStringLiteral("22.05"));
    QVERIFY(!advaudio::sampleRateText(8, &text));
}

void TestAdvAudioWgt::changingTheFormatRefillsTheRates()
{
    CAdvAudioWgt page;
    QVERIFY(page.initAudioCfg(typedOf(audioCap({{1, {0}}, {6, {6, 0}}})), typedOf(audioCfg(0, 1, 0, 60))));
    QCOMPARE(itemTexts(page.sampleRateCombo()), (QStringList{"8"}));
    // Index 1 is format 6. The refill picks its first rate, code 6 ("48"), and does not keep the
    // earlier choice of code 0, though format 6 offers that too.
    page.formatCombo()->setCurrentIndex(1);
    QCOMPARE(itemTexts(page.sampleRateCombo()), (QStringList{"48", "8"}));
    QCOMPARE(page.sampleRateCombo()->currentText(), QStringLiteral("48"));
    // A fresh record with format 1 and rate 0, so the 6 found in both fields can only have come
    // from the page.
    ORVEX_AUDIO_CFG_S saved = audioCfg(0, 1, 0, 60);
    collect(page, &saved);
    QCOMPARE(fieldOf(saved, 8), 6);
    QCOMPARE(fieldOf(saved, 12), 6);

    // No format chosen: no rates, and the record keeps the format and rate it holds.
    page.formatCombo()->setCurrentIndex(-1);
    QCOMPARE(page.sampleRateCombo()->count(), 0);
    // The record still holds 6 and 6 from the save before. A page that wrote an index of -1 or a
    // default for the missing choice would change them.
    collect(page, &saved);
    QCOMPARE(fieldOf(saved, 8), 6);
    QCOMPARE(fieldOf(saved, 12), 6);
}

void TestAdvAudioWgt::inputSwitchAndGain_data()
{
    QTest::addColumn<int>("off");
    QTest::addColumn<QString>("typed"); // empty: left as loaded
    QTest::addColumn<bool>("onChecked");
    QTest::addColumn<int>("savedOff");
    QTest::addColumn<int>("savedGain");
    QTest::addColumn<QString>("shownGain");
    QTest::newRow("on") << 0 << "" << true << 0 << 90 << "90";
    // Loading accepts any nonzero value as off, but saving writes 1: the 2 that was loaded does
    // not come back.
    QTest::newRow("any other value is off") << 2 << "" << false << 1 << 90 << "90";
    QTest::newRow("300 is held to 255") << 0 << "300" << true << 0 << 255 << "255";
    // "<clear>" is a marker the test turns into clear(), because an empty text in this column
    // already means that the field is not touched.
    QTest::newRow("empty is 0") << 0 << "<clear>" << true << 0 << 0 << "0";
}

void TestAdvAudioWgt::inputSwitchAndGain()
{
    QFETCH(int, off);
    QFETCH(QString, typed);
    QFETCH(bool, onChecked);
    QFETCH(int, savedOff);
    QFETCH(int, savedGain);
    QFETCH(QString, shownGain);
    CAdvAudioWgt page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(page.initAudioCfg(typedOf(audioCap({{1, {0}}})), typedOf(audioCfg(off, 1, 0, 90))));
    QCOMPARE(page.onButton()->isChecked(), onChecked);
    QCOMPARE(page.offButton()->isChecked(), !onChecked);
    CVXLineEdit *gain = page.gainEdit();
    QCOMPARE(gain->toolTip(), QStringLiteral("[0 ~ 255]"));
    if (typed == QLatin1String("<clear>")) {
        gain->clear();
    } else if (!typed.isEmpty()) {
        gain->setFocus();
        // Without the selection the typed digits would join the loaded 90 instead of replacing it.
        gain->selectAll();
        QTest::keyClicks(gain, typed);
        QTest::keyClick(gain, Qt::Key_Return);
    }
    ORVEX_AUDIO_CFG_S saved = audioCfg(off, 1, 0, 90);
    collect(page, &saved);
    QCOMPARE(fieldOf(saved, 0), savedOff);
    QCOMPARE(fieldOf(saved, 16), savedGain);
    // Read after the save, so the field must by then show the value that was stored: 300 typed
    // gives 255 in both, and an emptied field gives 0 in both.
    QCOMPARE(gain->text(), shownGain);
}

void TestAdvAudioWgt::countsAreHeldToTheRecord()
{
    ORVEX_AUDIO_CAP_S cap = audioCap({{2, {0}}});
    int32_t count = 1000;
    // Overwrites the count of a record built with one format, so it claims 1000 and reading must
    // stop at ORVEX_AUDIOCAP_FORMAT_MAX.
    std::memcpy(cap.abyData + ORVEX_AUDIOCAP_OFF_FORMAT_COUNT, &count, 4);
    // Every slot of the record holds a format with a rate count past its room.
    for (int i = 0; i < ORVEX_AUDIOCAP_FORMAT_MAX; ++i) {
        const int at = ORVEX_AUDIOCAP_OFF_FORMATS + i * ORVEX_AUDIOCAP_FORMAT_SIZE;
        // i % 7 keeps the codes within 0 to 6. Code 7 has no text and would be left out of the
        // list, which would upset the count compared below.
        const int32_t fields[] = {i % 7, 0x7fffffff};
        std::memcpy(cap.abyData + at, fields, sizeof(fields));
    }
    const QVector<CDevAudioCap::Format> formats = typedOf(cap).formats;
    QCOMPARE(formats.size(), ORVEX_AUDIOCAP_FORMAT_MAX);
    QCOMPARE(formats.first().rates.size(), ORVEX_AUDIOCAP_RATE_MAX);
    CAdvAudioWgt page;
    QVERIFY(page.initAudioCfg(typedOf(cap), typedOf(audioCfg(0, 3, 0, 1))));
    QCOMPARE(page.formatCombo()->count(), ORVEX_AUDIOCAP_FORMAT_MAX);
    QCOMPARE(page.formatCombo()->currentText(), QStringLiteral("ADPCM"));

    // A negative count has to read as no formats; converted to an unsigned size it would become a
    // huge one.
    count = -3;
    std::memcpy(cap.abyData + ORVEX_AUDIOCAP_OFF_FORMAT_COUNT, &count, 4);
    QVERIFY(typedOf(cap).formats.isEmpty());
}

void TestAdvAudioWgt::saveKeepsWhatThePageDoesNotOwn()
{
    CAdvAudioWgt page;
    const ORVEX_AUDIO_CFG_S loaded = audioCfg(0, 1, 0, 90);
    QVERIFY(page.initAudioCfg(typedOf(audioCap({{1, {0}}, {6, {1, 6}}})), typedOf(loaded)));
    page.offButton()->setChecked(true);
    page.formatCombo()->setCurrentIndex(1);
    // Has to follow the format change, which refills this list and would discard an earlier
    // choice. Index 0 is then rate code 1 of format 6.
    page.sampleRateCombo()->setCurrentIndex(0);
    page.gainEdit()->setText(QStringLiteral("200"));
    ORVEX_AUDIO_CFG_S saved = loaded;
    collect(page, &saved);
    // Every value set above differs from the loaded one (0 to 1, 1 to 6, 0 to 1, 90 to 200), so a
    // field the save skipped would show.
    QCOMPARE(fieldOf(saved, 0), 1);
    QCOMPARE(fieldOf(saved, 8), 6);
    QCOMPARE(fieldOf(saved, 12), 1);
    QCOMPARE(fieldOf(saved, 16), 200);
    QCOMPARE(fieldOf(saved, 4), 0x0badf00d);
    // Byte 20 is the first after the five values; from there on the pattern must be as loaded.
    QCOMPARE(bytesOf(saved).mid(20), bytesOf(loaded).mid(20));
}

void TestAdvAudioWgt::groupFollowsTheLoad()
{
    CAdvAudioWgt page;
    page.setAudioGroupEnabled(false);
    QVERIFY(!page.audioGroup()->isEnabled());
    // A Qt widget counts as disabled while a parent is, so the field follows its group without
    // being switched itself.
    QVERIFY(!page.gainEdit()->isEnabled());
    page.setAudioGroupEnabled(true);
    QVERIFY(page.formatCombo()->isEnabled());
    // Captions and switches explain themselves.
    QCOMPARE(page.onButton()->toolTip(), QStringLiteral("On"));
    QCOMPARE(page.findChild<QLabel *>(QStringLiteral("label_6"))->toolTip(), QStringLiteral("Sampling Rate(KHz)"));
}

void TestAdvAudioWgt::captionsAreWholeAndApartFromTheirFields()
{
    CAdvAudioWgt page;
    page.resize(894, 594);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    const QWidget *fields[] = {page.onButton(), page.gainEdit(), page.formatCombo(), page.sampleRateCombo()};
    // Runs parallel to fields: the caption at each index belongs to the field at the same index.
    const char *captions[] = {"label_2", "label_3", "label_5", "label_6"};
    for (int i = 0; i < 4; ++i) {
        const auto *caption = page.findChild<QLabel *>(QString::fromLatin1(captions[i]));
        QVERIFY(caption);
        // The text ends clear of its field, a few pixels before it.
        const QString what = caption->text().trimmed();
        // Both edges are mapped to the page, since caption and field may have different parents.
        // The sum takes the text to start at the caption's left edge: one at 20 with a text 60
        // wide ends at 80, so its field may start at 84 at the earliest.
        const int textRight = caption->mapTo(&page, QPoint(0, 0)).x() + caption->fontMetrics().horizontalAdvance(what);
        const int fieldLeft = fields[i]->mapTo(&page, QPoint(0, 0)).x();
        QVERIFY2(textRight + 4 <= fieldLeft,
                 qPrintable(QStringLiteral("%1 ends at %2, field at %3").arg(what).arg(textRight).arg(fieldLeft)));
    }
}

void TestAdvAudioWgt::disabledFieldsLookDisabled()
{
    // A field the device does not offer is greyed, not drawn as an editable white field.
    CAdvAudioWgt page;
    page.resize(894, 594);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    CVXLineEdit *gain = page.gainEdit();
    gain->clear();
    // Grabs the field anew on each call, so it shows the state at that moment. The pixel lies 6 in
    // from the right at half height, off the border, and the field was emptied so that no digit
    // can cover it.
    const auto background = [gain] {
        const QImage image = gain->grab().toImage();
        return image.pixelColor(image.width() - 6, image.height() / 2);
    };
    gain->setEnabled(true);
    // Taken before the field is disabled, as the last check compares the two states.
    const QColor enabled = background();
    gain->setEnabled(false);
    QCOMPARE(background(), QColor(0xF5, 0xF7, 0xFA));
    QVERIFY(enabled != background());
}

QTEST_MAIN(TestAdvAudioWgt)
#include "tst_advaudiowgt.moc"
