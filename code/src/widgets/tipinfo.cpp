/*
 * Shows one shared notification panel and decides when it goes away. Each tip passes through
 * showTip, which restarts the hide timer, sets icon and style by kind, places the panel and then
 * has slotAdjustSize fit the height and show it. Two things can end a tip, the timer or the watch
 * for the user's next action, and both lead to slotTimeout, which also restores the base size for
 * the next tip. showResult swaps the first for the second.
 */
#include "widgets/tipinfo.h"

#include "widgets/nextactionwatch.h"
#include "widgets/vxstylesheet.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kHideMs = 3000;
// Equals the fixed width of the text label in setupUi; the line estimate in slotAdjustSize relies
// on the two matching.
constexpr int kLineWidth = 240;
constexpr int kBaseHeight = 50;

} // namespace

// Holds plain pointers to the child widgets. Qt's parent-child ownership deletes the widgets, so
// the destructor frees only this struct.
struct TipInfo::Form
{
    QFrame *frame = nullptr;
    QLabel *imageLbl = nullptr;
    QLabel *label = nullptr;

    void setupUi(QWidget *w)
    {
        w->setObjectName(QStringLiteral("TipInfo"));
        w->resize(300, 50);
        w->setMinimumSize(140, 40);
        w->setWindowTitle(QString());
        auto *outer = new QVBoxLayout(w);
        outer->setSpacing(0);
        outer->setContentsMargins(0, 0, 0, 0);
        frame = new QFrame(w);
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setFrameShadow(QFrame::Raised);
        auto *row = new QHBoxLayout(frame);
        row->setSpacing(8);
        row->setContentsMargins(14, 0, 14, 0);
        imageLbl = new QLabel(frame);
        imageLbl->setObjectName(QStringLiteral("imageLbl"));
        imageLbl->setFixedSize(24, 24);
        imageLbl->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        QFont font = imageLbl->font();
        font.setFamily(QStringLiteral("微软雅黑"));
        imageLbl->setFont(font);
        row->addWidget(imageLbl);
        label = new QLabel(frame);
        // The minimum and maximum width are both 240, so long text wraps and needs height instead
        // of widening the panel.
        label->setMinimumSize(240, 32);
        label->setMaximumWidth(240);
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setWordWrap(true);
        row->addWidget(label);
        outer->addWidget(frame);
    }
};

TipInfo *TipInfo::instance()
{
    // Created on first use and kept for the life of the process.
    static TipInfo *tip = new TipInfo(nullptr);
    return tip;
}

TipInfo::TipInfo(QWidget *parent)
    : QWidget(parent)
    , m_pForm(new Form)
    , m_pTimer(nullptr)
    , m_pHold(nullptr)
    , m_nFirstLabelHeight(0)
{
    m_pForm->setupUi(this);
    // The window-manager bypass flag of other platforms is left out on Linux.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    anchorWidget = nullptr;

    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &TipInfo::slotTimeout);
    // Emitter and receiver are the same object, so within its thread the slot runs directly inside
    // the emit at the end of showTip.
    connect(this, &TipInfo::sigAdjustSize, this, &TipInfo::slotAdjustSize);
    m_pTimer->setInterval(kHideMs);
    // The timer would repeat; slotTimeout stops it after the first shot.
    m_pTimer->setSingleShot(false);
    m_pHold = new CNextActionWatch(this);
    connect(m_pHold, &CNextActionWatch::sigNextAction, this, &TipInfo::slotTimeout);

    m_pForm->frame->setObjectName(QStringLiteral("TipInfoFrame"));
    m_pForm->frame->adjustSize();
    m_pForm->label->setObjectName(QStringLiteral("TipInfoLabel"));
    m_pForm->label->setWordWrap(true);
    m_pForm->label->adjustSize();
    // Remembered so that slotTimeout can give the label this height again after a long text.
    m_nFirstLabelHeight = m_pForm->label->height();
    // Our look of the four states, used while the application style sheet has no rules for the tip.
    if (!qApp->styleSheet().contains(QLatin1String("TipInfoFrame")))
        setStyleSheet(namedStyleSheet(QStringLiteral("tipInfoFallback")));
}

