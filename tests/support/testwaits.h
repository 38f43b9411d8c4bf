#pragma once

// How long a test waits for an event or a state before it fails. Work that takes milliseconds on an idle
// machine can take seconds on one that runs a sanitizer build of every test side by side with other
// jobs, so a test waits long and fails loudly rather than guessing a time: a bound here is never what a
// test checks, only how long it may take before the wait gives up.
//
// tests/CMakeLists.txt includes this header ahead of every test program's source, so that Qt Test's
// QTRY_VERIFY, QTRY_VERIFY2 and QTRY_COMPARE wait kTestWaitMs rather than Qt's five seconds. A wait with
// a bound of its own names kTestWaitMs (QTRY_*_WITH_TIMEOUT, QSignalSpy::wait, QTest::qWaitFor).

#include <QtTest/qtestcase.h>

constexpr int kTestWaitMs = 30000;

#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT((expr), kTestWaitMs)
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT((expr), (messageExpression), kTestWaitMs)
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT((expr), expected, kTestWaitMs)
