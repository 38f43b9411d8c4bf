#include "widgets/filtercondition.h"

#include "device/dev_deviceTypes.h"

void registerFilterConditionType()
{
    static const int id = qRegisterMetaType<stFilterCondition>("stFilterCondition");
    Q_UNUSED(id)
}

bool filterMatchesDevType(const stFilterCondition &c, qint64 t)
{
    if (c.all)
        return true;
    if (c.ipc && isCameraType(t))
        return true;
    if (c.nvr && isRecorderType(t))
        return true;
    if (c.displayControl && isDisplayControlType(t))
        return true;
    if (c.doorStation && isDoorStationType(t))
        return true;
    if (c.indoorStation && isIndoorStationType(t))
        return true;
    // Type 0 is not known yet (a device added by hand that has not answered): it may be of any kind, so
    // it is shown while every kind is chosen, as by default.
    if (t == 0 && c.ipc && c.nvr && c.displayControl && c.doorStation && c.indoorStation)
        return true;
    // A recorder of code 103 is an "NVR", never one of the "Others".
    if (c.others && !isCameraType(t) && !isRecorderType(t) && !isDisplayControlType(t) && !isDoorStationType(t) &&
        !isIndoorStationType(t))
        return true;
    return false;
}
