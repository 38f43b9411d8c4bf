#pragma once

// The device-list filter condition: which device types are chosen, the login-status choice and the
// keyword. A plain record copied by value; a registered meta type so it travels in signals.

#include <QMetaType>
#include <QString>

struct stFilterCondition
{
    bool all = false;            // no type chosen: the list is not narrowed by type
    bool ipc = false;            // "IPC"
    bool nvr = false;            // "NVR"
    bool displayControl = false; // "Display Control"
    bool doorStation = false;    // "Access Control/Door Station"
    bool indoorStation = false;  // "Indoor Station"
    bool others = false;         // "Others"
    qint32 reservedValue = 0;    // always 0 when the filter bar builds the record
    qint32 status = 0;           // 0 all, 1 logged in, 2 not logged in
    QString keyword;
};

Q_DECLARE_METATYPE(stFilterCondition)

// Registers the record with the meta-type system once; the filter bar calls it on construction.
void registerFilterConditionType();

// The type test of the device lists: true when `all` is set or a chosen type covers the device-type
// code. "Others" covers every code that no named type covers (so neither recorder code 101 to 103).
bool filterMatchesDevType(const stFilterCondition &condition, qint64 devType);
