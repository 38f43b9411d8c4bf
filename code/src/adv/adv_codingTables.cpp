/*
 * Turns the codes and sizes a device reports into combo items, and the page's values back into the
 * device's stream list. Each option lookup checks the code against its table first and leaves the
 * output untouched when it answers false, so a caller can simply skip that code. Resolutions
 * travel as a key of width and height: resolutionName builds it and splitResolutionKey takes it
 * apart, so the two must agree on its format. Nothing here keeps state between calls.
 */
#include "adv/adv_codingTables.h"

#include <QCoreApplication>
#include <QStringList>

namespace advcoding {

namespace {

struct NamedSize
{
    uint32_t width;
    uint32_t height;
    const char *name;
};

// Short names of common sizes; a size gets one only when both its width and height match.
const NamedSize kNamedSizes[] = {
    {176, 144, "QCIF"},  {352, 288, "CIF"},   {704, 288, "2CIF"},   {720, 288, "HalfD1"},
    {704, 576, "4CIF"},  {720, 576, "D1"},    {960, 576, "960H"},   {1024, 768, "XGA"},
    {1280, 720, "720P"}, {1280, 960, "960P"}, {1280, 1024, "SXGA"}, {1920, 1080, "1080P"},
};

} // namespace

ResolutionName resolutionName(uint32_t width, uint32_t height)
{
    // 1280 by 1024 gives the text "1280*1024(SXGA)" and the key "1280*1024". The key leaves the
    // short name out because it would stop the second part from reading as a number.
    const QString key = QStringLiteral("%1*%2").arg(width).arg(height);
    for (const NamedSize &size : kNamedSizes) {
        if (size.width == width && size.height == height)
            return {QStringLiteral("%1(%2)").arg(key, QLatin1String(size.name)), key};
    }
    return {key, key};
}

bool codecOption(int codec, Option *option)
{
    static const char *const kTexts[] = {"MJPEG", "H.264", "H.265"};
    // The code is the index into kTexts, so this check has to change together with the table.
    if (codec < CodecMjpeg || codec > CodecH265)
        return false;
    *option = {QLatin1String(kTexts[codec]), codec};
    return true;
}

bool gopOption(int gop, Option *option)
{
    // The macro only marks the texts for translation; the lookup below runs on each call and so
    // follows the language installed at that moment.
    static const char *const kTexts[] = {
        QT_TRANSLATE_NOOP("CAdvCodingWgt", "IP"), QT_TRANSLATE_NOOP("CAdvCodingWgt", "IBP"),
        QT_TRANSLATE_NOOP("CAdvCodingWgt", "IBBP"), QT_TRANSLATE_NOOP("CAdvCodingWgt", "I")};
    if (gop < 0 || gop > 3)
        return false;
    *option = {QCoreApplication::translate("CAdvCodingWgt", kTexts[gop]), gop};
    return true;
}

bool zcompOption(int mode, Option *option)
{
    static const char *const kTexts[] = {QT_TRANSLATE_NOOP("CAdvCodingWgt", "Off"),
                                         QT_TRANSLATE_NOOP("CAdvCodingWgt", "Basic Mode"),
                                         QT_TRANSLATE_NOOP("CAdvCodingWgt", "Advanced Mode")};
    if (mode < 0 || mode > 2)
        return false;
    *option = {QCoreApplication::translate("CAdvCodingWgt", kTexts[mode]), mode};
    return true;
}

QVector<Option> bitTypeOptions()
{
    return {{QCoreApplication::translate("CAdvCodingWgt", "CBR"), 0},
            {QCoreApplication::translate("CAdvCodingWgt", "VBR"), 1}};
}

const QVector<int> &frameRates()
{
    static const QVector<int> rates{1, 3, 5, 6, 8, 10, 12, 15, 20, 25, 30, 50, 60};
    return rates;
}

QVector<int> frameRatesUpTo(int limit)
{
    QVector<int> rates;
    for (int rate : frameRates()) {
        // A limit of 24 ends the list at 20, since 25 is the next rate.
        if (rate <= limit)
            rates.append(rate);
    }
    return rates;
}

QString captureModeText(uint32_t width, uint32_t height, uint32_t fps)
{
    return QStringLiteral("%1*%2@%3").arg(width).arg(height).arg(fps);
}

int pageStream(const StreamEntry &e)
{
    if (e.type == StreamMain)
        return e.mainKind == 0 ? StreamMain : -1;
    return (e.type == StreamSub || e.type == StreamThird) ? e.type : -1;
}

QVector<StreamEntry> shownStreams(const CDevEncodeCap &cap, const QVector<StreamEntry> &entries)
{
    QVector<StreamEntry> shown;
    for (const StreamEntry &e : entries) {
        // Only kind 1 is dropped here. A main entry of another non-zero kind can still pass, so
        // callers check pageStream for -1 as well.
        if (e.type == StreamMain && e.mainKind == 1)
            continue;
        if (cap.streamOfType(e.type))
            shown.append(e);
    }
    return shown;
}

void writeStreamEntry(CDevStreamCfgList &list, const StreamEntry &e, bool withEnable, bool withSize)
{
    for (StreamEntry &to : list.entries) {
        // There is no early exit: each entry with this position is written, and a position not in
        // the list changes nothing.
        if (to.position != e.position)
            continue;
        if (withEnable)
            to.enabled = e.enabled;
        to.codec = e.codec;
        if (withSize) {
            to.width = e.width;
            to.height = e.height;
        }
        to.bitRate = e.bitRate;
        to.bitType = e.bitType;
        to.frameRate = e.frameRate;
        to.gop = e.gop;
        to.iInterval = e.iInterval;
        to.quality = e.quality;
        to.smoothing = e.smoothing;
        to.zcomp = e.zcomp;
    }
}

bool splitResolutionKey(const QString &key, uint32_t *width, uint32_t *height)
{
    const QStringList parts = key.split(QLatin1Char('*'));
    // An empty key, as from a combo with no current item, has one part and leaves both outputs
    // alone. A part that is not a number fails only after the outputs are written, so use them
    // only on true.
    if (parts.size() != 2)
        return false;
    bool okWidth = false;
    bool okHeight = false;
    *width = parts.at(0).toUInt(&okWidth);
    *height = parts.at(1).toUInt(&okHeight);
    return okWidth && okHeight;
}

} // namespace advcoding
