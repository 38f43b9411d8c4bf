/*
 * Builds a narrow panel with a title, three vertical number strips and two text buttons, and turns
 * what happens in them into the panel's own signals. Each strip's value signal runs into a slot
 * that sends it on with the matching part of the time. The panel keeps no time itself: sigOk and
 * sigCancel carry no value, so a receiver has to collect the values from sigTimeChange as they
 * arrive. Presets go the other way, from setTime straight into the strips.
 */
#include "widgets/timeselect.h"

#include "widgets/scrollbar.h"
#include "widgets/vxstylesheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace {
const int kStripHeight = 140;

QFrame *makeLine(QWidget *parent, const char *name)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("color: @wheelLine@;")));
    return line;
}

// The range runs from 0 to the given maximum inclusive, so hours pass 23 and minutes and seconds
// 59. Minimum and maximum height are equal, which fixes the height, while the free width lets the
// visible strips share the panel.
ScrollBar *makeStrip(QWidget *parent, const char *name, int maximum)
{
    auto *strip = new ScrollBar(parent, Qt::Vertical);
    strip->setObjectName(QString::fromLatin1(name));
    strip->setMinimumSize(0, kStripHeight);
    strip->setMaximumSize(QWIDGETSIZE_MAX, kStripHeight);
    // Keeps clicks and the Tab key from moving the keyboard focus to a strip.
    strip->setFocusPolicy(Qt::NoFocus);
    strip->setMaximum(maximum);
    strip->setValue(0);
    return strip;
}
} // namespace

CTimeSelect::CTimeSelect(QWidget *parent)
    : QWidget(parent)
{
    // Lets the enum travel as a signal argument through queued connections, which look the type up
    // at run time.
    qRegisterMetaType<TIME_TYPE_E>("TIME_TYPE_E");
    if (objectName().isEmpty()) {
        setObjectName(QStringLiteral("CTimeSelect"));
    }
    resize(94, 206);
    // The panel is only 94 px wide: a small font keeps the title and the buttons whole.
    QFont panelFont = font();
    panelFont.setPixelSize(12);
    setFont(panelFont);
    // Height is fixed at 206 px; only the width may vary, between 50 and 94 px.
    setMinimumSize(50, 206);
    setMaximumSize(94, 206);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    outer->addLayout(column);

    m_pTitleLabel = new QLabel(this);
    m_pTitleLabel->setObjectName(QStringLiteral("oTipLbl"));
    m_pTitleLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(m_pTitleLabel);
    column->addWidget(makeLine(this, "line"));

    auto *strips = new QHBoxLayout;
    strips->setSpacing(0);
    strips->setContentsMargins(0, 0, 0, 10);
    m_pHourStrip = makeStrip(this, "pWidgetHour", 23);
    m_pMinuteStrip = makeStrip(this, "pWidgetMin", 59);
    m_pSecondStrip = makeStrip(this, "pWidgetSec", 59);
    strips->addWidget(m_pHourStrip);
    strips->addWidget(m_pMinuteStrip);
    strips->addWidget(m_pSecondStrip);
    column->addLayout(strips);
    column->addWidget(makeLine(this, "line_2"));

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setMinimumSize(30, 20);
    // The id selector limits the rule to this frame, so it does not cascade to the buttons inside.
    frame->setStyleSheet(QStringLiteral("QFrame#frame { border: none; }"));
    auto *buttons = new QHBoxLayout(frame);
    buttons->setSpacing(6);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    m_pOkBtn = new QPushButton(tr("OK"), frame);
    m_pOkBtn->setObjectName(QStringLiteral("oOkBtn"));
    m_pOkBtn->setStyleSheet(
        styleSheetWithNamedColours(QStringLiteral("color: @wheelOk@; border: none; padding: 0px; font-size: 12px;")));
    m_pOkBtn->setMinimumSize(24, 11);
    m_pOkBtn->setMaximumSize(30, 25);
    m_pOkBtn->setFlat(true);
    m_pOkBtn->setCursor(Qt::PointingHandCursor);
    buttons->addWidget(m_pOkBtn);
    m_pCancelBtn = new QPushButton(tr("Cancel"), frame);
    m_pCancelBtn->setObjectName(QStringLiteral("oCancelBtn"));
    m_pCancelBtn->setStyleSheet(
        styleSheetWithNamedColours(QStringLiteral("color: @textSoft@; border: none; padding: 0px; font-size: 12px;")));
    m_pCancelBtn->setMaximumWidth(50);
    m_pCancelBtn->setFlat(true);
    m_pCancelBtn->setCursor(Qt::PointingHandCursor);
    buttons->addWidget(m_pCancelBtn);
    column->addWidget(frame);

    // Connected only after the strips have been set up, so their initial values cannot reach the
    // slots during construction.
    connect(m_pHourStrip, &ScrollBar::sigcurrentValueChange, this, &CTimeSelect::slotPwidgetHour);
    connect(m_pMinuteStrip, &ScrollBar::sigcurrentValueChange, this, &CTimeSelect::slotPwidgetMin);
    connect(m_pSecondStrip, &ScrollBar::sigcurrentValueChange, this, &CTimeSelect::slotPwidgetSec);
    connect(m_pOkBtn, &QPushButton::clicked, this, &CTimeSelect::slotOk);
    connect(m_pCancelBtn, &QPushButton::clicked, this, &CTimeSelect::slotCancel);
}

void CTimeSelect::setTime(const QString &time)
{
    // Empty parts are kept so that each number stays in its position: "5::7" sets hours 5, minutes
    // 0 and seconds 7, because toInt() gives 0 for text that is not a number.
    const QStringList parts = time.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    ScrollBar *strips[] = {m_pHourStrip, m_pMinuteStrip, m_pSecondStrip};
    // The upper bound also protects the three-element array below. With more than three parts
    // nothing is changed.
    if (parts.size() < 1 || parts.size() > 3) {
        return;
    }
    // Strips without a part keep their value: "07:30" sets hours and minutes and leaves the
    // seconds alone.
    for (int i = 0; i < parts.size(); ++i) {
        strips[i]->setValue(parts.at(i).toInt());
    }
}

void CTimeSelect::setTimeType(int type)
{
    // All strips are shown first, so that a change from type 2 to type 1 brings the minutes back.
    // Hiding a strip does not reset its value.
    m_pHourStrip->show();
    m_pMinuteStrip->show();
    m_pSecondStrip->show();
    m_nTimeType = type;
    if (type == 1) {
        m_pSecondStrip->hide();
    } else if (type == 2) {
        m_pMinuteStrip->hide();
        m_pSecondStrip->hide();
    }
}

void CTimeSelect::setTitle(const QString &text)
{
    m_pTitleLabel->setText(text);
    m_pTitleLabel->setToolTip(text);
}

void CTimeSelect::slotPwidgetHour(int value)
{
    emit sigTimeChange(value, TIME_TYPE_HOUR);
}

void CTimeSelect::slotPwidgetMin(int value)
{
    emit sigTimeChange(value, TIME_TYPE_MINUTE);
}

void CTimeSelect::slotPwidgetSec(int value)
{
    emit sigTimeChange(value, TIME_TYPE_SECOND);
}

void CTimeSelect::slotOk()
{
    // Sent before closing, so directly connected receivers run while the panel is still open;
    // slotCancel keeps the same order.
    emit sigOk();
    close();
}

void CTimeSelect::slotCancel()
{
    emit sigCancel();
    close();
}
