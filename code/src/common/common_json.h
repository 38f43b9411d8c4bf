#pragma once

// JSON read from outside (device replies, files): the size and nesting caps every reader applies
// before a document tree is built.

#include <QByteArray>
#include <QJsonDocument>
#include <QString>

// Texts longer than this are refused.
constexpr int kMaxJsonBytes = 8 * 1024 * 1024;
// Objects and arrays nested deeper than this are refused.
constexpr int kMaxJsonDepth = 64;

// The document of the text when it keeps within the caps and parses; otherwise a null document and,
// when error is given, the reason (the parser's message for malformed text).
QJsonDocument parseCappedJson(const QByteArray &text, QString *error = nullptr);
