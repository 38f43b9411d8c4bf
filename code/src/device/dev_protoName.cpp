#include "device/dev_protoName.h"

#include "common/common_fieldCheck.h"

#include <QTextCodec>

namespace {

bool isBase64Char(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/';
}

// Valid UTF-8 whose characters are all printable (a blank counts; control characters and the
// characters that disguise a text do not, while joiners and direction marks of ordinary names do).
bool isPrintableName(const QByteArray &bytes)
{
    QTextCodec *const utf8 = QTextCodec::codecForName("UTF-8");
    QTextCodec::ConverterState state;
    const QString text = utf8->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars > 0 || state.remainingChars > 0)
        return false;
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || CFieldCheck::isDisguisingChar(c.unicode()) ||
            c == QChar::ReplacementCharacter)
            return false;
    }
    return true;
}

// The bytes an earlier release sent for a plain name: its Latin-1 bytes, the form it read from the
// device; a name with characters beyond Latin-1 (typed into a file by hand) as UTF-8.
QByteArray plainNameBytes(const QString &name)
{
    for (const QChar c : name) {
        if (c.unicode() > 0xFF)
            return name.toUtf8();
    }
    return name.toLatin1();
}

} // namespace

QString CDevProtoName::fromReported(const QByteArray &name)
{
    return QString::fromLatin1(name.left(kMaxNameBytes).toBase64());
}

bool CDevProtoName::isBase64Form(const QString &text)
{
    if (text.isEmpty() || text.size() % 4 != 0)
        return false;
    int padding = 0;
    if (text.endsWith(QLatin1String("==")))
        padding = 2;
    else if (text.endsWith(QLatin1Char('=')))
        padding = 1;
    for (int i = 0; i < text.size() - padding; ++i) {
        if (!isBase64Char(text.at(i)))
            return false;
    }
    const QByteArray encoded = text.toLatin1();
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    // Re-encoding refuses stray bits in the last character, so each name has exactly one Base64 text.
    return decoded && !decoded.decoded.isEmpty() && decoded.decoded.toBase64() == encoded &&
           isPrintableName(decoded.decoded);
}

bool CDevProtoName::fromFileCell(const QString &cell, QString *base64, QString *reason)
{
    if (cell.isEmpty()) {
        base64->clear();
        return true;
    }
    if (isBase64Form(cell)) {
        if (cell.size() > kMaxBase64) {
            *reason = tr("The device prototype name is longer than %1 characters").arg(kMaxBase64);
            return false;
        }
        *base64 = cell;
        return true;
    }
    const QByteArray bytes = plainNameBytes(cell);
    if (bytes.size() > kMaxNameBytes) {
        *reason = tr("The device prototype name is longer than %1 bytes").arg(kMaxNameBytes);
        return false;
    }
    *base64 = QString::fromLatin1(bytes.toBase64());
    return true;
}
