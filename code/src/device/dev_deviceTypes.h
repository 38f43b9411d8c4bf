#pragma once

// Device-type codes as devices report them and as the bean keeps them in m_lDevType, with the few
// class tests that tables, filters and the login wrappers share.

#include <QtGlobal>

enum DEVICE_TYPE_E : qint64
{
    DEV_TYPE_UNKNOWN = 0,
    DEV_TYPE_IPC = 1,
    DEV_TYPE_IPC_2 = 2,
    DEV_TYPE_IPC_3 = 3,
    DEV_TYPE_ACCESS_CONTROL = 4,
    DEV_TYPE_DOOR_STATION = 5,
    DEV_TYPE_INDOOR_STATION = 6,
    DEV_TYPE_NVR = 101,
    DEV_TYPE_NVR_2 = 102,
    DEV_TYPE_DVR = 103,
    DEV_TYPE_DISPLAY_CONTROL = 201,
    DEV_TYPE_DISPLAY_CONTROL_2 = 202,
    DEV_TYPE_DECODER = 301,
    // A further type that the address and upgrade commands treat apart.
    DEV_TYPE_OTHER_501 = 501,
    DEV_TYPE_MANAGEMENT_SERVER = 861,
};

inline bool isCameraType(qint64 type)
{
    return type >= DEV_TYPE_IPC && type <= DEV_TYPE_IPC_3;
}

inline bool isRecorderType(qint64 type)
{
    return type >= DEV_TYPE_NVR && type <= DEV_TYPE_DVR;
}

inline bool isDisplayControlType(qint64 type)
{
    return type == DEV_TYPE_DISPLAY_CONTROL || type == DEV_TYPE_DISPLAY_CONTROL_2 || type == DEV_TYPE_DECODER;
}

inline bool isDoorStationType(qint64 type)
{
    return type == DEV_TYPE_ACCESS_CONTROL || type == DEV_TYPE_DOOR_STATION;
}

inline bool isIndoorStationType(qint64 type)
{
    return type == DEV_TYPE_INDOOR_STATION;
}
