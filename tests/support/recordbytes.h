#pragma once

// Device records laid out by hand for the tests of the typed settings: a record with every byte set,
// values put at their offsets, and a writer checked against the same change made by hand.

#include <QByteArray>
#include <QMetaType>

#include <cstring>
#include <functional>
#include <initializer_list>

// Every byte set (none zero), so that a writer touching bytes it does not own shows.
QByteArray patterned(int size);

template<class T> void putValue(QByteArray &record, int offset, T value)
{
    std::memcpy(record.data() + offset, &value, sizeof(value));
}

// A daylight-saving record (168 bytes as read, 288 as command 261 takes it): on or off, the start and
// end rules as {month, week, weekday, hour}, the offset in minutes; zero past them.
QByteArray dstRules(int size, int enabled, std::initializer_list<int> start, std::initializer_list<int> end,
                    int offset);

// A writer's use in a table row: the value built from the record read with some fields changed,
// answering the record written; and a change made by hand at the documented offsets.
using Rewrite = std::function<QByteArray(const QByteArray &)>;
using Edit = std::function<void(QByteArray &)>;
Q_DECLARE_METATYPE(Rewrite)
Q_DECLARE_METATYPE(Edit)

// Checks the writer on a patterned record of the size that shape made one a device could send: what
// it writes is the record read with expect's change and nothing else.
void verifyRewrite(int size, const Rewrite &rewrite, const Edit &expect, const Edit &shape);
