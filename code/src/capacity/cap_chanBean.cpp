/*
 * Turns a compression code into display text; the unset default of -1 gives an empty string.
 */
#include "capacity/cap_chanBean.h"

CUIChanBean::~CUIChanBean() = default;

QString CUIChanBean::encodeFormatText(qint64 format)
{
    switch (format) {
    case 0:
        return QStringLiteral("MJPEG");
    case 1:
        return QStringLiteral("H.264");
    case 2:
        return QStringLiteral("H.265");
    default:
        return QString();
    }
}
