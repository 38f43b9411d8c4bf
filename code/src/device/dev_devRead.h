#pragma once

// What a read job hands back: the typed value it read, whether the device answered, and the SDK's
// error code when it did not (taken on the job's own thread, where it is valid).

#include <QtGlobal>

template<class T> struct CDevRead
{
    T value{};
    bool ok = false;
    quint32 error = 0;
};

// What a write job hands back: whether the device took it, and the SDK's error code when it did not.
struct CDevWrite
{
    bool ok = false;
    quint32 error = 0;
};
