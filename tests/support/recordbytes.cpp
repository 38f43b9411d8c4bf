#include "support/recordbytes.h"

#include <QtTest>

QByteArray patterned(int size)
{
    QByteArray record(size, '\0');
    for (int i = 0; i < size; ++i)
        record[i] = char(i % 251 + 1);
    return record;
}

void verifyRewrite(int size, const Rewrite &rewrite, const Edit &expect, const Edit &shape)
{
    QByteArray read = patterned(size);
    shape(read);
    QByteArray expected = read;
    expect(expected);
    const QByteArray written = rewrite(read);
    QCOMPARE(written.size(), size);
    QCOMPARE(written, expected);
}