TipInfo::~TipInfo()
{
    delete m_pForm;
}

QLabel *TipInfo::messageLabel() const
{
    return m_pForm->label;
}

QLabel *TipInfo::imageLabel() const
{
    return m_pForm->imageLbl;
}

QFrame *TipInfo::frame() const
{
    return m_pForm->frame;
}

void TipInfo::showResult(int type, const QString &text)
{
    // Has to come first: showTip disarms the watch and starts the timer, and the next two lines
    // reverse both.
    showTip(type, text);
    m_pTimer->stop();
    m_pHold->arm();
}

bool TipInfo::isHeldUntilNextAction() const
{
    return m_pHold->isArmed();
}

void TipInfo::showTip(int type, const QString &text)
{
    // Ends the hold of an earlier result, so that this tip follows the timer. Starting a running
    // timer restarts it, which gives each new tip the full three seconds.
    m_pHold->disarm();
    m_pTimer->start();
    QString state;
    QString icon;
    switch (type) {
    case TIP_SUCCESS:
        state = QStringLiteral("success");
        icon = QStringLiteral(":/images/tip_succeed.png");
        break;
    case TIP_ERROR:
        state = QStringLiteral("error");
        icon = QStringLiteral(":/images/tip_error.png");
        break;
    case TIP_WARNING:
        state = QStringLiteral("warning");
        icon = QStringLiteral(":/images/tip_warning.png");
        break;
    default:
        state = QStringLiteral("tip");
        icon = QStringLiteral(":/images/tip_info.png");
        break;
    }
    // The style sheet selects its colours by this property, and Qt does not re-evaluate such
    // selectors by itself when a property changes.
    m_pForm->frame->setProperty("state", state);
    m_pForm->frame->setStyle(m_pForm->frame->style());
    m_pForm->label->setProperty("state", state);
    m_pForm->label->setStyle(m_pForm->label->style());
    // Re-polish so that the property selectors take effect at once.
    m_pForm->frame->style()->unpolish(m_pForm->frame);
    m_pForm->frame->style()->polish(m_pForm->frame);
    m_pForm->imageLbl->setPixmap(QPixmap(icon));

    // The QPointer turns null when the anchor is destroyed, and the tip then stays where it was.
    // Otherwise it is centred across the anchor, with its middle a quarter of the way down: for a
    // top-level anchor at (100, 100) of 1200 x 800 and a tip of 300 x 50, x = 100 + 600 - 150 =
    // 550 and y = 100 + 200 - 25 = 275.
    if (anchorWidget) {
        const QRect a = anchorWidget->frameGeometry();
        const QRect t = geometry();
        move(a.left() + a.width() / 2 - t.width() / 2, a.top() + a.height() / 4 - t.height() / 2);
    }
    m_pForm->label->setText(text);
    emit sigAdjustSize();
}

void TipInfo::slotAdjustSize()
{
    const QFontMetrics fm(m_pForm->label->font());
    const int w = fm.horizontalAdvance(m_pForm->label->text());
    const int h = fm.height();
    // Estimates the extra lines from the unwrapped width. A 500 px text gives 500 / 240 = 2; with
    // a 16 px font height, 16 * 3 = 48 reaches a label height of 40, so the panel grows by 40 px.
    // A text under 240 px gives 0 and adds nothing.
    const int lines = w / kLineWidth;
    if (h * (lines + 1) >= m_pForm->label->height())
        resize(width(), height() + 20 * lines);
    show();
}

void TipInfo::slotTimeout()
{
    m_pTimer->stop();
    // Both triggers are switched off, whichever of them fired, so the other cannot hide a later
    // tip.
    m_pHold->disarm();
    hide();
    resize(width(), kBaseHeight);
    m_pForm->label->resize(m_pForm->label->width(), m_nFirstLabelHeight);
}
