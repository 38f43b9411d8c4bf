#pragma once

// The scene records inside the scene block, as the image page reads and writes them: the five scene
// list entries, the first fields of the current, switch and default records, the step list, and the
// scene template names. Every read stays inside its field and the block; texts are written cut at a
// character boundary, with their terminator.

#include "config/cfg_sceneBlock.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace advscene {

constexpr int kSceneCount = ORVEX_SCENE_LIST_COUNT;
constexpr int kTemplateCount = 16;
// A time as the records hold it: "hh:mm:ss" and its terminator.
constexpr int kTimeBytes = 9;

// The English name of a scene template (the name a record carries); empty for values outside 0-15.
QString templateName(int value);
// The template's text translated in the given context.
QString templateText(int value, const char *context);

// One scene list entry as the page uses it.
struct SceneEntry
{
    QString name;
    bool scheduled = false;
    int templ = 0;
    QString start;
    QString end;
    int illuStart = 0;
    int illuEnd = 0;
    int elevStart = 0;
    int elevEnd = 0;
};

// Offset in the block of the scene list entry n (0-4).
int entryOffset(int n);
SceneEntry readEntry(const stSceneCfgBlock &block, int n);
// Writes the entry's fields into the block; the illumination and elevation ranges only when asked.
void writeEntry(stSceneCfgBlock &block, int n, const SceneEntry &entry, bool illumination, bool elevation);

int32_t blockInt(const stSceneCfgBlock &block, int offset);
void setBlockInt(stSceneCfgBlock &block, int offset, int32_t value);
// The scene index of a record's first field (current or default scene), or -1 outside 0-4.
int sceneIndexAt(const stSceneCfgBlock &block, int offset);

// The step list, its count held to the ten the block has room for.
QVector<int> steps(const stSceneCfgBlock &block);
void setSteps(stSceneCfgBlock &block, const QVector<int> &steps);

// The text into a fixed field of room bytes: at most room - 1 bytes of UTF-8, cut before a character
// that would not fit, then zeros to the field's end.
void putText(uint8_t *field, int room, const QString &text);
// A NUL-terminated UTF-8 text of at most room bytes.
QString textAt(const uint8_t *field, int room);

} // namespace advscene
