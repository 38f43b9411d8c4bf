/*
 * Builds records byte by byte and compares a writer's output with the same change made by hand on
 * a copy.
 */
#include "support/recordbytes.h"

#include <QtTest>

#include <algorithm>
#include <cstdint>

QByteArray patterned(int size)
{
    QByteArray record(size, '\0');
    // Values run from 1 to 251 and then start over, so neighbouring bytes differ.
    for (int i = 0; i < size; ++i)
        record[i] = char(i % 251 + 1);
    return record;
}

void verifyRewrite(int size, const Rewrite &rewrite, const Edit &expect, const Edit &shape)
{
    // The shape goes in before the copy, so it counts as read data, not as a change.
    QByteArray read = patterned(size);
    shape(read);
    QByteArray expected = read;
    expect(expected);
    const QByteArray written = rewrite(read);
    QCOMPARE(written.size(), size);
    QCOMPARE(written, expected);
}

QByteArray dstRules(int size, int enabled, std::initializer_list<int> start, std::initializer_list<int> end, int offset)
{
    QByteArray rec(size, '\0');
    // Index 0 is enabled, 1 to 4 start, 5 to 8 end, 9 the offset.
    int32_t fields[10] = {enabled};
    std::copy(start.begin(), start.end(), fields + 1);
    std::copy(end.begin(), end.end(), fields + 5);
    fields[9] = offset;
    std::memcpy(rec.data(), fields, qMin(sizeof(fields), size_t(size)));
    return rec;
}
