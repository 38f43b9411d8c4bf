#pragma once

// Constants every source file shares: two marker strings and the program's palette of nine colours,
// used by table models and delegates for text, selection, hover and highlight.

#include <QColor>
#include <QString>
#include <QtGlobal>

static const QString STR_RESET_PSWD = QStringLiteral("resetpw");
static const QString STR_WEB_CONFIG = QStringLiteral("webconfig");

static const QColor COLOR_BORDER_GRAY(219, 223, 227);  // colour 1: lines and frames
static const QColor COLOR_TEXT_BLACK(0, 0, 0);         // colour 2: main text
static const QColor COLOR_TEXT_GRAY(102, 102, 102);    // colour 3: secondary text
static const QColor COLOR_BLUE(67, 141, 224);          // colour 4: accent, links, checked marks
static const QColor COLOR_SELECT_BG(223, 238, 255);    // colour 5: selected row
static const QColor COLOR_HOVER_BORDER(182, 217, 233); // colour 6: hover frame
static const QColor COLOR_HOVER_BG(212, 234, 244);     // colour 7: hovered row
static const QColor COLOR_WHITE(255, 255, 255);        // colour 8: background
static const QColor COLOR_ORANGE(255, 153, 51);        // colour 9: highlight

// Fill of the hovered operation button in table rows.
static const QColor COLOR_OP_BTN_HOVER(0x58, 0xA1, 0xF4);

// Kinds of the tip pop-up (TipInfo) that areas below the widgets send along with a text.
constexpr quint32 TIP_KIND_SUCCESS = 0;
constexpr quint32 TIP_KIND_ERROR = 2;

// The kind of a batch's closing summary ("Completed. %1 ... succeeded, %2 ... failed."): the success
// kind only when nothing failed, so that a green tick never stands over a failure.
inline quint32 summaryTipKind(qint64 failed)
{
    return failed > 0 ? TIP_KIND_ERROR : TIP_KIND_SUCCESS;
}
