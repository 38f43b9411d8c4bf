#include "widgets/filtercondition.h"

void registerFilterConditionType()
{
    static const int id = qRegisterMetaType<stFilterCondition>("stFilterCondition");
    Q_UNUSED(id)
}

namespace {
bool isCamera(qint64 t)
{
    return t >= 1 && t <= 3;
}
bool isRecorder(qint64 t)
{
    return t >= 101 && t <= 103;
}
bool isDisplayControl(qint64 t)
{
    return t == 201 || t == 202 || t == 301;
}
bool isDoorStation(qint64 t)
{
    return t == 4 || t == 5;
}
bool isIndoorStation(qint64 t)
{
    return t == 6;
}
} // namespace

bool filterMatchesDevType(const stFilterCondition &c, qint64 t)
{
    if (c.all)
        return true;
    if (c.ipc && isCamera(t))
        return true;
    if (c.nvr && isRecorder(t))
        return true;
    if (c.displayControl && isDisplayControl(t))
        return true;
    if (c.doorStation && isDoorStation(t))
        return true;
    if (c.indoorStation && isIndoorStation(t))
        return true;
    // A recorder of code 103 is an "NVR", never one of the "Others".
    if (c.others && !isCamera(t) && !isRecorder(t) && !isDisplayControl(t) && !isDoorStation(t) && !isIndoorStation(t))
        return true;
    return false;
}
