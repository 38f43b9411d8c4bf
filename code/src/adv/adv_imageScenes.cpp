#include "adv/adv_imageScenes.h"

#include <QCoreApplication>

#include <cstring>

namespace advscene {

namespace {

const char *const kTemplates[kTemplateCount] = {
    QT_TRANSLATE_NOOP("CAdvImageWgt", "Custom"),
    QT_TRANSLATE_NOOP("CAdvImageWgt", "Indoor"),
    QT_TRANSLATE_NOOP("CAdvImageWgt", "Common"),
    QT_TRANSLATE_NOOP("CAdvImageWgt", "License Plate"),
    QT_TRANSLATE_NOOP("CAdvImageWgt", "Starlight"),
    QT_TRANSLATE_NOOP("CAdvImageWgt", "Test"),
    QT_TRANSLATE_NOOP("CAdvImageWgt", "High Photographic"),
    QT_TRANSLATE_NOOP("CAdvImageWgt", "Road Highlight Compensation(HLC)"),
    QT_TRANSLATE_NOOP("CAdvImageWgt", "WDR"),
    QT_TRANSLATE_NOOP("CAdvImageWgt", "Standard"),
    QT_TRANSLATE_NOOP("CAdvImageWgt", "Bright"),
    QT_TRANSLATE_NOOP("CAdvImageWgt", "Vivid"),
    QT_TRANSLATE_NOOP("CAdvImageWgt", "Park Highlight Compensation(HLC)"),
    QT_TRANSLATE_NOOP("CAdvImageWgt", "Face"),
    QT_TRANSLATE_NOOP("CAdvImageWgt", "Clarity"),
    QT_TRANSLATE_NOOP("CAdvImageWgt", "Person And Vehicle"),
};

uint8_t *bytesAt(stSceneCfgBlock &block, int offset)
{
    return block.abyData + offset;
}

const uint8_t *bytesAt(const stSceneCfgBlock &block, int offset)
{
    return block.abyData + offset;
}

// Writes "hh:mm:ss" and its terminator (nine bytes), as the device expects them.
void putTime(uint8_t *field, const QString &time)
{
    const QByteArray text = time.toLatin1().left(kTimeBytes - 1);
    std::memset(field, 0, kTimeBytes);
    std::memcpy(field, text.constData(), size_t(text.size()));
}

} // namespace

QString templateName(int value)
{
    return value >= 0 && value < kTemplateCount ? QString::fromLatin1(kTemplates[value]) : QString();
}

QString templateText(int value, const char *context)
{
    return value >= 0 && value < kTemplateCount ? QCoreApplication::translate(context, kTemplates[value]) : QString();
}

int entryOffset(int n)
{
    return sceneblock::kOffAll + ORVEX_SCENE_LIST_OFF_FIRST + n * ORVEX_SPECIFIC_SCENE_SIZE;
}

int32_t blockInt(const stSceneCfgBlock &block, int offset)
{
    int32_t value = 0;
    if (offset >= 0 && size_t(offset) + sizeof(value) <= sizeof(block.abyData))
        std::memcpy(&value, block.abyData + offset, sizeof(value));
    return value;
}

void setBlockInt(stSceneCfgBlock &block, int offset, int32_t value)
{
    if (offset >= 0 && size_t(offset) + sizeof(value) <= sizeof(block.abyData))
        std::memcpy(block.abyData + offset, &value, sizeof(value));
}

int sceneIndexAt(const stSceneCfgBlock &block, int offset)
{
    const int32_t index = blockInt(block, offset);
    return index >= 0 && index < kSceneCount ? int(index) : -1;
}

void putText(uint8_t *field, int room, const QString &text)
{
    std::memset(field, 0, size_t(room));
    const QByteArray utf8 = text.toUtf8();
    int length = qMin(utf8.size(), room - 1);
    // Back off to the start of a character: continuation bytes are 10xxxxxx.
    while (length > 0 && length < utf8.size() && (uchar(utf8.at(length)) & 0xC0) == 0x80)
        --length;
    std::memcpy(field, utf8.constData(), size_t(length));
}

QString textAt(const uint8_t *field, int room)
{
    const char *text = reinterpret_cast<const char *>(field);
    return QString::fromUtf8(text, int(strnlen(text, size_t(room))));
}

SceneEntry readEntry(const stSceneCfgBlock &block, int n)
{
    SceneEntry e;
    if (n < 0 || n >= kSceneCount)
        return e;
    const int at = entryOffset(n);
    e.name = textAt(bytesAt(block, at + ORVEX_SCENE_OFF_NAME), ORVEX_SCENE_NAME_LEN);
    e.scheduled = blockInt(block, at + ORVEX_SCENE_OFF_SCHEDULED) != 0;
    e.templ = blockInt(block, at + ORVEX_SCENE_OFF_TEMPLATE);
    e.start = textAt(bytesAt(block, at + ORVEX_SCENE_OFF_START), ORVEX_SCENE_TIME_LEN);
    e.end = textAt(bytesAt(block, at + ORVEX_SCENE_OFF_END), ORVEX_SCENE_TIME_LEN);
    e.illuStart = blockInt(block, at + ORVEX_SCENE_OFF_ILLU_START);
    e.illuEnd = blockInt(block, at + ORVEX_SCENE_OFF_ILLU_END);
    e.elevStart = blockInt(block, at + ORVEX_SCENE_OFF_ELEV_START);
    e.elevEnd = blockInt(block, at + ORVEX_SCENE_OFF_ELEV_END);
    return e;
}

void writeEntry(stSceneCfgBlock &block, int n, const SceneEntry &entry, bool illumination, bool elevation)
{
    if (n < 0 || n >= kSceneCount)
        return;
    const int at = entryOffset(n);
    putText(bytesAt(block, at + ORVEX_SCENE_OFF_NAME), ORVEX_SCENE_NAME_LEN, entry.name);
    setBlockInt(block, at + ORVEX_SCENE_OFF_SCHEDULED, entry.scheduled ? 1 : 0);
    setBlockInt(block, at + ORVEX_SCENE_OFF_TEMPLATE, entry.templ);
    putTime(bytesAt(block, at + ORVEX_SCENE_OFF_START), entry.start);
    putTime(bytesAt(block, at + ORVEX_SCENE_OFF_END), entry.end);
    if (illumination) {
        setBlockInt(block, at + ORVEX_SCENE_OFF_ILLU_START, entry.illuStart);
        setBlockInt(block, at + ORVEX_SCENE_OFF_ILLU_END, entry.illuEnd);
    }
    if (elevation) {
        setBlockInt(block, at + ORVEX_SCENE_OFF_ELEV_START, entry.elevStart);
        setBlockInt(block, at + ORVEX_SCENE_OFF_ELEV_END, entry.elevEnd);
    }
}

QVector<int> steps(const stSceneCfgBlock &block)
{
    const int count = qBound(0, int(blockInt(block, sceneblock::kOffStepCount)), sceneblock::kMaxSteps);
    QVector<int> codes;
    for (int i = 0; i < count; ++i)
        codes.append(blockInt(block, sceneblock::kOffSteps + 4 * i));
    return codes;
}

void setSteps(stSceneCfgBlock &block, const QVector<int> &codes)
{
    const int count = qMin(codes.size(), sceneblock::kMaxSteps);
    for (int i = 0; i < sceneblock::kMaxSteps; ++i)
        setBlockInt(block, sceneblock::kOffSteps + 4 * i, i < count ? codes.at(i) : 0);
    setBlockInt(block, sceneblock::kOffStepCount, count);
}

} // namespace advscene
