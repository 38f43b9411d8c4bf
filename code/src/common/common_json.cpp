/*
 * Checks the length of a JSON text, then its nesting in one pass over the bytes, and only then
 * hands it to Qt's parser.
 */
#include "common/common_json.h"

#include <QJsonParseError>

namespace {

// Deepest nesting of objects and arrays outside string literals, stopping once it passes the cap.
int nestingDepth(const QByteArray &text, int cap)
{
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        // Brackets inside a string are plain text, and a backslash shields the next character, so
        // an escaped quote does not end the string.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            deepest = qMax(deepest, ++depth);
            // With a cap of 64 the scan stops at the 65th open level, so the result never exceeds
            // cap + 1.
            if (deepest > cap)
                break;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return deepest;
}

} // namespace

QJsonDocument parseCappedJson(const QByteArray &text, QString *error)
{
    if (text.size() > kMaxJsonBytes) {
        if (error)
            *error = QStringLiteral("text longer than %1 bytes").arg(kMaxJsonBytes);
        return QJsonDocument();
    }
    if (nestingDepth(text, kMaxJsonDepth) > kMaxJsonDepth) {
        if (error)
            *error = QStringLiteral("nested deeper than %1 levels").arg(kMaxJsonDepth);
        return QJsonDocument();
    }
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parseError);
    // On success error keeps its old content, so a caller tells failure by the null document.
    if (parseError.error != QJsonParseError::NoError && error)
        *error = parseError.errorString();
    return doc;
}
